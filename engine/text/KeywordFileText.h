#pragma once
// KeywordFileText: the text of a keyword file (given to lumvex-search with -f, or loaded into the
// window's list editor: a column of names or order numbers saved from Excel or Notepad), whatever
// the program that saved it chose: UTF-16 when it begins with a UTF-16 mark (Notepad's and Excel's
// "Unicode text"); UTF-8 when it begins with the UTF-8 mark (dropped), or when it is valid UTF-8
// and either holds enough characters beyond ASCII to tell (Utf8Evidence) or does not decode in
// the legacy code page; the legacy code page (GBK on a Chinese system) when it is not valid UTF-8.
// A short list that is valid UTF-8 and decodes in the legacy code page as well cannot be told:
// a GBK list of 姚志强 is valid UTF-8 ("Ҧ־ǿ"), a UTF-8 list of 李四 decodes as GBK (鏉庡洓). Its
// keywords are searched in both readings (SearchQuery::AddReadings), each named by the one that
// reads as text a user of the legacy code page may have typed: the UTF-8 reading when the code
// page can store every character of it, else the legacy one.

#include <string>
#include <string_view>

#include "engine/text/CodePage.h"

namespace lumvex {

struct KeywordFileText {
  std::u16string text;   // the list in the reading it is taken in (line by line, when two)
  std::u16string other;  // the same list in the other reading, line for line; empty when one

  // Never fails: an unpaired surrogate or an odd last byte of UTF-16, or a byte the code page
  // cannot decode, becomes U+FFFD.
  static KeywordFileText Decode(std::string_view bytes, const CodePage& legacy);
};

}  // namespace lumvex
