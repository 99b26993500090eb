// A file whose first bytes mark it as no text is refused before any of its bytes is taken for a
// line, by name, on one thread and on several, whole and cut into pieces; text that merely
// begins like such a file is searched as before.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/parallel/ParallelScan.h"
#include "engine/scan/ScanFile.h"
#include "engine/source/UnsearchableFile.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

using Lines = std::vector<std::string>;

std::string Fixture(const std::string& name) {
  return TempFolder::ReadFile(LUMVEX_SOURCE_DATA "/" + name);
}

// 龚翊骞 in UTF-8: the name rows.zip holds in plain bytes (its CSV is stored, not deflated).
const std::u16string kName = u"龚翊骞";

struct RefusalCase {
  std::string name;
  std::string bytes;
  std::string kind;
  // The message, where it is not the kind's reason: a workbook the workbook reader refused.
  std::string message = {};
};

TEST(UnsearchableScan, AFileThatIsNoTextIsRefusedByNameBeforeAnyLine) {
  const std::string zip = Fixture("rows.zip");
  ASSERT_NE(zip.find("\xE9\xBE\x9A\xE7\xBF\x8A\xE9\xAA\x9E"), std::string::npos);
  const std::vector<RefusalCase> cases = {
      {"/in/rows.zip", zip, "zip"},
      // A zip named as a workbook goes to the workbook reader, which finds no workbook in it.
      {"/in/一月.xlsx", zip, "workbook",
       "/in/一月.xlsx: damaged workbook: the workbook part is missing"},
      {"/in/一月.xls", Fixture("rows.xls"), "xls"},
      {"/in/rows.pdf", Fixture("rows.pdf"), "pdf"},
      // Found by its bytes, not its name.
      {"/in/dot.csv", Fixture("dot.png") + "\r\n1,龚翊骞\r\n", "image"},
  };
  // A small buffer reads the head apart from the first block; a big one sees it in the block.
  for (const std::size_t bufferSize : {16, 256 * 1024}) {
    ScanOptions options;
    options.bufferSize = bufferSize;
    LineScanner scanner(kName, test::GbkPage(), options);
    for (const RefusalCase& c : cases) {
      SCOPED_TRACE(c.name + " in blocks of " + std::to_string(bufferSize));
      test::MemoryFile file(c.bytes);
      test::LineCollector sink;
      try {
        ScanFile(
            scanner, c.name, file, file.size(), [](std::int64_t) { return true; }, sink);
        ADD_FAILURE() << "scanned as text";
      } catch (const UnsearchableFile& refused) {
        EXPECT_EQ(refused.Kind().id, c.kind);
        EXPECT_EQ(refused.Name(), c.name);
        EXPECT_EQ(std::string(refused.what()),
                  c.message.empty() ? refused.Kind().WhyNotSearched(c.name) : c.message);
      }
      EXPECT_TRUE(sink.lines.empty());
      EXPECT_EQ(sink.Unfinished(), "");
    }
  }
}

TEST(UnsearchableScan, TextThatBeginsLikeAMarkIsSearched) {
  LineScanner scanner(kName, test::GbkPage());
  for (const std::string& bytes : {std::string("BMW,龚翊骞\r\n"), std::string("PK,龚翊骞\r\n"),
                                   "MZ-1,龚翊骞," + std::string(80, 'x')}) {
    test::MemoryFile file(bytes);
    test::LineCollector sink;
    ScanFile(
        scanner, "/in/a.csv", file, file.size(), [](std::int64_t) { return true; }, sink);
    EXPECT_EQ(sink.lines.size(), 1u) << bytes;
  }
}

// Files in memory by name, for the parallel scan.
class NamedFiles : public ScanSource {
 public:
  struct Entry {
    std::string name;
    std::string bytes;
  };
  explicit NamedFiles(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  std::size_t Count() const override { return entries_.size(); }
  Opened Open(std::size_t index) override {
    const std::string& bytes = entries_[index].bytes;
    return {std::make_unique<test::SharedFile>(bytes), static_cast<std::int64_t>(bytes.size())};
  }
  std::string Path(std::size_t index) const override { return entries_[index].name; }

 private:
  std::vector<Entry> entries_;
};

// Tells which entries were refused and as what; any other failure fails the test.
class Refusals : public ScanListener {
 public:
  std::vector<std::string> refused;
  void EntryStarted(std::size_t) override {}
  void EntryFinished(std::size_t, std::int64_t) override {}
  void EntryFailed(std::size_t index, std::int64_t matches, std::exception_ptr error) override {
    EXPECT_EQ(matches, 0);
    try {
      std::rethrow_exception(error);
    } catch (const UnsearchableFile& e) {
      refused.push_back(std::to_string(index) + " " + std::string(e.Kind().id) + " " + e.Name());
    }
  }
  bool KeepGoing(std::size_t, std::int64_t) override { return true; }
};

std::string KeyLines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "KEY " + std::to_string(i) + "\r\n";
  return bytes;
}

TEST(UnsearchableScan, TheParallelScanRefusesWholeFilesAndFilesItWouldCut) {
  // The workbook is big enough to be cut into pieces, the PDF is scanned whole.
  const std::vector<NamedFiles::Entry> entries = {
      {"/in/a.txt", KeyLines(3)},
      {"/in/一月.xlsx", "PK\x03\x04" + KeyLines(400)},
      {"/in/b.pdf", "%PDF-1.4\n" + KeyLines(5)},
      {"/in/c.txt", KeyLines(2)},
  };
  for (const unsigned workers : {1u, 3u}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    ParallelOptions options;
    options.workers = workers;
    options.scan.bufferSize = 64;
    options.pieces.pieceSize = 256;
    options.pieces.splitAt = 512;
    ParallelScan scan(u"KEY", test::GbkPage(), options);
    NamedFiles source(entries);
    Refusals listener;
    test::LineCollector sink;
    const ParallelResult result = scan.Run(source, listener, sink);
    EXPECT_EQ(sink.lines, (Lines{"KEY 0", "KEY 1", "KEY 2", "KEY 0", "KEY 1"}));
    EXPECT_EQ(result.matches, 5);
    EXPECT_EQ(listener.refused,
              (std::vector<std::string>{"1 workbook /in/一月.xlsx", "2 pdf /in/b.pdf"}));
  }
}

}  // namespace
}  // namespace lumvex
