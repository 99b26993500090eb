#include "engine/workbook/PlainTag.h"

#include <array>

#include "engine/workbook/XmlReader.h"

namespace lumvex {

namespace {

// Byte classes: one table look-up instead of several comparisons in the loops over a tag.
enum : unsigned char { kSpace = 1, kNameEnd = 2, kValueEnd = 4 };

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  for (unsigned char c : {' ', '\t', '\n', '\r'}) classes[c] = kSpace | kNameEnd;
  classes['/'] = classes['>'] = classes['='] = kNameEnd;
  // A value ends at its quote, or where it needs decoding (a reference, a CR).
  classes['"'] = classes['\''] = classes['&'] = kValueEnd;
  classes['\r'] |= kValueEnd;
  return classes;
}

constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

inline bool Is(char c, unsigned char kind) {
  return (kClasses[static_cast<unsigned char>(c)] & kind) != 0;
}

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
  if (end <= i || bytes[0] != '<' || !BeginsWith(bytes.substr(1), name) || !Is(bytes[i], kNameEnd))
    return 0;
  return ReadAttributes(bytes, i, wanted);
}

std::size_t PlainTag::ReadAttributes(std::string_view bytes, std::size_t i,
                                     std::initializer_list<std::string_view> wanted) {
  const std::size_t end = bytes.size();
  values_.fill(std::nullopt);
  std::size_t found = 0;
  std::size_t restFrom = std::string_view::npos;  // where nothing more is wanted
  for (;;) {
    while (i < end && Is(bytes[i], kSpace)) ++i;
    if (i == end) return 0;
    if (bytes[i] == '>' || bytes[i] == '/') break;
    const std::size_t nameStart = i;
    while (i < end && !Is(bytes[i], kNameEnd)) ++i;
    if (i + 1 >= end || bytes[i] != '=' || i == nameStart) return 0;
    const std::string_view attribute = bytes.substr(nameStart, i - nameStart);
    const char quote = bytes[++i];
    if (quote != '"' && quote != '\'') return 0;
    const std::size_t valueStart = ++i;
    // Which wanted attribute this is, if any: only a kept value must need no decoding (the
    // general reader decodes a value only when asked for it).
    std::size_t k = kMaxWanted;
    if (wanted.size() != 0 && !IsNamespaceDeclaration(attribute)) {
      const std::string_view local = LocalName(attribute);
      std::size_t j = 0;
      for (const std::string_view w : wanted) {
        if (!values_[j] && XmlReader::SameName(local, w)) k = j;
        if (k == j) break;
        ++j;
      }
    }
    if (k == kMaxWanted) {
      while (i < end && bytes[i] != quote) ++i;
    } else {
      while (i < end && !Is(bytes[i], kValueEnd)) ++i;
      if (i < end && bytes[i] != quote && bytes[i] != '&' && bytes[i] != '\r') {
        for (++i; i < end && bytes[i] != quote; ++i)  // the other quote, inside the value
          if (bytes[i] == '&' || bytes[i] == '\r') return 0;
      }
      if (i < end && bytes[i] != quote) return 0;
    }
    if (i == end) return 0;
    ++i;
    if (k == kMaxWanted) continue;
    values_[k] = bytes.substr(valueStart, i - 1 - valueStart);
    if (++found < wanted.size()) continue;
    // The rest of the tag is read only to find its end: when it is the same as the rest of the
    // last tag read (a sheet's rows and cells are written alike), it reads the same.
    if (!rest_.empty() && end - i >= rest_.size() && bytes.substr(i, rest_.size()) == rest_) {
      empty_ = restEmpty_;
      return i + rest_.size();
    }
    restFrom = i;
  }
  empty_ = bytes[i] == '/';
  const std::size_t length = !empty_ ? i + 1 : i + 1 < end && bytes[i + 1] == '>' ? i + 2 : 0;
  if (length != 0 && restFrom != std::string_view::npos && length - restFrom <= kMaxRest) {
    rest_.assign(bytes.substr(restFrom, length - restFrom));
    restEmpty_ = empty_;
  }
  return length;
}

std::size_t PlainTag::ReadEmptyChildren(std::string_view bytes, std::string_view name) {
  std::size_t at = 1 + name.size();
  if (bytes.size() <= at || bytes[0] != '<' || !BeginsWith(bytes.substr(1), name) ||
      bytes[at] != '>')
    return 0;
  ++at;
  for (;;) {
    const std::string_view rest = bytes.substr(at);
    if (rest.size() >= name.size() + 3 && BeginsWith(rest, "</") &&
        BeginsWith(rest.substr(2), name) && rest[name.size() + 2] == '>')
      return at + name.size() + 3;
    // A child: <anyName .../>, its name without a prefix.
    std::size_t i = 1;
    if (rest.size() < 2 || rest[0] != '<' || rest[1] == '/' || rest[1] == '!' || rest[1] == '?')
      return 0;
    while (i < rest.size() && !Is(rest[i], kNameEnd) && rest[i] != ':') ++i;
    if (i == 1 || i == rest.size() || rest[i] == ':' || rest[i] == '=') return 0;
    const std::size_t length = ReadAttributes(rest, i, {});
    if (length == 0 || !empty_) return 0;
    at += length;
  }
}

}  // namespace lumvex
