#include "engine/workbook/PlainTag.h"

#include "engine/workbook/XmlReader.h"

namespace lumvex {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool EndsName(char c) { return IsSpace(c) || c == '/' || c == '>' || c == '='; }

std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsNamespaceDeclaration(std::string_view attribute) {
  return attribute.starts_with("xmlns") && (attribute.size() == 5 || attribute[5] == ':');
}

}  // namespace

std::size_t PlainTag::Read(std::string_view bytes, std::string_view name,
                           std::initializer_list<std::string_view> wanted) {
  const std::size_t end = bytes.size();
  std::size_t i = 1 + name.size();
  if (end <= i || bytes[0] != '<' || !BeginsWith(bytes.substr(1), name) || !EndsName(bytes[i]))
    return 0;
  values_.fill(std::nullopt);
  for (;;) {
    while (i < end && IsSpace(bytes[i])) ++i;
    if (i == end) return 0;
    if (bytes[i] == '>' || bytes[i] == '/') break;
    const std::size_t nameStart = i;
    while (i < end && !EndsName(bytes[i])) ++i;
    if (i + 1 >= end || bytes[i] != '=' || i == nameStart) return 0;
    const std::string_view attribute = bytes.substr(nameStart, i - nameStart);
    const char quote = bytes[++i];
    if (quote != '"' && quote != '\'') return 0;
    const std::size_t valueStart = ++i;
    while (i < end && bytes[i] != quote) {
      if (bytes[i] == '&' || bytes[i] == '\r') return 0;
      ++i;
    }
    if (i == end) return 0;
    const std::string_view value = bytes.substr(valueStart, i++ - valueStart);
    if (IsNamespaceDeclaration(attribute)) continue;
    const std::string_view local = LocalName(attribute);
    std::size_t k = 0;
    for (const std::string_view w : wanted) {
      if (!values_[k] && XmlReader::SameName(local, w)) values_[k] = value;
      ++k;
    }
  }
  empty_ = bytes[i] == '/';
  if (!empty_) return i + 1;
  return i + 1 < end && bytes[i + 1] == '>' ? i + 2 : 0;
}

}  // namespace lumvex
