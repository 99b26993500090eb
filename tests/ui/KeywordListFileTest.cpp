// Keyword list files as users keep them: Excel's "Unicode text" (UTF-16 with a mark, tabs between
// columns), Notepad's UTF-8 with and without a mark, CSV saved by Excel on a Chinese Windows (GBK,
// quoted cells), read to their first column, one keyword a line.

#include "ui/KeywordListFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "engine/scan/IoError.h"
#include "engine/text/ProgramLanguage.h"
#include "engine/text/Utf16.h"
#include "tests/engine/run/FakePlatform.h"
#include "tests/engine/scan/ScanFakes.h"

namespace lumvex {
namespace {

TEST(KeywordListFile, ReadsTheFirstColumnInEachEncoding) {
  struct Case {
    const char* name;
    std::string path;
    std::string bytes;
    std::u16string keywords;
    std::u16string other = u"";  // the list read as UTF-8 too, when the bytes cannot tell
  };
  const Case cases[] = {
      {"Unicode text from Excel", "/l/名单.txt",
       test::Utf16File(ByteOrder::kLittleEndian,
                       u"姓名\t电话\r\n王秀英\t13800000000\r\n\"李,四\"\t1390\r\n"),
       u"姓名\n王秀英\n李,四\n"},
      {"UTF-16 big-endian, no line end at the end", "/l/be.txt",
       test::Utf16File(ByteOrder::kBigEndian, u"王秀英\r\n李四"), u"王秀英\n李四\n"},
      {"UTF-16 with an odd last byte", "/l/odd.txt",
       test::Utf16File(ByteOrder::kLittleEndian, u"王秀英\r\n") + "x", u"王秀英\n\uFFFD\n"},
      {"Notepad UTF-8 with a mark", "/l/n.txt", "\xEF\xBB\xBF王秀英\r\n李四\r\n",
       u"王秀英\n李四\n"},
      {"UTF-8 CSV with quoted cells", "/l/u.csv",
       "王秀英,1\n\"李,四\",2\n\"say \"\"hi\"\"\",3\n\"two\nlines\",4\n,5\n",
       u"王秀英\n李,四\nsay \"hi\"\ntwo\nlines\n\n"},
      // 王秀英,1 / "李四",2 / 张三 in GBK; no valid UTF-8.
      {"GBK CSV", "/l/g.CSV",
       "\xCD\xF5\xD0\xE3\xD3\xA2,1\r\n\"\xC0\xEE\xCB\xC4\",2\r\n\xD5\xC5\xC8\xFD",
       u"王秀英\n李四\n张三\n"},
      {"a text file splits at tabs, not commas", "/l/g.txt",
       "\xCD\xF5\xD0\xE3\xD3\xA2,1\r\n\xC0\xEE\xCB\xC4\t2\r\n", u"王秀英,1\n李四\n"},
      {"a quote that never closes is a character", "/l/q.csv", "\"abc,1\r\nxyz,2\r\n",
       u"\"abc\nxyz\n"},
      {"empty", "/l/e.csv", "", u""},
      // Eight characters beyond ASCII tell UTF-8, though these bytes read as GBK too.
      {"a UTF-8 list of eight characters", "/l/8.txt", "王五\r\n李四\r\n赵六\r\n周八\r\n",
       u"王五\n李四\n赵六\n周八\n"},
      // Six do not: both readings, each line named by its UTF-8 reading, which GBK can store.
      {"a short UTF-8 list that reads as GBK too", "/l/6.txt", "王五\r\n李四\r\n赵六\r\n",
       u"王五\n李四\n赵六\n", u"鐜嬩簲\n鏉庡洓\n璧靛叚\n"},
      // 姚志强,139 in GBK is valid UTF-8 too, and too short to tell: both readings, line for line.
      {"a short GBK list that is valid UTF-8", "/l/y.csv",
       "\xD2\xA6\xD6\xBE\xC7\xBF,139\r\n\"\xD2\xA6\xD6\xBE\",1\r\n", u"姚志强\n姚志\n",
       u"\u04A6\u05BE\u01FF\n\u04A6\u05BE\n"},
  };
  const CodePage gbk = CodePage::Open("GBK");
  FakePlatform platform;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.files[c.path] = c.bytes;
    const KeywordFileText read =
        KeywordListFile::Read(platform, c.path, gbk, ListHeader::kKeep).keywords;
    EXPECT_EQ(read.text, c.keywords);
    EXPECT_EQ(read.other, c.other);
  }
}

TEST(KeywordListFile, AFileThatIsNoListIsRefused) {
  SetProgramLanguage(Language::kChinese);  // as the window sets it
  const CodePage gbk = CodePage::Open("GBK");
  FakePlatform platform;
  platform.files["/l/year.csv"] = "1,a\r\n";
  platform.faults.sizeExtra["/l/year.csv"] = KeywordListFile::kMostBytes;
  try {
    KeywordListFile::Read(platform, "/l/year.csv", gbk);
    ADD_FAILURE() << "read a file beyond the limit";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "文件 year.csv 超过 32 MiB，不像是关键字列表");
  }
  try {
    KeywordListFile::Read(platform, "/l/gone.csv", gbk);
    ADD_FAILURE() << "read a missing file";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), ENOENT);
  }
}

}  // namespace
}  // namespace lumvex
