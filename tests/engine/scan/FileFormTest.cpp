// How a file is read, from its name and its first bytes: UTF-16 by its mark, a UTF-8 file by its
// mark or by eight characters beyond ASCII in a valid UTF-8 head of 64 KiB (the name's part is
// SourceKind's, tested with it).

#include "engine/scan/FileForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/Repeat.h"

namespace lumvex {
namespace {

struct SniffCase {
  const char* name;
  std::string bytes;
  bool utf8;
  std::optional<ByteOrder> utf16;
};

TEST(FileForm, TheHeadTellsUtf16AndUtf8Files) {
  const std::string zhong = "\xE4\xB8\xAD";            // 中 in UTF-8
  const std::string yao = "\xD2\xA6\xD6\xBE\xC7\xBF";  // 姚志强 in GBK, also valid UTF-8
  const std::string kib64(FileForm::kSniffSize, 'a');
  const std::vector<SniffCase> cases = {
      {"Utf16LittleEndian",
       std::string("\xFF\xFE"
                   "a\0",
                   4),
       false, ByteOrder::kLittleEndian},
      {"Utf16BigEndian", std::string("\xFE\xFF\0a", 4), false, ByteOrder::kBigEndian},
      {"Utf8Mark", std::string("\xEF\xBB\xBF") + "abc", true, std::nullopt},
      {"Utf8MarkBeforeGbk", "\xEF\xBB\xBF" + yao, true, std::nullopt},
      {"EightCharacters", test::Repeat(zhong, 8), true, std::nullopt},
      {"SevenCharacters", test::Repeat(zhong, 7) + "abc", false, std::nullopt},
      {"AsciiOnly", "id,phone\r\n1,139\r\n", false, std::nullopt},
      {"Empty", "", false, std::nullopt},
      // A GBK row that happens to be valid UTF-8 is too short to pass for a UTF-8 file.
      {"OneGbkRowValidAsUtf8", yao + ",13900001111\r\n", false, std::nullopt},
      {"InvalidAfterEight", test::Repeat(zhong, 8) + "\xFF", false, std::nullopt},
      // Only the first 64 KiB count: a character cut at the mark is allowed, and what follows it
      // is not looked at.
      {"CharacterCutAtTheMark",
       test::Repeat(zhong, 8) + std::string(FileForm::kSniffSize - 24 - 1, 'a') + zhong + "\xFF",
       true, std::nullopt},
      {"AsciiHeadLongerThanTheMark", kib64 + test::Repeat(zhong, 20), false, std::nullopt},
      {"IncompleteLastCharacterOfAShortFile", test::Repeat(zhong, 8) + "\xE4\xB8", false,
       std::nullopt},
  };
  for (const SniffCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::MemoryFile file(c.bytes);
    const FileForm form = FileForm::Read(file, file.size(), ',');
    EXPECT_EQ(form.utf8, c.utf8);
    EXPECT_EQ(form.utf16, c.utf16);
    EXPECT_EQ(form.delimiter, ',');
    const std::string head = c.bytes.substr(0, FileForm::kSniffSize);
    EXPECT_EQ(FileForm::FromHead(head, file.size(), ','), form);
  }
}

}  // namespace
}  // namespace lumvex
