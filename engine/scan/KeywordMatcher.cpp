#include "engine/scan/KeywordMatcher.h"

#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

std::vector<std::string> Forms(const std::optional<std::string>& a,
                               const std::optional<std::string>& b) {
  if (!a || !b) return {};
  return {*a, *b};
}

bool NulCanMatter(std::u16string_view keyword, const CodePage::Impl& legacy) {
  if (keyword.find(u'\0') != std::u16string_view::npos) return true;
  if (keyword.find(u' ') != std::u16string_view::npos) return true;
  if (!legacy.tabled || legacy.lead[0] || legacy.lead[' ']) return true;
  for (std::size_t lead = 0; lead < 256; ++lead) {
    if (legacy.pairs[lead << 8] != legacy.pairs[lead << 8 | ' ']) return true;
  }
  return false;
}

}  // namespace

KeywordMatcher::KeywordMatcher(std::u16string keyword, const CodePage& legacy)
    : keyword_(std::move(keyword)),
      legacy_(legacy.impl()),
      utf8Form_(Utf8::Encode(keyword_)),
      legacyForm_(legacy_.UniqueBytes(keyword_)),
      searcher_(Forms(utf8Form_, legacyForm_)),
      nulMatters_(NulCanMatter(keyword_, legacy_)) {
  if (!legacy_.tabled) stream_ = std::make_unique<Iconv>(legacy_.name);
}

std::optional<LineEncoding> KeywordMatcher::Match(std::string_view line, bool utf8File,
                                                  std::size_t from) {
  if (utf8File) {
    if (Utf8::IsValid(line)) {
      if (Utf8HoldsKeyword(line, from)) return LineEncoding::kUtf8;
    } else if (LegacyHoldsKeyword(line, from)) {
      return LineEncoding::kLegacy;
    }
    return std::nullopt;
  }
  // The legacy reading first: it needs no validation, and it is the one that counts.
  if (LegacyHoldsKeyword(line, from)) return LineEncoding::kLegacy;
  if (Utf8HoldsKeyword(line, from) && Utf8::IsValid(line)) return LineEncoding::kUtf8;
  return std::nullopt;
}

// UTF-8 is self-synchronising: a valid line decodes to the keyword exactly where it holds the
// keyword's UTF-8 bytes. (The caller knows the line is valid, or checks after.)
bool KeywordMatcher::Utf8HoldsKeyword(std::string_view line, std::size_t from) {
  if (utf8Form_) return line.find(*utf8Form_, from) != std::string_view::npos;
  return Utf8::IsValid(line) && DecodedHoldsKeyword(line, true);
}

// Every character of the keyword has one byte form, so the decoded line holds the keyword exactly
// where its bytes hold that form starting on a character boundary (a GBK trail byte can look like
// an ASCII letter, so a byte match alone proves nothing).
bool KeywordMatcher::LegacyHoldsKeyword(std::string_view line, std::size_t from) {
  if (!legacyForm_) return DecodedHoldsKeyword(line, false);
  std::size_t boundary = 0;
  return legacy_.FindOnBoundary(line, *legacyForm_, from, boundary) != std::string_view::npos;
}

bool KeywordMatcher::DecodedHoldsKeyword(std::string_view line, bool utf8) {
  text_.clear();
  if (utf8) {
    bool valid = true;
    Utf8::DecodeSome(line, true, text_, valid);
  } else {
    if (stream_) stream_->Reset();
    legacy_.DecodeSome(line, true, text_, stream_.get());
  }
  return std::u16string_view(text_).find(keyword_) != std::u16string_view::npos;
}

}  // namespace lumvex
