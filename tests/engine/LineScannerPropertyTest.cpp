// The scanner against a small reference on random files: split on CR and LF, drop empty lines,
// NUL to space, read a line as UTF-8 when iconv accepts it as UTF-8 and in the legacy code page
// otherwise, and look for the keyword's UTF-16 code units. The parallel scan against the scanner
// on the same files, cut into pieces of every size.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/LineScanner.h"
#include "engine/ParallelScan.h"
#include "tests/engine/ScanFakes.h"

namespace lumvex {
namespace {

using Lines = std::vector<std::string>;

// The line as UTF-16 when iconv takes it as UTF-8 as a whole.
std::optional<std::u16string> ReferenceUtf8(const std::string& line) {
  // Naming the byte order keeps iconv from putting a byte order mark in front of the text. The
  // bytes are then read in place as char16_t, so this relies on a little-endian host.
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  // UTF-8 never yields more UTF-16 units than it has bytes (four bytes give at most two units), so
  // the output cannot run out of room and a failed call means the input was refused.
  std::u16string out(line.size() + 1, u'\0');
  char* in = const_cast<char*>(line.data());
  std::size_t inLeft = line.size();
  char* to = reinterpret_cast<char*>(out.data());
  std::size_t toLeft = out.size() * 2;
  const std::size_t rc = iconv(cd, &in, &inLeft, &to, &toLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  // toLeft counts bytes, not units. For the line E4 B8 AD, out starts with 4 units (8 bytes); one
  // unit is written, 6 bytes are left, and 4 - 3 keeps 1.
  out.resize(out.size() - toLeft / 2);
  return out;
}

// The result holds the stored bytes of each matching line in file order, not the decoded text. The
// encoding is chosen line by line, so one file can mix UTF-8 and legacy lines.
Lines Reference(const std::string& bytes, const std::u16string& keyword, const CodePage& legacy) {
  Lines matches;
  std::string line;
  auto endLine = [&] {
    // A CR LF calls this twice; the second call finds nothing collected and adds no line.
    if (line.empty()) return;
    const std::optional<std::u16string> utf8 = ReferenceUtf8(line);
    const std::u16string text = utf8 ? *utf8 : legacy.Decode(line);
    if (text.find(keyword) != std::u16string::npos) matches.push_back(line);
    line.clear();
  };
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') {
      endLine();
    } else {
      // The NUL is replaced before decoding and matching, so "a\0b" matches the keyword "a b", and
      // a line of NULs alone counts as a line of spaces.
      line += c == '\0' ? ' ' : c;
    }
  }
  // The last line may have no line end after it.
  endLine();
  return matches;
}

struct Keyword {
  std::u16string text;
  std::vector<std::string> pieces;  // byte strings that make matches likely
};

const std::vector<Keyword>& Keywords() {
  // Static storage keeps the references that the tests take to single keywords valid.
  static const std::vector<Keyword> keywords = {
      {u"ab", {"ab", "a", "b"}},
      {u"a b", {"a b", "a", std::string("a\0b", 3)}},
      {u"张三", {"\xD5\xC5\xC8\xFD", "张三", "\xD5\xC5", "\xC8\xFD"}},
      {u"A", {"A", "\x81\x41"}},  // 丄 in GBK ends in 'A'
      {u"d丄", {"d\x81\x41", "d", "\x81"}},
      {u"€x", {"\x80x", "€x", "\xE2\x82\xAC"}},
      {u"\uFFFD", {"\xFF", "\xEF\xBF\xBD", "\x81"}},
      {u"😀", {"\xF0\x9F\x98\x80", "\xF0\x9F"}},
  };
  return keywords;
}

// Pieces are joined without separators, so halves can meet: D5 C5 followed by C8 FD makes the GBK
// form of 张三. Zero pieces give an empty file.
std::string RandomFile(std::mt19937& rng, const Keyword& keyword) {
  static const std::vector<std::string> common = {
      "\r", "\n",       "\r\n",         std::string(1, '\0'), "x",
      " ",  "\xB0\xA1", "\xE4\xB8\xAD", "\xED\xA0\x80"};
  const int pieces = std::uniform_int_distribution<int>(0, 60)(rng);
  std::string bytes;
  for (int i = 0; i < pieces; ++i) {
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
      case 0:
      case 1:
      case 2:
        bytes += keyword.pieces[rng() % keyword.pieces.size()];
        break;
      case 3:
        // The cast keeps the low eight bits, so any byte value can turn up, line ends and NUL
        // included.
        bytes += static_cast<char>(rng());
        break;
      case 4:
        // Runs of up to 80 bytes make lines that outgrow many of the small buffers the tests draw.
        bytes += std::string(std::uniform_int_distribution<int>(10, 80)(rng), 'z');
        break;
      // Half of the draws land here, and three of the nine entries are line ends, so about one
      // piece in six ends a line.
      default:
        bytes += common[rng() % common.size()];
    }
  }
  return bytes;
}

// Scanner, file and sink are new for each call, so no state passes from one run to the next.
Lines Scan(const std::string& bytes, const std::u16string& keyword, const CodePage& legacy,
           const ScanOptions& options) {
  LineScanner scanner(keyword, legacy, options);
  test::MemoryFile file(bytes);
  test::LineCollector sink;
  scanner.Scan(
      file, file.size(), [](std::int64_t) { return true; }, sink);
  return sink.lines;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  // Two digits, a space and the terminating NUL fill the four chars exactly.
  char digits[4];
  // As a signed char, D5 would widen to a negative int and print as FFFFFFD5, cut off by the small
  // array.
  for (const unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", c);
    out += digits;
  }
  return out;
}

class ScannerAgainstReference : public testing::TestWithParam<const char*> {};

TEST_P(ScannerAgainstReference, RandomFiles) {
  const CodePage legacy = CodePage::Open(GetParam());
  std::mt19937 rng(20240601);
  for (int round = 0; round < 400; ++round) {
    const Keyword& keyword = Keywords()[rng() % Keywords().size()];
    const std::string bytes = RandomFile(rng, keyword);
    const Lines expected = Reference(bytes, keyword.text, legacy);
    ScanOptions options;
    // A random file has at most 60 pieces of at most 80 bytes, 4800 in all, so in every fifth
    // round the whole file fits in the buffer. The other rounds use 1 to 90 bytes, which puts
    // buffer edges inside lines and characters.
    options.bufferSize =
        round % 5 == 0 ? 256 * 1024 : std::uniform_int_distribution<int>(1, 90)(rng);
    // Both settings must give the same expected lines, so the prefilter may change how lines are
    // found but not which.
    for (const bool prefilter : {true, false}) {
      options.prefilter = prefilter;
      ASSERT_EQ(Scan(bytes, keyword.text, legacy, options), expected)
          << "round " << round << " buffer " << options.bufferSize << " prefilter " << prefilter
          << "\nfile: " << Hex(bytes);
    }
  }
}

// GBK and Big5 are decoded from tables, GB18030 by iconv itself.
INSTANTIATE_TEST_SUITE_P(CodePages, ScannerAgainstReference,
                         testing::Values("GBK", "BIG5", "GB18030", "CP1252"));

// In-memory files for the parallel scan.
class MemoryFiles : public ScanSource {
 public:
  explicit MemoryFiles(std::vector<std::string> files) : files_(std::move(files)) {}
  std::size_t Count() const override { return files_.size(); }
  Opened Open(std::size_t index) override {
    // Each call hands out its own copy of the bytes, and files_ stays as it was built.
    return {std::make_unique<test::SharedFile>(files_[index]),
            static_cast<std::int64_t>(files_[index].size())};
  }
  std::string Path(std::size_t index) const override { return "file" + std::to_string(index); }

 private:
  std::vector<std::string> files_;
};

// Keeps each entry's count as the scan reports it.
class CountRecorder : public ScanListener {
 public:
  std::vector<std::int64_t> counts;
  void EntryStarted(std::size_t) override {}
  void EntryFinished(std::size_t index, std::int64_t matches) override {
    // The number of counts so far must equal the index, so entries have to finish in order, each
    // once, whichever worker is done first.
    EXPECT_EQ(index, counts.size());
    counts.push_back(matches);
  }
  void EntryFailed(std::size_t, std::int64_t, std::exception_ptr error) override {
    std::rethrow_exception(error);
  }
  bool KeepGoing(std::size_t, std::int64_t) override { return true; }
};

class ParallelAgainstScanner : public testing::TestWithParam<const char*> {};

// Pieces of 1 to 40 bytes cut lines at every place and spread long lines over many pieces;
// piece buffers of a few bytes make pieces wait for the writer and write long lines through.
TEST_P(ParallelAgainstScanner, RandomFilesAtEveryPieceSize) {
  const CodePage legacy = CodePage::Open(GetParam());
  std::mt19937 rng(20261215);
  // Both bounds are included. All draws share one generator, so adding or moving a draw changes
  // every case after it.
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  for (int round = 0; round < 150; ++round) {
    const Keyword& keyword = Keywords()[rng() % Keywords().size()];
    ScanOptions scan;
    scan.bufferSize = static_cast<std::size_t>(between(1, 90));
    scan.prefilter = round % 2 == 0;
    scan.pumpInterval = std::chrono::milliseconds(0);
    std::vector<std::string> files(static_cast<std::size_t>(between(1, 4)));
    Lines expected;
    std::vector<std::int64_t> expectedCounts;
    for (std::string& file : files) {
      for (int part = between(1, 6); part > 0; --part) file += RandomFile(rng, keyword);
      // The expectation comes from the sequential scanner with the same scan options, not from
      // Reference; ScannerAgainstReference is what ties that scanner to the reference.
      const Lines lines = Scan(file, keyword.text, legacy, scan);
      expected.insert(expected.end(), lines.begin(), lines.end());
      // A file without matches adds a 0, which keeps one count per file.
      expectedCounts.push_back(static_cast<std::int64_t>(lines.size()));
    }
    ParallelOptions options;
    options.workers = static_cast<unsigned>(between(2, 5));
    options.scan = scan;
    options.pieces.pieceSize = between(1, 40);
    options.pieces.splitAt = between(0, 120);
    options.pieces.inFlight = static_cast<std::size_t>(between(1, 4));
    options.pieces.capacity = static_cast<std::size_t>(between(1, 64));
    // Drawn apart from capacity, so it can be the larger of the two, such as a flush size of 64
    // with a capacity of 3.
    options.pieces.flushSize = static_cast<std::size_t>(between(1, 64));
    ParallelScan parallel(keyword.text, legacy, options);
    MemoryFiles source(files);
    CountRecorder recorder;
    test::LineCollector sink;
    const ParallelResult result = parallel.Run(source, recorder, sink);
    const std::string setting = "round " + std::to_string(round) + " workers " +
                                std::to_string(options.workers) + " piece " +
                                std::to_string(options.pieces.pieceSize) + " split at " +
                                std::to_string(options.pieces.splitAt) + " capacity " +
                                std::to_string(options.pieces.capacity);
    // The order counts too: lines must come out file by file, and in file order within each.
    ASSERT_EQ(sink.lines, expected) << setting;
    EXPECT_EQ(recorder.counts, expectedCounts) << setting;
    EXPECT_EQ(result.matches, static_cast<std::int64_t>(expected.size())) << setting;
    // The recorder's KeepGoing always answers true, so nothing asks the run to stop.
    EXPECT_FALSE(result.stopped);
  }
}

// One page decoded from tables and one decoded by iconv.
INSTANTIATE_TEST_SUITE_P(CodePages, ParallelAgainstScanner, testing::Values("GBK", "GB18030"));

}  // namespace
}  // namespace lumvex
