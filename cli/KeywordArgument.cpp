#include "cli/KeywordArgument.h"

#include "cli/UsageError.h"
#include "engine/run/SearchRun.h"
#include "engine/text/Utf8.h"

namespace lumvex {

std::u16string KeywordArgument::Decode(std::string_view utf8) {
  std::u16string text;
  bool valid = true;
  Utf8::DecodeSome(utf8, true, text, valid);
  if (!valid) throw UsageError("the keyword is not valid UTF-8");
  std::u16string keyword = SearchRun::TrimKeyword(text);
  if (keyword.empty()) throw UsageError("the keyword is blank");
  return keyword;
}

}  // namespace lumvex
