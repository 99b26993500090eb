// Every matching unit reaches the sink with its input's index and name and the line it begins on,
// every line counted (blank ones, each CR LF, lone LF and lone CR), whatever the buffer, the
// number of workers, where a cut file's pieces begin and the vector level of the count.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parallel/ParallelScan.h"
#include "engine/text/Utf16.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/Levels.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

using Origin = test::LineCollector::Origin;

// Lines 1 to 7: a, KEY, blank, KEY, b, blank, KEY, each ending another way.
const std::u16string kLines = u"a\r\nKEY 2\n\nKEY 4\rb\r\rKEY 7\r\n";

std::string Utf16File(std::u16string_view text, ByteOrder order) {
  const std::string mark = order == ByteOrder::kLittleEndian ? "\xFF\xFE" : "\xFE\xFF";
  return mark + Utf16::Encode(text, order);
}

std::u16string Widened(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// A file and the lines its matching units begin on, as it was written.
struct Written {
  std::string bytes;
  std::vector<std::int64_t> lines;
};

// Lines ending CR LF, LF and lone CR in turn, a blank one now and then, every fifth holding the
// keyword, some longer than the tests' buffers.
Written ManyLines(int count) {
  Written file;
  std::int64_t line = 1;
  for (int i = 0; i < count; ++i) {
    if (i % 11 == 3) {
      file.bytes += "\r\n";  // a blank line: its CR never joins the line end before it
      ++line;
    }
    if (i % 5 == 0) file.lines.push_back(line);
    file.bytes += (i % 5 == 0 ? "KEY " : "row ") + std::to_string(i);
    if (i % 13 == 7) file.bytes += std::string(70, 'w');
    file.bytes += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
    ++line;
  }
  return file;
}

// Records as Excel saves them: rows end CR LF, some cells hold lines parted by LF.
Written MultiLineRecords(int count) {
  Written file{"no,remark\r\n", {}};
  std::int64_t line = 2;
  for (int i = 0; i < count; ++i) {
    const bool key = i % 4 == 1;
    if (key) file.lines.push_back(line);
    file.bytes += std::to_string(i) + ",";
    if (i % 3 == 0) {
      file.bytes += "\"first\n" + std::string(i % 40, 'x') + "\nlast" + (key ? " KEY\"" : "\"");
      line += 2;
    } else {
      file.bytes += key ? "KEY" : "plain";
    }
    file.bytes += "\r\n";
    ++line;
  }
  return file;
}

std::vector<Origin> OriginsOf(std::size_t input, const std::string& name,
                              const std::vector<std::int64_t>& lines) {
  std::vector<Origin> origins;
  for (const std::int64_t line : lines) origins.push_back({input, name, line});
  return origins;
}

struct OriginCase {
  const char* name;
  std::vector<std::string> files;
  std::vector<std::string> names;
  std::vector<Origin> expected;
};

ParallelOptions Options(unsigned workers, std::size_t bufferSize) {
  ParallelOptions options;
  options.workers = workers;
  options.scan.bufferSize = bufferSize;
  options.scan.countLines = true;
  options.pieces.pieceSize = 256;
  options.pieces.splitAt = 512;
  options.pieces.capacity = 64;
  options.pieces.flushSize = 16;
  return options;
}

TEST(UnitOrigin, TheSinkLearnsEachUnitsInputNameAndFirstLine) {
  const std::string bytes8 = "a\r\nKEY 2\n\nKEY 4\rb\r\rKEY 7\r\n";
  const std::string records = "h1,h2\r\n1,\"x\nKEY\ny\"\r\n2,KEY\r\n3,\"KEY\r\nz\"\r\n4,w\r\n";
  const Written many = ManyLines(600);
  const Written excel = MultiLineRecords(400);
  std::vector<Origin> twoInputs = OriginsOf(0, "/in/a.txt", {2, 4, 7});
  for (const Origin& origin : OriginsOf(2, "/in/c.txt", many.lines)) twoInputs.push_back(origin);
  const std::vector<OriginCase> cases = {
      {"every kind of line end, blank lines counted",
       {bytes8},
       {"/in/a.txt"},
       OriginsOf(0, "/in/a.txt", {2, 4, 7})},
      {"records with line breaks in a cell begin on their first line",
       {records},
       {"/in/t.csv"},
       OriginsOf(0, "/in/t.csv", {2, 5, 6})},
      {"UTF-16 little-endian",
       {Utf16File(kLines, ByteOrder::kLittleEndian)},
       {"/in/le.txt"},
       OriginsOf(0, "/in/le.txt", {2, 4, 7})},
      {"UTF-16 big-endian",
       {Utf16File(kLines, ByteOrder::kBigEndian)},
       {"/in/be.txt"},
       OriginsOf(0, "/in/be.txt", {2, 4, 7})},
      {"each input counts from its own first line; an empty one between keeps its index",
       {bytes8, "", many.bytes},
       {"/in/a.txt", "/in/empty.txt", "/in/c.txt"},
       twoInputs},
      {"a big file of lines",
       {many.bytes},
       {"/in/big.txt"},
       OriginsOf(0, "/in/big.txt", many.lines)},
      {"a big UTF-16 file of lines",
       {Utf16File(Widened(many.bytes), ByteOrder::kBigEndian)},
       {"/in/big16.txt"},
       OriginsOf(0, "/in/big16.txt", many.lines)},
      {"a big file of multi-line records",
       {excel.bytes},
       {"/in/excel.csv"},
       OriginsOf(0, "/in/excel.csv", excel.lines)},
  };
  for (const OriginCase& c : cases) {
    // One worker scans each file whole; three cut the big ones into pieces of 256 bytes. Buffers
    // of 16 and 100 bytes end the counted stretches inside the count's words and registers, and
    // split CR LF pairs between reads; the count runs at every vector level.
    for (const unsigned workers : {1u, 3u}) {
      for (const std::size_t buffer : {std::size_t{16}, std::size_t{100}, std::size_t{64 * 1024}}) {
        for (const SimdLevel level : test::Levels()) {
          SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers) + ", buffer " +
                       std::to_string(buffer) + ", level " + SimdLevels::Name(level));
          ParallelOptions options = Options(workers, buffer);
          options.scan.simd = level;
          ParallelScan scan(u"KEY", test::GbkPage(), options);
          test::MemoryFiles source(c.files, c.names);
          test::QuietListener listener;
          test::LineCollector sink;
          scan.Run(source, listener, sink);
          EXPECT_EQ(sink.origins, c.expected);
        }
      }
    }
  }
}

}  // namespace
}  // namespace lumvex
