#include "engine/text/LegacyDecoder.h"

#include "engine/text/CodePageImpl.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Appends `units` as UTF-8; a surrogate that is not half of a pair becomes U+FFFD.
void AppendUtf8(std::u16string_view units, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + 3 * units.size());  // no unit takes more than three bytes, nor a pair six
  char* to = out.data() + start;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (IsHigh(units[i]) && i + 1 < units.size() && IsLow(units[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (IsHigh(units[i]) || IsLow(units[i])) {
      cp = kReplacement;
    }
    to = Utf8::EncodeOne(cp, to);
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace

LegacyDecoder::LegacyDecoder(const CodePage& page) : impl_(page.impl()) {
  if (!impl_.tabled) stream_ = std::make_unique<Iconv>(impl_.name);
}

LegacyDecoder::~LegacyDecoder() = default;

std::size_t LegacyDecoder::DecodeSome(std::string_view bytes, bool final, std::string& out) {
  units_.clear();
  const std::size_t used = impl_.DecodeSome(bytes, final, units_, stream_.get());
  AppendUtf8(units_, out);
  return used;
}

void LegacyDecoder::Reset() {
  if (stream_) stream_->Reset();
}

}  // namespace lumvex
