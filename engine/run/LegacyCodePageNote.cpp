/*
 * Decides whether a search needs a note about its legacy code page, and words that note for its
 * reader. UTF-8 as the legacy page is answered first, whatever the keyword; otherwise the first
 * character the page cannot store brings the note, and a keyword it can store whole brings none.
 * Both notes end in the same advice on naming another page.
 */
#include "engine/run/LegacyCodePageNote.h"

#include <algorithm>
#include <cctype>

#include "engine/text/ProgramLanguage.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

// "UTF-8", "utf8", "UTF_8": iconv's names of UTF-8.
bool IsUtf8(const std::string& name) {
  // "utf_8" becomes "UTF8" and matches, while "UTF-16" becomes "UTF16" and does not.
  std::string letters;
  for (const char c : name) {
    if (c != '-' && c != '_')
      letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return letters == "UTF8";
}

// How to name another code page, ending the note.
std::string Remedy(NoteReader reader, std::string_view whose) {
  // Tested before the language because this text offers only the environment variable and a
  // restart, without the --encoding option.
  if (reader == NoteReader::kWindow) {
    return "请用环境变量 LUMVEX_ENCODING 指定" + std::string(whose) +
           "（例如 LUMVEX_ENCODING=GBK）后重新启动程序。";
  }
  if (InChinese(reader)) {
    return "请用 --encoding 或环境变量 LUMVEX_ENCODING 指定" + std::string(whose) +
           "（例如 --encoding GBK）。";
  }
  return "--encoding NAME or LUMVEX_ENCODING names " + std::string(whose) + " (such as GBK)";
}

std::string Utf8Note(NoteReader reader) {
  if (InChinese(reader)) {
    return "注意：UTF-8 的行总是按 UTF-8 读；旧代码页用于不是 UTF-8 的行，" +
           Remedy(reader, "这些行的编码");
  }
  return "note: UTF-8 lines are always read as UTF-8; the legacy code page is for the lines that "
         "are not UTF-8: " +
         Remedy(reader, "their code page");
}

std::string UnstorableNote(const std::string& page, const std::string& character,
                           NoteReader reader) {
  // The Chinese sentence has already named the encoding, so Remedy gets an empty phrase; the
  // English one needs its object spelled out.
  if (InChinese(reader)) {
    return "注意：关键字中的“" + character + "”无法用旧代码页 " + page + " 表示，按 " + page +
           " 读时任何行都不会与它匹配（UTF-8 的行和 UTF-16 文件照常匹配）。记录若是其他编码，" +
           Remedy(reader, "");
  }
  return "note: " + page + " cannot store '" + character +
         "' of the keyword, so no line matches in its " + page +
         " reading (UTF-8 lines and UTF-16 files still can); " +
         Remedy(reader, "the code page of the files");
}

}  // namespace

std::optional<std::string> LegacyCodePageNote(const CodePage& legacy, std::u16string_view keyword,
                                              NoteReader reader) {
  if (IsUtf8(legacy.Name())) return Utf8Note(reader);
  const std::u16string missing = legacy.FirstUnstorable(keyword);
  if (missing.empty()) return std::nullopt;
  // A missing character that cannot be encoded as UTF-8 appears as "?", so the note is still
  // given.
  return UnstorableNote(legacy.Name(), Utf8::Encode(missing).value_or("?"), reader);
}

}  // namespace lumvex
