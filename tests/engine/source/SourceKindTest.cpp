// What a file is: how its name cuts text, what its first bytes say it is whatever its name, and
// which names a folder stands for. The files that are no text were written by the programs that
// write such files (tests/engine/source/data/make-fixtures.sh).

#include "engine/source/SourceKind.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/text/ProgramLanguage.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

// The first bytes of a file, as many as the scan's sniff could see of it.
std::string HeadOf(const std::string& path) {
  return TempFolder::ReadFile(path).substr(0, 64 * 1024);
}

std::string Fixture(const std::string& name) { return HeadOf(LUMVEX_SOURCE_DATA "/" + name); }

TEST(SourceKind, TheNameTellsRecords) {
  const std::vector<std::pair<std::string, char>> cases = {
      {"/data/订单.csv", ','}, {"C:\\导出\\A.CSV", ','}, {"x.Csv", ','}, {"blacklist.tsv", '\t'},
      {"B.TSV", '\t'},         {"notes.txt", 0},         {"csv", 0},     {"a.csv.txt", 0},
      {"a.csvx", 0},           {"(standard input)", 0}};
  for (const auto& [name, delimiter] : cases) {
    EXPECT_EQ(SourceKind::ForName(name).delimiter, delimiter) << name;
  }
}

struct KindCase {
  const char* what;
  std::string name;
  std::string head;
  std::string kind;  // the id of the kind the file is
};

// A Windows program's first bytes: the MZ header, its pointer at 0x3C to the PE header.
std::string WindowsProgramHead() {
  std::string head = "MZ" + std::string(0x3A, '\x90') + std::string("\x40\0\0\0", 4);
  return head + std::string("PE\0\0", 4) + std::string(64, '\0');
}

TEST(SourceKind, TheFirstBytesTellWhatIsNoTextWhateverTheName) {
  const std::string xls = Fixture("rows.xls");
  const std::string zip = Fixture("rows.zip");
  const std::vector<KindCase> cases = {
      {"Excel 97-2003", "一月.xls", xls, "xls"},
      {"Excel 97-2003 in capitals", "一月.XLS", xls, "xls"},
      {"Excel 97-2003 named as CSV", "一月.csv", xls, "compound"},
      {"Word 97-2003 by its name", "通知.doc", xls, "doc"},
      {"a password's package named as a workbook", "加密.xlsx", xls, "encrypted-workbook"},
      {"Excel workbook", "一月.xlsx", Fixture("rows.xlsx"), "workbook"},
      {"Excel workbook with macros", "宏.XLSM", zip, "workbook"},
      {"Word document", "通知.docx", zip, "docx"},
      {"zip", "rows.zip", zip, "zip"},
      {"zip named as text", "rows.txt", zip, "zip"},
      {"PDF", "rows.pdf", Fixture("rows.pdf"), "pdf"},
      {"PNG named as CSV", "dot.csv", Fixture("dot.png"), "image"},
      {"JPEG", "dot.jpg", Fixture("dot.jpg"), "image"},
      {"bitmap", "a.bmp", std::string("BM\x46\0\0\0\0\0\0\0\x36\0", 12), "image"},
      {"a program the build linked", "lumvex-search", HeadOf(LUMVEX_PROGRAM_PATH), "program"},
      {"Windows program", "tool.exe", WindowsProgramHead(), "program"},
      {"gzip", "a.csv.gz", "\x1F\x8B\x08\0\0\0\0\0", "archive"},
      // Text that only looks like a mark at its start is text.
      {"a text export named .xls", "导出.xls", "<html><table><tr><td>1</td></tr>", "text"},
      {"a record that begins BM", "车.csv", "BMW,宝马,1\r\nAudi,奥迪,2\r\n", "csv"},
      {"a record that begins MZ", "编号.tsv", "MZ-001\t张三\r\n" + std::string(80, 'x'), "tsv"},
      {"a record that begins PK", "a.csv", "PK,1\r\n", "csv"},
      {"a cut mark", "a.txt", "\xD0\xCF\x11", "text"},
      {"empty", "a.csv", "", "csv"},
      {"UTF-16 text", "a.txt",
       "\xFF\xFE"
       "a\0",
       "text"},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(SourceKind::Of(c.name, c.head).id, c.kind) << c.what;
  }
}

TEST(SourceKind, AKindNotSearchedSaysWhyWithTheFilesName) {
  EXPECT_EQ(SourceKind::Of("一月.xls", Fixture("rows.xls"))
                .WhyNotSearched("一月.xls", Language::kChinese),
            "一月.xls是 Excel 97-2003 工作簿，请在 Excel 中另存为 .xlsx 或 .csv 后再搜索");
  EXPECT_EQ(SourceKind::Of("加密.xlsx", Fixture("rows.xls"))
                .WhyNotSearched("加密.xlsx", Language::kChinese),
            "加密.xlsx：受密码保护的工作簿无法搜索");
  EXPECT_EQ(
      SourceKind::Of("a.pdf", Fixture("rows.pdf")).WhyNotSearched("/in/a.pdf", Language::kEnglish),
      "/in/a.pdf is a PDF document, not text");
  // Every kind the program does not read has a reason in both languages, and no text kind has.
  for (const SourceKind& kind : SourceKind::All()) {
    EXPECT_EQ(kind.whyChinese.find("%s") != std::string_view::npos, !kind.readable) << kind.id;
    EXPECT_EQ(kind.whyEnglish.find("%s") != std::string_view::npos, !kind.readable) << kind.id;
  }
}

TEST(SourceKind, AFolderStandsForItsTextAndItsWorkbooks) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a.txt", true},      {"B.TSV", true},  {"c.csv", true},   {"一月.xlsx", true},
      {"宏.xlsm", true},    {"旧.XLS", true}, {"a.pdf", false},  {"notes.log", false},
      {"c.csv.bak", false}, {"xlsx", false},  {"a.docx", false}, {"dot.png", false},
  };
  for (const auto& [name, taken] : cases) {
    EXPECT_EQ(SourceKind::TakenFromFolders(name), taken) << name;
  }
}

}  // namespace
}  // namespace lumvex
