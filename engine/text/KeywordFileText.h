#pragma once
// KeywordFileText: the text of a keyword file (given to lumvex-search with -f, or loaded into the
// window's list editor: a column of names or order numbers saved from Excel or Notepad), whatever
// the program that saved it chose: UTF-16 when it begins with a UTF-16 mark (Notepad's and Excel's
// "Unicode text"), else UTF-8 when it is valid UTF-8 (a UTF-8 mark dropped), else the legacy code
// page (GBK on a Chinese system).

#include <string>
#include <string_view>

#include "engine/text/CodePage.h"

namespace lumvex {

class KeywordFileText {
 public:
  // Never fails: an unpaired surrogate or an odd last byte of UTF-16, or a byte the code page
  // cannot decode, becomes U+FFFD.
  static std::u16string Decode(std::string_view bytes, const CodePage& legacy);
};

}  // namespace lumvex
