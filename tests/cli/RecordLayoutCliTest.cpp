// lumvex-search --with-source and --header: the exact bytes on standard output for GBK, UTF-8 and
// UTF-16 record files (the GBK and UTF-16 ones as iconv writes them), given by name and found in
// a folder, on one thread and on several.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"

namespace lumvex::test {
namespace {

// 姓名,电话 / "王伟 CR LF",2 / 李娜,3 in GBK (iconv -t GBK).
const std::string kGbkFile =
    "\xd0\xd5\xc3\xfb\x2c\xb5\xe7\xbb\xb0\x0d\x0a\x22\xcd\xf5\xce\xb0\x0d\x0a\x22\x2c\x32\x0d\x0a"
    "\xc0\xee\xc4\xc8\x2c\x33\x0d\x0a";
// The header line of kGbkFile without its CR LF, so that each expected output adds the line end
// itself.
const std::string kGbkHeader = "\xd0\xd5\xc3\xfb\x2c\xb5\xe7\xbb\xb0";
const std::string kGbkWangWei = "\xcd\xf5\xce\xb0";
const std::string kGbkLiNa = "\xc0\xee\xc4\xc8";
const std::string kGbkJoin = "\xa1\xa2";  // 、
// What --with-source puts before a file's own header, here in GBK; the closing comma lets that
// header follow on the same line.
const std::string kGbkNames =
    "\xC0\xB4\xD4\xB4\xCE\xC4\xBC\xFE,\xCE\xBB\xD6\xC3,\xC3\xFC\xD6\xD0\xB9\xD8\xBC\xFC\xD7\xD6,";
// 姓名,电话 / 王伟,7 in UTF-16 with its mark (iconv -t UTF-16).
const std::string kUtf16File(
    "\xff\xfe\xd3\x59\x0d\x54\x2c\x00\x35\x75\xdd\x8b\x0d\x00\x0a\x00\x8b\x73\x1f\x4f\x2c\x00\x37"
    "\x00\x0d\x00\x0a\x00",
    28);
// The same use as kGbkNames, for output in UTF-8.
const std::string kNames = "来源文件,位置,命中关键字,";

class RecordLayoutCliTest : public ::testing::Test {
 protected:
  // w.csv lies one folder down so that its name is written with a path, march/w.csv. u.tsv stays
  // outside exports, so a search of that folder does not meet it.
  void SetUp() override {
    runner_.MakeFolder("exports");
    runner_.MakeFolder("exports/march");
    runner_.WriteFile("exports/g.csv", kGbkFile);
    runner_.WriteFile("exports/march/w.csv", kUtf16File);
    runner_.WriteFile("u.tsv", "姓名\t电话\r\n王伟\t8\r\n");
  }
  CliRunner runner_;
};

TEST_F(RecordLayoutCliTest, EachOptionAloneAndBothWriteTheirBytes) {
  struct LayoutCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<LayoutCase> cases = {
      {"neither: the records alone",
       {"-e", "王伟", "-e", "李娜", "@exports/g.csv"},
       "\"" + kGbkWangWei + "\r\n\",2\r\n" + kGbkLiNa + ",3\r\n"},
      {"with-source: a file given by its path is named by its name; a record's first line",
       {"--with-source", "-e", "李娜", "-e", "王伟", "@exports/g.csv"},
       "g.csv,2," + kGbkWangWei + ",\"" + kGbkWangWei + "\r\n\",2\r\ng.csv,4," + kGbkLiNa + "," +
           kGbkLiNa + ",3\r\n"},
      {"header: the GBK and the UTF-16 header differ in bytes, so both are written",
       {"--header", "王伟", "@exports"},
       kGbkHeader + "\r\n\"" + kGbkWangWei + "\r\n\",2\r\n姓名,电话\r\n王伟,7\r\n"},
      {"both in UTF-8: files below a folder named from it, one header for one layout",
       {"--with-source", "--header", "--output-encoding", "utf-8", "王伟", "@exports"},
       kNames + "姓名,电话\r\ng.csv,2,王伟,\"王伟\r\n\",2\r\nmarch/w.csv,2,王伟,王伟,7\r\n"},
      {"both in GBK: the fields and the names in GBK; a .tsv record after a comma",
       {"--with-source", "--header", "--output-encoding", "legacy", "-e", "王伟", "-e", "李娜",
        "@exports/g.csv", "@u.tsv"},
       kGbkNames + kGbkHeader + "\r\ng.csv,2," + kGbkWangWei + ",\"" + kGbkWangWei +
           "\r\n\",2\r\ng.csv,4," + kGbkLiNa + "," + kGbkLiNa + ",3\r\n" + kGbkNames +
           "\xd0\xd5\xc3\xfb\t\xb5\xe7\xbb\xb0\r\nu.tsv,2," + kGbkWangWei + "," + kGbkWangWei +
           "\t8\r\n"},
  };
  for (const LayoutCase& c : cases) {
    // One expected text serves both, so several threads may not change the order or repeat a
    // header.
    for (const char* jobs : {"-j1", "-j4"}) {
      SCOPED_TRACE(std::string(c.name) + " " + jobs);
      // A copy, since the case is const and each run puts its own -j option in front.
      std::vector<std::string> args = c.args;
      args.insert(args.begin(), jobs);
      // GBK is set here because the legacy case expects its output in it.
      const CliResult result = runner_.Run(runner_.Resolve(args), {"LUMVEX_ENCODING=GBK"});
      EXPECT_EQ(result.exitStatus, 0) << result.err;
      // The whole output is compared, so a stray header or a changed line end fails too.
      EXPECT_EQ(result.out, c.out);
    }
  }
}

}  // namespace
}  // namespace lumvex::test
