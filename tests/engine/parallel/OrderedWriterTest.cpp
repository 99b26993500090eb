// The ordered writer's protocol with the sink: each unit is started once with its own reading,
// also when its bytes come in several writes; a unit begun in the sink is taken back there and
// only then; the output keeps no bytes once written; units are counted per entry and in all,
// also those written before the sink failed; each unit's origin is its entry's, on the line of
// the whole file.

#include "engine/parallel/OrderedWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "engine/scan/IoError.h"
#include "tests/engine/scan/ScanFakes.h"

namespace lumvex {
namespace {

// Writes down every call, and fails the write of `failOn` when it is set.
class JournalSink : public MatchSink {
 public:
  std::vector<std::string> journal;
  std::string failOn;

  void StartLine(LineEncoding encoding, const UnitOrigin&) override {
    journal.push_back(encoding == LineEncoding::kUtf8 ? "start utf8" : "start legacy");
  }
  void Write(std::string_view bytes) override {
    if (!failOn.empty() && bytes == failOn) throw IoError(ENOSPC, "full");
    journal.push_back("write " + std::string(bytes));
  }
  void EndLine() override { journal.push_back("end"); }
  void AbandonLine() override { journal.push_back("abandon"); }
};

constexpr PieceOutput::UnitStart kLegacy{LineEncoding::kLegacy};
constexpr PieceOutput::UnitStart kUtf8{LineEncoding::kUtf8};

// Fills the output as a piece's sink does: finished units, then the start of an unfinished one.
void Found(PieceOutput& output,
           const std::vector<std::pair<std::string, PieceOutput::UnitStart>>& finished,
           const std::string& unfinished = "", PieceOutput::UnitStart open = kLegacy) {
  for (const auto& [bytes, start] : finished) {
    output.out += bytes;
    output.units.push_back({output.out.size(), start});
  }
  output.out += unfinished;
  output.open = open;
}

struct WriterCase {
  const char* name;
  std::function<void(OrderedWriter&, PieceOutput&)> act;
  std::vector<std::string> journal;
  std::int64_t entryWritten;
  std::int64_t written;
  bool lineOpen;
  std::string failOn = "";
};

TEST(OrderedWriter, StartsEachUnitOnceTakesBackOnlyWhatReachedTheSinkAndCounts) {
  const std::vector<WriterCase> cases = {
      {"finished units, each in its own reading",
       [](OrderedWriter& w, PieceOutput& o) {
         Found(o, {{"ab", kLegacy}, {"cd", kUtf8}, {"", kUtf8}});
         w.Write(o);
       },
       {"start legacy", "write ab", "end", "start utf8", "write cd", "end", "start utf8", "end"},
       3,
       3,
       false},
      {"a unit written in three parts is started once",
       [](OrderedWriter& w, PieceOutput& o) {
         Found(o, {{"a", kLegacy}}, "bc", kUtf8);
         w.Write(o);
         Found(o, {}, "de", kLegacy);  // the reading the scanner says now is not told again
         w.Write(o);
         Found(o, {{"f", kLegacy}, {"g", kLegacy}});
         w.Write(o);
       },
       {"start legacy", "write a", "end", "start utf8", "write bc", "write de", "write f", "end",
        "start legacy", "write g", "end"},
       3,
       3,
       false},
      {"a unit begun in the sink is taken back there, once",
       [](OrderedWriter& w, PieceOutput& o) {
         Found(o, {{"a", kLegacy}}, "bc");
         w.Write(o);
         o.out += "more";
         w.TakeBack(o);
         w.TakeBack(o);
       },
       {"start legacy", "write a", "end", "start legacy", "write bc", "abandon"},
       1,
       1,
       false},
      {"a unit that never reached the sink is only dropped",
       [](OrderedWriter& w, PieceOutput& o) {
         Found(o, {{"a", kLegacy}}, "bc");
         w.TakeBack(o);
         w.Write(o);
       },
       {"start legacy", "write a", "end"},
       1,
       1,
       false},
      {"an unfinished unit stays open in the sink",
       [](OrderedWriter& w, PieceOutput& o) {
         Found(o, {}, "abc", kUtf8);
         w.Write(o);
       },
       {"start utf8", "write abc"},
       0,
       0,
       true},
      {"each entry is counted from zero",
       [](OrderedWriter& w, PieceOutput& o) {
         Found(o, {{"a", kLegacy}, {"b", kLegacy}});
         w.Write(o);
         w.NextEntry();
         Found(o, {{"c", kLegacy}});
         w.Write(o);
       },
       {"start legacy", "write a", "end", "start legacy", "write b", "end", "start legacy",
        "write c", "end"},
       1,
       3,
       false},
      {"a failed write ends it, the units before counted",
       [](OrderedWriter& w, PieceOutput& o) {
         Found(o, {{"a", kLegacy}, {"b", kLegacy}, {"c", kLegacy}});
         EXPECT_THROW(w.Write(o), IoError);
       },
       {"start legacy", "write a", "end", "start legacy"},
       1,
       1,
       false,
       "b"},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    JournalSink sink;
    sink.failOn = c.failOn;
    const test::MemoryFiles files({"", ""});
    OrderedWriter writer(sink, files, nullptr);
    PieceOutput output;

    c.act(writer, output);

    EXPECT_EQ(sink.journal, c.journal);
    EXPECT_EQ(writer.EntryWritten(), c.entryWritten);
    EXPECT_EQ(writer.Written(), c.written);
    EXPECT_EQ(output.lineOpen, c.lineOpen);
    if (c.failOn.empty()) {
      EXPECT_EQ(output.out, "") << "no byte is kept once written or dropped";
      EXPECT_TRUE(output.units.empty());
    }
  }
}

// Each piece counts its lines from 1; the file's line is that plus the line breaks of the
// entry's pieces written before it, and a new entry counts from its own first line again.
TEST(OrderedWriter, TellsEachUnitItsEntryAndItsLineInTheWholeFile) {
  struct Origin {
    std::size_t input;
    std::string name;
    std::int64_t line;
    bool operator==(const Origin&) const = default;
  };
  class OriginSink : public MatchSink {
   public:
    std::vector<Origin> origins;
    void StartLine(LineEncoding, const UnitOrigin& origin) override {
      origins.push_back({origin.input, std::string(origin.name), origin.line});
    }
    void Write(std::string_view) override {}
    void EndLine() override {}
  };
  // A piece found: its units' lines (of the piece), then a unit on `openLine` (0: none) that
  // reaches the sink unfinished and is finished by a later hand-over, and its line breaks; each
  // piece but the last of its entry is followed by another of it.
  struct PieceFound {
    std::vector<std::int64_t> lines;
    std::int64_t openLine;
    std::int64_t breaks;
    bool lastOfEntry;
  };
  struct OriginCase {
    const char* name;
    std::vector<PieceFound> pieces;
    std::vector<Origin> origins;
  };
  const std::vector<OriginCase> cases = {
      {"one whole file per entry",
       {{{1, 4}, 0, 9, true}, {{2}, 0, 3, true}},
       {{0, "a.csv", 1}, {0, "a.csv", 4}, {1, "b.tsv", 2}}},
      {"pieces of one file add the breaks before them",
       {{{2}, 0, 10, false}, {{1, 3}, 0, 5, false}, {{1}, 0, 7, true}, {{6}, 0, 8, true}},
       {{0, "a.csv", 2}, {0, "a.csv", 11}, {0, "a.csv", 13}, {0, "a.csv", 16}, {1, "b.tsv", 6}}},
      {"a unit handed over in two parts is started once, on its own line",
       {{{1}, 0, 4, false}, {{2}, 5, 6, true}, {{}, 3, 1, true}},
       {{0, "a.csv", 1}, {0, "a.csv", 6}, {0, "a.csv", 9}, {1, "b.tsv", 3}}},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.name);
    OriginSink sink;
    const test::MemoryFiles files({"", ""}, {"a.csv", "b.tsv"});
    OrderedWriter writer(sink, files, nullptr);
    for (const PieceFound& piece : c.pieces) {
      PieceOutput output;
      for (const std::int64_t line : piece.lines) {
        output.out += "x";
        output.units.push_back({output.out.size(), {LineEncoding::kLegacy, line}});
      }
      if (piece.openLine != 0) {
        output.out += "y";
        output.open = {LineEncoding::kLegacy, piece.openLine};
      }
      output.lines = piece.breaks;
      writer.Write(output);
      if (piece.openLine != 0) {
        output.out += "z";
        output.units.push_back({output.out.size(), output.open});
        writer.Write(output);
      }
      if (piece.lastOfEntry) {
        writer.NextEntry();
      } else {
        writer.NextPiece(output);
      }
    }
    EXPECT_EQ(sink.origins, c.origins);
  }
}

}  // namespace
}  // namespace lumvex
