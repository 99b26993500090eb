#include "cli/KeywordArgument.h"

#include "cli/UsageError.h"
#include "engine/Utf8.h"

namespace lumvex {

std::u16string KeywordArgument::Decode(std::string_view utf8) {
  std::u16string text;
  bool valid = true;
  Utf8::DecodeSome(utf8, true, text, valid);
  if (!valid) throw UsageError("the keyword is not valid UTF-8");
  std::u16string keyword = Trim(text);
  if (keyword.empty()) throw UsageError("the keyword is blank");
  return keyword;
}

std::u16string KeywordArgument::Trim(std::u16string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] <= u' ') ++begin;
  while (end > begin && text[end - 1] <= u' ') --end;
  return std::u16string(text.substr(begin, end - begin));
}

}  // namespace lumvex
