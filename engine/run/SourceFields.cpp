#include "engine/run/SourceFields.h"

#include <string_view>

#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

constexpr std::string_view kKeywordJoin = "、";

// `field` followed by `separator`, in quotes (its quotes doubled) when it needs them.
void Append(std::string& out, std::string_view field, char separator) {
  if (field.find_first_of(std::string{'"', '\r', '\n', separator}) == std::string_view::npos) {
    out.append(field);
  } else {
    out.push_back('"');
    for (const char c : field) {
      if (c == '"') out.push_back('"');
      out.push_back(c);
    }
    out.push_back('"');
  }
  out.push_back(separator);
}

}  // namespace

SourceFields::SourceFields(const SearchQuery& query) {
  for (const std::u16string& keyword : query.keywords) {
    keywords_.push_back(Utf8::Encode(keyword).value_or(std::string()));
  }
}

std::string SourceFields::Of(const UnitOrigin& origin, char separator) const {
  std::string out;
  Append(out, origin.shown.empty() ? origin.name : origin.shown, separator);
  const std::string position = origin.sheet.empty()
                                   ? std::to_string(origin.line)
                                   : std::string(origin.sheet) + "!" + std::to_string(origin.row);
  Append(out, position, separator);
  std::string held;
  for (const std::uint32_t keyword : origin.keywords) {
    if (!held.empty()) held.append(kKeywordJoin);
    held.append(keywords_[keyword]);
  }
  Append(out, held, separator);
  return out;
}

std::string SourceFields::Names(char separator) {
  std::string out;
  for (const std::string_view name : {"来源文件", "位置", "命中关键字"})
    Append(out, name, separator);
  return out;
}

}  // namespace lumvex
