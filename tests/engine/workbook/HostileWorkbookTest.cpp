// Workbooks the reader must refuse with a WorkbookError that says why, and nothing worse: no
// crash, no other exception, whatever byte of a workbook is damaged or wherever it is cut.

#include <gtest/gtest.h>

#include "engine/text/ProgramLanguage.h"
#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/WorkbookReader.h"
#include "engine/workbook/ZipArchive.h"
#include "engine/workbook/ZipEntryReader.h"
#include "tests/engine/workbook/MemoryFile.h"
#include "tests/engine/workbook/TestZip.h"
#include "tests/engine/workbook/WorkbookData.h"

namespace lumvex {
namespace {

// Reads every record; the error's message, or "" when the workbook read to its end.
std::string ReadToEnd(InputFile& file, std::int64_t size) {
  try {
    WorkbookReader reader(file, size);
    for (WorkbookRecord record; reader.Next(record);) {
    }
  } catch (const WorkbookError& error) {
    return error.what();
  }
  return "";
}

struct HostileCase {
  const char* file;
  const char* message;
};

class HostileWorkbookTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileWorkbookTest, IsRefusedWithItsReason) {
  MemoryFile file = MemoryFile::FromPath(WorkbookData(GetParam().file));
  EXPECT_EQ(ReadToEnd(file, file.size()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileWorkbookTest,
    testing::Values(
        HostileCase{"bomb.xlsx", "damaged workbook: a part inflates past the limits (a zip bomb?)"},
        HostileCase{"longer-than-directory.xlsx",
                    "damaged workbook: a part is longer than its directory says"},
        HostileCase{"past-end.xlsx", "damaged workbook: a part lies past the end of the file"},
        HostileCase{"bad-crc.xlsx", "damaged workbook: a part fails its CRC check"},
        HostileCase{"encrypted.xlsx", "a password-protected workbook cannot be searched"},
        HostileCase{"compound.xls",
                    "is an Excel 97-2003 workbook: save it as .xlsx or .csv in Excel to search it"},
        HostileCase{"dtd.xlsx", "damaged workbook: the XML declares a document type (DTD)"},
        HostileCase{"undeclared-entity.xlsx",
                    "damaged workbook: the XML refers to an undeclared entity"},
        HostileCase{"past-xfd.xlsx", "damaged workbook: a cell lies past column XFD"},
        HostileCase{"shared-string-missing.xlsx",
                    "damaged workbook: a cell refers to a shared string that is not there"}),
    [](const testing::TestParamInfo<HostileCase>& info) {
      std::string name = info.param.file;
      std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
      return name;
    });

TEST(EncryptedWorkbookTest, SaysSoInChinese) {
  SetProgramLanguage(Language::kChinese);
  MemoryFile file = MemoryFile::FromPath(WorkbookData("encrypted.xlsx"));
  const std::string message = ReadToEnd(file, file.size());
  SetProgramLanguage(Language::kEnglish);
  EXPECT_EQ(message, "受密码保护的工作簿无法搜索");
}

TEST(DamagedWorkbookTest, EveryCutIsRefused) {
  const std::string whole = MemoryFile::FromPath(WorkbookData("xlsxwriter.xlsx")).bytes();
  for (std::size_t length = 0; length < whole.size(); ++length) {
    MemoryFile file(whole.substr(0, length));
    ASSERT_NE(ReadToEnd(file, file.size()), "") << "cut at " << length;
  }
}

TEST(DamagedWorkbookTest, EveryChangedByteIsReadOrRefused) {
  // Stored and deflated parts alike: the CRC, the XML reader or the zip checks catch the change,
  // or it changes a byte that does not matter; nothing else escapes and nothing crashes.
  for (const char* name : {"xlsxwriter.xlsx", "bad-crc.xlsx"}) {
    const std::string whole = MemoryFile::FromPath(WorkbookData(name)).bytes();
    for (std::size_t at = 0; at < whole.size(); ++at) {
      MemoryFile file(whole);
      file.bytes()[at] = static_cast<char>(file.bytes()[at] ^ 0x5A);
      EXPECT_NO_THROW(ReadToEnd(file, file.size())) << name << " changed at " << at;
    }
  }
}

TEST(DamagedWorkbookTest, EveryChangedByteOfThePartsIsReadOrRefused) {
  // The XML behind a valid CRC: anyone can make one, so the XML reader and the cells must meet
  // every damage on their own.
  MemoryFile original = MemoryFile::FromPath(WorkbookData("xlsxwriter.xlsx"));
  ZipArchive archive(original, original.size());
  test_zip::Parts parts;
  for (const char* name :
       {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
        "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
    ZipEntryReader part(archive, *archive.Find(name));
    std::string bytes(4096, '\0'), all;
    for (std::size_t got; (got = part.Read(bytes)) != 0;) all.append(bytes, 0, got);
    parts.emplace_back(name, all);
  }
  for (std::size_t p = 0; p < parts.size(); ++p) {
    for (std::size_t at = 0; at < parts[p].second.size(); ++at) {
      for (char to : {'<', '>', '/', '"', '&', '\0'}) {
        test_zip::Parts changed = parts;
        changed[p].second[at] = to;
        MemoryFile file(test_zip::MakeZip(changed));
        EXPECT_NO_THROW(ReadToEnd(file, file.size())) << parts[p].first << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace lumvex
