/*
 * Decodes a UTF-8 argument to UTF-16; Decode adds trimming and the blank check to what Text does.
 */
#include "cli/KeywordArgument.h"

#include "cli/UsageError.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/ProgramLanguage.h"
#include "engine/text/Utf8.h"

namespace lumvex {

std::u16string KeywordArgument::Text(std::string_view utf8) {
  std::u16string text;
  bool valid = true;
  Utf8::DecodeSome(utf8, true, text, valid);
  if (!valid) {
    throw UsageError(
        std::string(Localized("the keyword is not valid UTF-8", "关键字不是有效的 UTF-8")));
  }
  return text;
}

std::u16string KeywordArgument::Decode(std::string_view utf8) {
  std::u16string keyword = SearchQuery::Trim(Text(utf8));
  // Checked after trimming, so a keyword of spaces alone is refused here, while Text lets it
  // through.
  if (keyword.empty()) {
    throw UsageError(std::string(Localized("the keyword is blank", "关键字是空白的")));
  }
  return keyword;
}

}  // namespace lumvex
