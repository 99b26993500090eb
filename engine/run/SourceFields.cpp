#include "engine/run/SourceFields.h"

#include <array>
#include <charconv>
#include <cstring>
#include <span>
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

// Whether a record holds the keywords the last one held, of a query of `count`: compared in place
// rather than through a call to memcmp for a few bytes, and with one keyword by their number
// alone (a list of one can only be that keyword), so that the record's list, written by another
// thread, is not read for every record.
bool Same(const std::vector<std::uint32_t>& last, std::span<const std::uint32_t> keywords,
          std::size_t count) {
  if (last.size() != keywords.size()) return false;
  if (count == 1) return true;
  for (std::size_t i = 0; i < last.size(); ++i) {
    if (last[i] != keywords[i]) return false;
  }
  return true;
}

// "00" to "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes `n` in decimal at `out`, which has room for SourceFields::kLineRoom characters; answers
// where it ends. A line number is written before every record, and the digit pairs of
// std::to_chars each wait on the division before, so a number below 10^8 is cut into two halves
// of four digits that are converted side by side.
char* WriteDecimal(char* out, std::int64_t n) {
  if (n < 0 || n >= 100000000) {
    return std::to_chars(out, out + SourceFields::kLineRoom, n).ptr;
  }
  const auto value = static_cast<std::uint32_t>(n);
  const std::uint32_t high = value / 10000;
  const std::uint32_t low = value % 10000;
  char digits[8];
  std::memcpy(digits, &kDigitPairs[2 * (high / 100)], 2);
  std::memcpy(digits + 2, &kDigitPairs[2 * (high % 100)], 2);
  std::memcpy(digits + 4, &kDigitPairs[2 * (low / 100)], 2);
  std::memcpy(digits + 6, &kDigitPairs[2 * (low % 100)], 2);
  std::size_t zeros = 0;
  while (zeros < 7 && digits[zeros] == '0') ++zeros;
  std::memcpy(out, digits + zeros, sizeof digits - zeros);
  return out + (sizeof digits - zeros);
}

}  // namespace

SourceFields::SourceFields(const SearchQuery& query, const CodePage& legacy)
    : encoder_(std::make_unique<LegacyEncoder>(legacy)) {
  for (const std::u16string& keyword : query.keywords) {
    keywords_.push_back(Utf8::Encode(keyword).value_or(std::string()));
  }
}

SourceFields::~SourceFields() = default;

// Quoted in UTF-8; the legacy code pages keep quotes, separators and line breaks as their ASCII
// bytes, so the quoted text converts whole.
SourceFields::Field SourceFields::Make(const std::string& text, char separator) {
  Field field;
  Append(field.utf8, text, separator);
  std::size_t replaced = 0;
  encoder_->Reset();
  encoder_->EncodeSome(field.utf8, true, field.legacy, replaced);
  return field;
}

void SourceFields::Refresh(const UnitOrigin& origin, char separator) {
  if (!nameKnown_ || nameInput_ != origin.input || nameSeparator_ != separator) {
    Name(origin, separator);
  }
  if (!heldKnown_ || heldSeparator_ != separator ||
      !Same(heldKeywords_, origin.keywords, keywords_.size())) {
    Held(origin, separator);
  }
}

void SourceFields::Of(const UnitOrigin& origin, char separator, LineEncoding encoding,
                      std::string& out) {
  Refresh(origin, separator);
  out.append(name_.In(encoding));
  // A position is ASCII in every code page this reads.
  if (origin.sheet.empty()) {
    Line(origin.line, out);
  } else {
    Append(out, std::string(origin.sheet) + "!" + std::to_string(origin.row), separator);
    out.pop_back();
  }
  out.append(held_.In(encoding));
}

std::size_t SourceFields::AllButLine(const UnitOrigin& origin, char separator,
                                     LineEncoding encoding, std::string& out) {
  Refresh(origin, separator);
  out.append(name_.In(encoding));
  const std::size_t line = out.size();
  out.append(held_.In(encoding));
  return line;
}

void SourceFields::Line(std::int64_t line, std::string& out) {
  char digits[kLineRoom];
  out.append(digits, WriteDecimal(digits, line));
}

char* SourceFields::Line(std::int64_t line, char* out) { return WriteDecimal(out, line); }

void SourceFields::Name(const UnitOrigin& origin, char separator) {
  name_ = Make(std::string(origin.shown.empty() ? origin.name : origin.shown), separator);
  nameInput_ = origin.input;
  nameSeparator_ = separator;
  nameKnown_ = true;
}

void SourceFields::Held(const UnitOrigin& origin, char separator) {
  std::string held;
  for (const std::uint32_t keyword : origin.keywords) {
    if (!held.empty()) held.append(kKeywordJoin);
    held.append(keywords_[keyword]);
  }
  // Kept with the separator before it, so that a record's fields take one append less.
  held_ = Make(held, separator);
  held_.utf8.insert(held_.utf8.begin(), separator);
  held_.legacy.insert(held_.legacy.begin(), separator);
  heldKeywords_.assign(origin.keywords.begin(), origin.keywords.end());
  heldSeparator_ = separator;
  heldKnown_ = true;
}

std::string SourceFields::Names(char separator, LineEncoding encoding) {
  std::string names;
  for (const std::string_view name : {"来源文件", "位置", "命中关键字"}) {
    Append(names, name, separator);
  }
  if (encoding == LineEncoding::kUtf8) return names;
  std::string legacy;
  std::size_t replaced = 0;
  encoder_->Reset();
  encoder_->EncodeSome(names, true, legacy, replaced);
  return legacy;
}

}  // namespace lumvex
