// The vector search for record ends (UnitCutter over QuoteMaskScanner) against the record walker
// that follows one quote at a time, at every vector level this processor runs. The text is random
// CSV or TSV made of what troubles a quote mask: quotes alone, doubled and in runs of three, at a
// field's start and off it, delimiters, every line break, and runs of text long enough that a
// field closes just within the longest one allowed or just past it; thousands of units, so every
// edge of a block of 64 units is met; in bytes and in UTF-16 of either byte order. Each file is cut
// whole and in windows that begin at a record's start and end anywhere, as the scanner hands them
// over; the scanner's own reads of every size are crossed by LineScannerPropertyTest. Where the
// record around a unit is asked for, every unit is asked, so that blocks whose ends are their line
// ends (found only when asked) are read from both sides.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/find/UnitFinder.h"
#include "engine/scan/BlockReader.h"
#include "engine/scan/RecordWalker.h"
#include "engine/scan/UnitCutter.h"
#include "engine/text/Utf16.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/Levels.h"

namespace lumvex {
namespace {

using Ends = std::vector<std::int64_t>;  // file offsets of the line breaks that end records

std::u16string RandomRecordUnits(std::mt19937& rng) {
  static const std::vector<std::u16string> pieces = {
      u"\"",   u"\"\"", u"\"\"\"", u",",     u"\t",     u",\"", u"\t\"", u"\"\r\n", u"\"\n",
      u"\r\n", u"\n",   u"\r",     u"\"x\"", u",\"\",", u"x",   u"中",   u" ",      u"5\"寸"};
  std::u16string units;
  for (int i = std::uniform_int_distribution<int>(1, 200)(rng); i > 0; --i) {
    if (rng() % 10 < 7) {
      units += pieces[rng() % pieces.size()];
    } else {
      units.append(std::uniform_int_distribution<std::size_t>(1, 300)(rng), u'a');
    }
  }
  return units;
}

// The units as a file stores them: UTF-16 in `order`, or bytes (a CJK unit as two GBK-like bytes).
std::string FileBytes(const std::u16string& units, std::optional<ByteOrder> order) {
  if (order) return Utf16::Encode(units, *order);
  std::string bytes;
  for (const char16_t unit : units) {
    if (unit < 0x80) {
      bytes += static_cast<char>(unit);
    } else {
      bytes += "\xD6\xD0";
    }
  }
  return bytes;
}

// What one cut of [begin, end) of a file answered: the record ends in the stretch it took, and
// where that stretch ends.
struct Cut {
  Ends ends;
  std::int64_t complete;
  bool operator==(const Cut&) const = default;
};

// A window [begin, end) of `bytes` (`begin` a record's start) and what reads ahead of it.
class Window {
 public:
  Window(const std::string& bytes, std::optional<ByteOrder> order, std::int64_t begin,
         std::int64_t end)
      : bytes_(bytes), file_(bytes), reader_(64), begin_(begin), end_(end) {
    reader_.Start(file_, static_cast<std::int64_t>(bytes.size()), 0, order);
    finder_ = order ? UnitFinder(*order) : UnitFinder();
  }

  const char* At(std::int64_t offset) const { return bytes_.data() + offset; }
  std::int64_t OffsetOf(const char* p) const { return p - bytes_.data(); }
  bool AtEnd() const { return end_ == static_cast<std::int64_t>(bytes_.size()); }
  const UnitFinder& Finder() const { return finder_; }
  const BlockReader& Reader() const { return reader_; }
  std::int64_t Begin() const { return begin_; }
  std::int64_t End() const { return end_; }

 private:
  const std::string& bytes_;
  test::MemoryFile file_;
  BlockReader reader_;
  UnitFinder finder_;
  std::int64_t begin_;
  std::int64_t end_;
};

// The scalar rule: the walker from record to record, as the cutter walked them before it had
// vectors.
Cut WalkerCut(const Window& window, char16_t delimiter, std::int64_t longest) {
  const auto width = static_cast<std::int64_t>(window.Finder().Width());
  RecordWalker walker(window.Finder(), delimiter, window.Reader(), longest);
  walker.Reset();
  Cut cut{{}, window.Begin()};
  const char* last = window.At(window.End());
  for (const char* p = window.At(window.Begin()); p < last;) {
    walker.StartRecord();
    const char* end = walker.FindEnd(p, last, window.OffsetOf(p));
    if (end == last) break;
    cut.ends.push_back(window.OffsetOf(end));
    p = end + width;
  }
  if (!cut.ends.empty()) cut.complete = cut.ends.back() + width;
  if (window.AtEnd()) cut.complete = window.End();
  return cut;
}

Cut VectorCut(const Window& window, char16_t delimiter, std::int64_t longest, SimdLevel level) {
  const auto width = static_cast<std::int64_t>(window.Finder().Width());
  UnitCutter cutter(window.Reader(), longest, level);
  cutter.Use(window.Finder(), delimiter);
  const char* first = window.At(window.Begin());
  const char* done =
      cutter.Complete(first, window.At(window.End()), window.Begin(), window.AtEnd());
  Cut cut{{}, window.OffsetOf(done)};
  for (const char* p = first; p < done;) {
    const char* end = cutter.UnitEnd(p, done);
    if (end == done) break;  // the file's last unit, ended by the file's end
    cut.ends.push_back(window.OffsetOf(end));
    p = end + width;
  }
  return cut;
}

TEST(RecordEnds, EveryLevelCutsAsTheWalker) {
  std::mt19937 rng(20270104);
  const std::vector<std::optional<ByteOrder>> orders = {std::nullopt, ByteOrder::kLittleEndian,
                                                        ByteOrder::kBigEndian};
  for (int round = 0; round < 300; ++round) {
    const std::optional<ByteOrder> order = orders[rng() % orders.size()];
    const std::int64_t width = order ? 2 : 1;
    const char16_t delimiter = rng() % 3 == 0 ? u'\t' : u',';
    // Limits of a few units, about a block, a few blocks, and the program's own.
    const std::vector<std::int64_t> limits = {
        std::uniform_int_distribution<std::int64_t>(1, 8)(rng),
        std::uniform_int_distribution<std::int64_t>(60, 140)(rng),
        std::uniform_int_distribution<std::int64_t>(141, 700)(rng), 128 * 1024};
    const std::int64_t longest = limits[rng() % limits.size()];
    const std::string bytes = FileBytes(RandomRecordUnits(rng), order);
    const auto size = static_cast<std::int64_t>(bytes.size());
    // The whole file, then windows from a record's start to anywhere.
    std::vector<std::pair<std::int64_t, std::int64_t>> windows = {{0, size}};
    const Ends all = WalkerCut(Window(bytes, order, 0, size), delimiter, longest).ends;
    for (int w = 0; w < 4; ++w) {
      const std::int64_t begin =
          all.empty() || rng() % 4 == 0 ? 0 : all[rng() % all.size()] + width;
      const std::int64_t units = (size - begin) / width;
      const std::int64_t end =
          begin + width * std::uniform_int_distribution<std::int64_t>(0, units)(rng);
      windows.emplace_back(begin, end);
    }
    for (const auto& [begin, end] : windows) {
      const Cut expected = WalkerCut(Window(bytes, order, begin, end), delimiter, longest);
      for (const SimdLevel level : test::Levels()) {
        ASSERT_EQ(VectorCut(Window(bytes, order, begin, end), delimiter, longest, level), expected)
            << "round " << round << " level " << SimdLevels::Name(level) << " width " << width
            << " window " << begin << "-" << end << " of " << size << " longest field " << longest;
      }
    }
  }
}

// Mostly lines without quotes, as an export is, some long enough to fill blocks, with a quoted
// field now and then: blocks whose ends are their line ends lie between blocks with quotes.
std::u16string RandomExportUnits(std::mt19937& rng) {
  static const std::vector<std::u16string> fields = {
      u"\"a,b\"", u"\"x\ny\"", u"\"\"\"\"", u"\"5\"\"寸\"", u"5\"寸", u"\"\r\n\"", u"\"", u"中"};
  static const std::vector<std::u16string> breaks = {u"\r\n", u"\n", u"\r"};
  std::u16string units;
  for (int line = std::uniform_int_distribution<int>(1, 120)(rng); line > 0; --line) {
    units.append(std::uniform_int_distribution<std::size_t>(0, 200)(rng), u'a');
    if (rng() % 5 == 0) units += u"," + fields[rng() % fields.size()] + u",b";
    units += breaks[rng() % breaks.size()];
  }
  return units;
}

// The record around every unit of a cut window: where UnitStart and UnitEnd put it, against the
// walker's record ends. One cutter cuts the whole file first and then windows of it, as a scanner
// cuts window after window, so what a window left behind must not show in the next.
TEST(RecordEnds, TheRecordAroundEveryUnitIsTheWalkers) {
  std::mt19937 rng(20270105);
  const std::vector<std::optional<ByteOrder>> orders = {std::nullopt, ByteOrder::kLittleEndian,
                                                        ByteOrder::kBigEndian};
  for (int round = 0; round < 60; ++round) {
    const std::optional<ByteOrder> order = orders[rng() % orders.size()];
    const std::int64_t width = order ? 2 : 1;
    const std::int64_t longest = rng() % 4 == 0 ? 100 * width : 128 * 1024;
    const std::string bytes = FileBytes(RandomExportUnits(rng), order);
    const auto size = static_cast<std::int64_t>(bytes.size());
    const Window whole(bytes, order, 0, size);
    const Ends all = WalkerCut(whole, u',', longest).ends;
    std::vector<std::pair<std::int64_t, std::int64_t>> windows = {{0, size}};
    for (int w = 0; w < 3; ++w) {
      const std::int64_t begin =
          all.empty() || rng() % 3 == 0 ? 0 : all[rng() % all.size()] + width;
      const std::int64_t end = begin + width * std::uniform_int_distribution<std::int64_t>(
                                                   0, (size - begin) / width)(rng);
      windows.emplace_back(begin, end);
    }
    for (const SimdLevel level : test::Levels()) {
      UnitCutter cutter(whole.Reader(), longest, level);
      cutter.Use(whole.Finder(), u',');
      for (const auto& [begin, end] : windows) {
        const Window window(bytes, order, begin, end);
        const Cut expected = WalkerCut(window, u',', longest);
        const char* first = window.At(begin);
        const char* done = cutter.Complete(first, window.At(end), begin, window.AtEnd());
        ASSERT_EQ(window.OffsetOf(done), expected.complete) << "round " << round;
        std::size_t next = 0;  // the first of the expected ends at or after the unit
        for (std::int64_t at = begin; at < expected.complete; at += width) {
          while (next < expected.ends.size() && expected.ends[next] < at) ++next;
          const std::int64_t start = next == 0 ? begin : expected.ends[next - 1] + width;
          const std::int64_t stop =
              next < expected.ends.size() ? expected.ends[next] : expected.complete;
          const char* p = window.At(at);
          ASSERT_EQ(window.OffsetOf(cutter.UnitStart(first, p)), start)
              << "round " << round << " level " << SimdLevels::Name(level) << " unit at " << at
              << " window " << begin << "-" << end << " width " << width;
          ASSERT_EQ(window.OffsetOf(cutter.UnitEnd(p, done)), stop)
              << "round " << round << " level " << SimdLevels::Name(level) << " unit at " << at
              << " window " << begin << "-" << end << " width " << width;
        }
      }
    }
  }
}

// Files whose quotes sit on every unit around the edges of blocks: a field opened or closed, a
// pair doubled, an ordinary quote, each at units 58 to 70 of a record, cut as the walker cuts.
TEST(RecordEnds, QuotesAtEveryPlaceAroundABlocksEdge) {
  const std::vector<std::u16string> fields = {u"\"a\nb\"", u"\"\"\"\n\"",     u"x\"\n",
                                              u"\"\"",     u"\"a\"\"\r\nb\"", u"\"\r"};
  for (const std::optional<ByteOrder> order :
       {std::optional<ByteOrder>{}, std::optional<ByteOrder>{ByteOrder::kBigEndian}}) {
    for (const std::u16string& field : fields) {
      for (std::size_t at = 58; at <= 70; ++at) {
        std::u16string units = std::u16string(at - 1, u'a') + u"," + field + u",KEY\r\n";
        units += units;
        const std::string bytes = FileBytes(units, order);
        const Window whole(bytes, order, 0, static_cast<std::int64_t>(bytes.size()));
        const Cut expected = WalkerCut(whole, u',', 128 * 1024);
        for (const SimdLevel level : test::Levels()) {
          EXPECT_EQ(VectorCut(whole, u',', 128 * 1024, level), expected)
              << SimdLevels::Name(level) << " at " << at << " width " << (order ? 2 : 1);
        }
      }
    }
  }
}

// A field about as long as the longest allowed, with a doubled quote split by a block's edge:
// between the two quotes the plain XOR is outside, yet the field goes on from where it opened.
TEST(RecordEnds, ALongFieldWithAPairAcrossABlocksEdge) {
  constexpr std::int64_t kLongestUnits = 150;
  for (const std::optional<ByteOrder> order :
       {std::optional<ByteOrder>{}, std::optional<ByteOrder>{ByteOrder::kLittleEndian}}) {
    const std::int64_t width = order ? 2 : 1;
    for (std::size_t pairAt = 61; pairAt <= 66; ++pairAt) {
      for (std::size_t closeAt = kLongestUnits; closeAt <= kLongestUnits + 4; ++closeAt) {
        // The field opens at unit 2, its pair at pairAt, its close at closeAt.
        std::u16string units = u"1,\"" + std::u16string(pairAt - 3, u'a') + u"\"\"\n" +
                               std::u16string(closeAt - pairAt - 3, u'a') + u"\",KEY\r\n2,x\r\n";
        const std::string bytes = FileBytes(units, order);
        const Window whole(bytes, order, 0, static_cast<std::int64_t>(bytes.size()));
        const Cut expected = WalkerCut(whole, u',', kLongestUnits * width);
        for (const SimdLevel level : test::Levels()) {
          EXPECT_EQ(VectorCut(whole, u',', kLongestUnits * width, level), expected)
              << SimdLevels::Name(level) << " pair at " << pairAt << " close at " << closeAt
              << " width " << width;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lumvex
