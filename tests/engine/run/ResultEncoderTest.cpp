// ResultEncoder between the scanner and the result file: each choice of encoding against the exact
// bytes written, whatever pieces the lines arrive in, the UTF-8 mark once at the start of an empty
// file, lines taken back whole, and what it counts for the notes after a run.

#include "engine/run/ResultEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "engine/run/ResultSink.h"
#include "engine/scan/IoError.h"
#include "tests/engine/run/FakePlatform.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

constexpr LineEncoding kLegacy = LineEncoding::kLegacy;
constexpr LineEncoding kUtf8 = LineEncoding::kUtf8;

const std::string kMark = "\xEF\xBB\xBF";
const std::string kPath = "/results/r.csv";

struct Line {
  LineEncoding encoding;
  std::string bytes;
};

// 苹果 (apple) in GBK, then in UTF-8; 😀 and ő, which GBK cannot hold; 苹 in GBK with a lead byte
// that nothing follows; ASCII alone, which both encodings read alike.
const Line kGbkApple = {kLegacy, "1,\xC6\xBB\xB9\xFB"};
const Line kUtf8Apple = {kUtf8, "2,\xE8\x8B\xB9\xE6\x9E\x9C"};
const Line kUtf8Unstorable = {kUtf8, "3,\xF0\x9F\x98\x80\xC5\x91"};
const Line kGbkCutLead = {kLegacy, "4,\xC6\xBB\xC6"};
const Line kAscii = {kUtf8, "5,abc"};

// A result file of the fake platform, with the sink the search run puts in front of it.
class Output {
 public:
  Output(ResultEncoding encoding, const CodePage& legacy, const std::string& before = "") {
    platform_.folders.insert("/results");
    platform_.files[kPath] = before;
    file_ = platform_.OpenForAppending(kPath);
    lines_ = std::make_unique<ResultSink>(*file_);
    OutputFile& file = *file_;
    encoder_ = std::make_unique<ResultEncoder>(*lines_, encoding, legacy,
                                               [&file] { return file.Size() == 0; });
  }
  ResultEncoder& Sink() { return *encoder_; }
  const std::string& Bytes() const { return platform_.files.at(kPath); }
  FakePlatform::Faults& Faults() { return platform_.faults; }

  // Hands each line over in pieces of `pieceSize` bytes (0: whole).
  void WriteLines(const std::vector<Line>& lines, std::size_t pieceSize = 0) {
    for (const Line& line : lines) {
      Sink().StartLine(line.encoding, {});
      const std::size_t step = pieceSize == 0 ? line.bytes.size() : pieceSize;
      for (std::size_t at = 0; at < line.bytes.size(); at += step) {
        Sink().Write(std::string_view(line.bytes).substr(at, step));
      }
      Sink().EndLine();
    }
  }

 private:
  FakePlatform platform_;
  std::unique_ptr<OutputFile> file_;
  std::unique_ptr<ResultSink> lines_;
  std::unique_ptr<ResultEncoder> encoder_;
};

struct EncodingCase {
  const char* name;
  ResultEncoding encoding;
  std::vector<Line> lines;
  std::string bytes;
  ResultEncoder::Tally tally;
};

TEST(ResultEncoder, WritesEveryLineInTheChosenEncodingWhateverPiecesItComesIn) {
  const CodePage gbk = test::TestCodePage("GBK");
  const std::vector<Line> all = {kGbkApple, kUtf8Apple, kUtf8Unstorable, kGbkCutLead, kAscii};
  const std::string utf8 =
      "1,苹果\r\n2,苹果\r\n3,\xF0\x9F\x98\x80\xC5\x91\r\n4,苹\xEF\xBF\xBD\r\n5,abc\r\n";
  const std::vector<EncodingCase> cases = {
      {"original: each line's own bytes",
       ResultEncoding::kOriginal,
       all,
       "1,\xC6\xBB\xB9\xFB\r\n2,苹果\r\n3,\xF0\x9F\x98\x80\xC5\x91\r\n4,\xC6\xBB\xC6\r\n5,abc\r\n",
       {5, 0, true, true}},
      {"original: ASCII lines read as UTF-8 beside GBK lines are one encoding",
       ResultEncoding::kOriginal,
       {kGbkApple, kAscii},
       "1,\xC6\xBB\xB9\xFB\r\n5,abc\r\n",
       {2, 0, true, false}},
      {"legacy: GBK lines kept, UTF-8 converted, what GBK cannot hold a '?' each",
       ResultEncoding::kLegacy,
       all,
       "1,\xC6\xBB\xB9\xFB\r\n2,\xC6\xBB\xB9\xFB\r\n3,??\r\n4,\xC6\xBB\xC6\r\n5,abc\r\n",
       {5, 1, false, false}},
      {"UTF-8: GBK lines converted, an undecodable byte U+FFFD",
       ResultEncoding::kUtf8,
       all,
       utf8,
       {5, 0, false, false}},
      {"UTF-8 with the mark: the mark first, once",
       ResultEncoding::kUtf8Bom,
       all,
       kMark + utf8,
       {5, 0, false, false}},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole lines, then every line cut into pieces of 1 to 9 bytes: characters cut anywhere.
    for (std::size_t pieceSize = 0; pieceSize <= 9; ++pieceSize) {
      SCOPED_TRACE(pieceSize);
      Output output(c.encoding, gbk);
      output.WriteLines(c.lines, pieceSize);
      EXPECT_EQ(output.Bytes(), c.bytes);
      const ResultEncoder::Tally& tally = output.Sink().Counts();
      EXPECT_EQ(tally.lines, c.tally.lines);
      EXPECT_EQ(tally.lossyLines, c.tally.lossyLines);
      EXPECT_EQ(tally.legacyLines, c.tally.legacyLines);
      EXPECT_EQ(tally.utf8Lines, c.tally.utf8Lines);
    }
  }
}

struct MarkCase {
  const char* name;
  ResultEncoding encoding;
  std::string bytes;
};

// The first line of a UTF-8 file with its mark starts with it: every converted choice drops it,
// whatever pieces it comes in and in whichever reading the line is taken, and original keeps it.
// Bytes that only begin like the mark, and a mark inside a line, are the line's own.
TEST(ResultEncoder, AFilesOwnMarkAtALinesStartIsDroppedByEveryConversion) {
  const CodePage gbk = test::TestCodePage("GBK");
  const std::vector<Line> lines = {
      {kUtf8, kMark + "6,\xE8\x8B\xB9\xE6\x9E\x9C"},  // 苹果 in UTF-8
      {kLegacy, kMark + "7,\xC6\xBB\xB9\xFB"},        // 苹果 in GBK, after the mark
      {kUtf8, "\xEF\xBB\xBE,8"},                      // U+FEFE, one byte off the mark
      {kUtf8, "9," + kMark},
      {kUtf8, kMark},
  };
  const std::vector<MarkCase> cases = {
      {"original keeps it", ResultEncoding::kOriginal,
       kMark + "6,苹果\r\n" + kMark + "7,\xC6\xBB\xB9\xFB\r\n\xEF\xBB\xBE,8\r\n9," + kMark +
           "\r\n" + kMark + "\r\n"},
      {"UTF-8", ResultEncoding::kUtf8,
       "6,苹果\r\n7,苹果\r\n\xEF\xBB\xBE,8\r\n9," + kMark + "\r\n\r\n"},
      {"UTF-8 with the mark: its own, once", ResultEncoding::kUtf8Bom,
       kMark + "6,苹果\r\n7,苹果\r\n\xEF\xBB\xBE,8\r\n9," + kMark + "\r\n\r\n"},
      {"legacy", ResultEncoding::kLegacy,
       "6,\xC6\xBB\xB9\xFB\r\n7,\xC6\xBB\xB9\xFB\r\n?,8\r\n9,?\r\n\r\n"},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t pieceSize = 0; pieceSize <= 4; ++pieceSize) {
      SCOPED_TRACE(pieceSize);
      Output output(c.encoding, gbk);
      output.WriteLines(lines, pieceSize);
      EXPECT_EQ(output.Bytes(), c.bytes);
    }
  }
}

struct TakeBackCase {
  const char* name;
  ResultEncoding encoding;
  std::string before;  // what the file held when the run began
  std::string bytes;
};

// A line taken back after its first piece (half a character carried) goes whole, the mark that
// came with it too; the next line is converted from a clean start.
TEST(ResultEncoder, ALineTakenBackLeavesNothingAndTheMarkComesWithTheNextLine) {
  const CodePage gbk = test::TestCodePage("GBK");
  const std::vector<TakeBackCase> cases = {
      {"the mark with the next line", ResultEncoding::kUtf8Bom, "", kMark + "1,苹果\r\n"},
      {"no mark in a file that holds lines", ResultEncoding::kUtf8Bom, "0,x\r\n",
       "0,x\r\n1,苹果\r\n"},
      {"into UTF-8", ResultEncoding::kUtf8, "", "1,苹果\r\n"},
      {"into GBK", ResultEncoding::kLegacy, "", "1,\xC6\xBB\xB9\xFB\r\n"},
  };
  for (const TakeBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    Output output(c.encoding, gbk, c.before);
    // Cut inside 苹 in GBK and inside 苹 in UTF-8: a byte is left over either way.
    output.Sink().StartLine(kLegacy, {});
    output.Sink().Write("9,\xC6");
    output.Sink().AbandonLine();
    output.Sink().StartLine(kUtf8, {});
    output.Sink().Write("9,\xE8\x8B");
    output.Sink().AbandonLine();
    EXPECT_EQ(output.Bytes(), c.before);

    output.WriteLines({kGbkApple});

    EXPECT_EQ(output.Bytes(), c.bytes);
    EXPECT_EQ(output.Sink().Counts().lines, 1);
  }
}

// The units of `lines` as a parallel scan hands them over in one run: each followed by the line
// end, the run noting which readings hold more than ASCII.
struct UnitsInOneRun {
  std::string bytes;
  std::vector<std::size_t> ends;
  UnitRun Of(const std::vector<Line>& lines, std::string_view lineEnd) {
    UnitRun run;
    for (const Line& line : lines) {
      bytes += line.bytes;
      bytes += lineEnd;
      ends.push_back(bytes.size());
      const bool beyond = std::any_of(line.bytes.begin(), line.bytes.end(),
                                      [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
      (line.encoding == kLegacy ? run.legacyBeyondAscii : run.utf8BeyondAscii) |= beyond;
    }
    run.bytes = bytes;
    run.ends = ends;
    return run;
  }
};

// Units keep their bytes only in a result of each line's own bytes: there a run is written and
// counted as the same units one by one, and a layout's fields are laid out where the units were
// found (their runs are compared with units one by one below); any conversion takes them one by
// one.
TEST(ResultEncoder, TakesRunsOfUnitsOnlyWhereTheyPassAsTheyAreAndCountsThemAlike) {
  const CodePage gbk = test::TestCodePage("GBK");
  struct RunCase {
    const char* name;
    ResultEncoding encoding;
    RecordLayout layout;
    bool takesRuns;
    bool laysOut = false;
  };
  const std::vector<RunCase> cases = {
      {"each line's own bytes", ResultEncoding::kOriginal, {}, true},
      {"into UTF-8", ResultEncoding::kUtf8, {}, false},
      {"into UTF-8 with the mark", ResultEncoding::kUtf8Bom, {}, false},
      {"into GBK", ResultEncoding::kLegacy, {}, false},
      {"with the source fields", ResultEncoding::kOriginal, {true, false, false}, true, true},
      {"with the header", ResultEncoding::kOriginal, {false, true, false}, true, true},
      {"into UTF-8 with the source fields", ResultEncoding::kUtf8, {true, false, false}, false},
  };
  const std::vector<std::vector<Line>> runs = {
      {kGbkApple, kAscii}, {kUtf8Apple}, {kAscii, kAscii}, {kGbkApple, kUtf8Apple, kAscii}};
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    Output output(c.encoding, gbk);
    output.Sink().Lay(c.layout, SearchQuery(u"x"));
    EXPECT_EQ(output.Sink().UnitEnd(), c.takesRuns ? "\r\n" : "");
    if (c.takesRuns) {
      EXPECT_EQ(output.Sink().Fields() != nullptr, c.laysOut);
    }
    if (!c.takesRuns || c.laysOut) continue;
    for (const std::vector<Line>& lines : runs) {
      SCOPED_TRACE(lines.size());
      Output oneByOne(c.encoding, gbk);
      oneByOne.WriteLines(lines);
      Output inRuns(c.encoding, gbk);
      UnitsInOneRun run;
      inRuns.Sink().WriteUnits(run.Of(lines, inRuns.Sink().UnitEnd()));
      EXPECT_EQ(inRuns.Bytes(), oneByOne.Bytes());
      const ResultEncoder::Tally& want = oneByOne.Sink().Counts();
      const ResultEncoder::Tally& got = inRuns.Sink().Counts();
      EXPECT_EQ(got.lines, want.lines);
      EXPECT_EQ(got.legacyLines, want.legacyLines);
      EXPECT_EQ(got.utf8Lines, want.utf8Lines);
    }
  }
}

// A disk that fills up inside a run keeps the units that reached it whole, and only those.
TEST(ResultEncoder, ARunCutShortByAFullDiskLeavesTheWholeUnitsThatReachedIt) {
  const CodePage gbk = test::TestCodePage("GBK");
  const std::vector<Line> lines = {kGbkApple, kUtf8Apple, kAscii};
  // The run's units end at 8, 18 and 25 bytes after what the file held.
  struct FullCase {
    const char* name;
    std::size_t capacity;
    std::string kept;
  };
  const std::string before = "0,x\r\n";
  const std::vector<FullCase> cases = {
      {"inside the first unit", 5 + 3, before},
      {"just after the first unit", 5 + 8, before + kGbkApple.bytes + "\r\n"},
      {"inside the last unit", 5 + 20,
       before + kGbkApple.bytes + "\r\n" + kUtf8Apple.bytes + "\r\n"},
  };
  for (const FullCase& c : cases) {
    SCOPED_TRACE(c.name);
    Output output(ResultEncoding::kOriginal, gbk, before);
    output.Faults().resultCapacity = c.capacity;
    UnitsInOneRun run;
    try {
      output.Sink().WriteUnits(run.Of(lines, "\r\n"));
      ADD_FAILURE() << "written";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), ENOSPC);
    }
    EXPECT_EQ(output.Bytes(), c.kept);
  }
}

}  // namespace
}  // namespace lumvex
