#pragma once
// LegacyCodePageNote: what a search says first about the legacy code page and the keyword, so
// that a search finding nothing is no riddle. The window's search run logs it, the command line
// writes it on standard error; the text is here alone.

#include <optional>
#include <string>
#include <string_view>

#include "engine/text/CodePage.h"
#include "engine/text/ProgramLanguage.h"

namespace lumvex {

enum class NoteReader {
  kWindow,       // Chinese, like the window's log; the code page is chosen by LUMVEX_ENCODING
  kCommandLine,  // in the program's language; also by --encoding
};

// Whether a note for `reader` is written in Chinese.
inline bool InChinese(NoteReader reader) {
  return reader == NoteReader::kWindow || ProgramLanguage() == Language::kChinese;
}

// Nothing to say, or: the legacy code page is UTF-8 (UTF-8 lines are read as UTF-8 anyway, it
// names the code page of the other lines), or it cannot store a character of the keyword (no line
// matches in its reading in that code page; UTF-8 lines and UTF-16 files still can).
std::optional<std::string> LegacyCodePageNote(const CodePage& legacy, std::u16string_view keyword,
                                              NoteReader reader);

}  // namespace lumvex
