// Both readings of 8-bit text: outside a UTF-8 file a line is read in the legacy code page and,
// when it is valid UTF-8, also as UTF-8, so a GBK name whose bytes happen to be valid UTF-8 is
// still found; inside a UTF-8 file a valid UTF-8 line is read as UTF-8 only. The sink learns
// which reading each matching line's bytes are taken in (what a conversion starts from). Whole
// scans at buffer sizes from the smallest to the default, with and without the keyword search.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scan/LineScanner.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/Repeat.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

using Lines = std::vector<std::string>;
using Encodings = std::vector<LineEncoding>;
constexpr LineEncoding kLegacy = LineEncoding::kLegacy;
constexpr LineEncoding kUtf8 = LineEncoding::kUtf8;

// GBK bytes of a name that are valid UTF-8 as well (姚志强 reads as "Ҧ־ǿ").
const std::string kYao = "\xD2\xA6\xD6\xBE\xC7\xBF";  // 姚志强
const std::string kZhangGbk = "\xD5\xC5\xC8\xFD";     // 张三, not valid UTF-8

struct ReadingCase {
  const char* name;
  std::string bytes;
  std::u16string keyword;
  Lines lines;
  Encodings encodings;
};

TEST(Readings, EveryLineOfALegacyFileIsReadInTheLegacyCodePage) {
  const std::string utf8Head = test::Repeat("中", 8) + "\r\n";  // makes a file a UTF-8 file
  const std::vector<ReadingCase> cases = {
      {"GbkNameThatIsValidUtf8",
       "1," + kYao + ",13900001111\r\n2,x\r\n",
       u"姚志强",
       {"1," + kYao + ",13900001111"},
       {kLegacy}},
      {"OneGbkRowThatIsValidUtf8", kYao + "\r\n", u"姚志强", {kYao}, {kLegacy}},
      // The same bytes read as UTF-8 hold "Ҧ": both readings count in a legacy file.
      {"ItsUtf8ReadingCountsToo", kYao + "\r\n", u"Ҧ", {kYao}, {kUtf8}},
      {"GbkFileWithOneUtf8Line",
       kZhangGbk + ",1\r\n王五,2\r\n" + kZhangGbk + ",3\r\n",
       u"王五",
       {"王五,2"},
       {kUtf8}},
      // Both readings hold an ASCII keyword; the GBK reading of these UTF-8 bytes ends in a byte
      // it cannot decode, so the line is taken as UTF-8.
      {"BothReadingsHoldIt", "abc中\r\n", u"abc", {"abc中"}, {kUtf8}},
      {"AsciiKeywordInAUtf8RowOfASmallFile",
       "id,name\n20240101,王秀英\n",
       u"20240101",
       {"20240101,王秀英"},
       {kUtf8}},
      // Both readings decode and hold the phone number: a file without UTF-8 evidence is a
      // legacy file, so a GBK blacklist row stays GBK.
      {"GbkRowThatIsValidUtf8FoundByItsPhone",
       "1," + kYao + ",13900001111\r\n",
       u"13900001111",
       {"1," + kYao + ",13900001111"},
       {kLegacy}},
      // 山山山 in UTF-8 read in GBK pairs holds 北 and ends in a lone byte: matched in the GBK
      // reading, taken as the UTF-8 it decodes as.
      {"OnlyTheLegacyReadingHoldsItButItDoesNotDecode",
       "1,山山山,0123456789\r\n",
       u"北",
       {"1,山山山,0123456789"},
       {kUtf8}},
      // 黄山 in UTF-8 is E9BB 84E5 B1B1 read in pairs: its GBK reading holds 北.
      {"ValidUtf8LineAlsoReadAsGbk", "1,黄山\r\n", u"北", {"1,黄山"}, {kLegacy}},
      // An ASCII head longer than the 64 KiB looked at does not make a file UTF-8.
      {"LongAsciiHeadThenGbk",
       test::Repeat("id,phone,amount\r\n", 5000) + "9," + kYao + "\r\n",
       u"姚志强",
       {"9," + kYao},
       {kLegacy}},
      // In a UTF-8 file 山 is never read as 北, and a line that is not UTF-8 is read as GBK.
      {"Utf8FileNeverReadsShanAsBei", utf8Head + "1,黄山\r\n", u"北", {}, {}},
      {"Utf8FileFindsShan", utf8Head + "1,黄山\r\n", u"山", {"1,黄山"}, {kUtf8}},
      {"Utf8FileWithAGbkLine", utf8Head + kZhangGbk + "\r\n", u"张三", {kZhangGbk}, {kLegacy}},
      {"Utf8MarkMakesAUtf8File", std::string("\xEF\xBB\xBF") + "1,黄山\r\n", u"北", {}, {}},
  };
  for (const ReadingCase& c : cases) {
    test::ForEachScanSetting(c.name, {16, 61, 256 * 1024}, [&](const ScanOptions& options) {
      LineScanner scanner(c.keyword, test::GbkPage(), options);
      test::MemoryFile file(c.bytes);
      test::LineCollector sink;
      scanner.Scan(
          file, file.size(), [](std::int64_t) { return true; }, sink);
      EXPECT_EQ(sink.lines, c.lines);
      EXPECT_EQ(sink.encodings, c.encodings);
    });
  }
}

}  // namespace
}  // namespace lumvex
