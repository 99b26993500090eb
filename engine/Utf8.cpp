/*
 * Checks UTF-8, decodes it to UTF-16 and encodes UTF-16 back, keeping nothing between calls.
 * Checking and decoding both skip ASCII in bulk and leave the harder characters to one strict
 * decoder, so they agree on what is valid. Decoding appends to the caller's string and returns the
 * bytes used, so a character cut off at a buffer's end can be passed again with the bytes that
 * follow.
 */
#include "engine/Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace lumvex {

namespace {

// Neither value can be a length, so `length <= 0` catches both.
constexpr int kIncomplete = 0;
constexpr int kInvalid = -1;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the character at p when it is complete and valid (its code point in `cp`),
// kIncomplete when the `avail` bytes are a valid start of one, kInvalid otherwise.
int DecodeOne(const unsigned char* p, std::size_t avail, char32_t& cp) {
  const unsigned char lead = p[0];
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  int length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 could only begin overlong forms of ASCII, so they end up invalid, like a stray
  // continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return kInvalid;
  }
  for (int i = 1; i < length; ++i) {
    // Bytes are judged in order, so a wrong byte counts before a missing one: E4 41 is invalid, E4
    // B8 incomplete.
    if (static_cast<std::size_t>(i) >= avail) return kIncomplete;
    const unsigned char c = p[i];
    if (i == 1 ? (c < low || c > high) : !IsContinuation(c)) return kInvalid;
    // Each continuation byte adds six bits: E4 B8 AD gives 4, 0x138, then 0x4E2D.
    cp = (cp << 6) | (c & 0x3F);
  }
  return length;
}

// Bytes at the start of [p, end) that are ASCII, checked a word at a time.
std::size_t AsciiPrefix(const unsigned char* p, const unsigned char* end) {
  const unsigned char* start = p;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ull) break;
    p += 8;
  }
  while (p != end && *p < 0x80) ++p;
  return static_cast<std::size_t>(p - start);
}

void AppendUtf16(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Skips characters of three bytes with a lead of E1..EC or EE..EF (most CJK text), which need no
// range check beyond the continuation bits.
const unsigned char* SkipPlainThreeByte(const unsigned char* p, const unsigned char* end) {
  // The mask below expects the lead byte in the word's lowest bits.
  if constexpr (std::endian::native != std::endian::little) return p;
  // The load reads four bytes though a character has three, so a last character may be left to
  // DecodeOne.
  while (end - p >= 4) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    if ((word & 0xC0C0F0) != 0x8080E0 || p[0] == 0xE0 || p[0] == 0xED) break;
    p += 3;
  }
  return p;
}

}  // namespace

bool Utf8::IsValid(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* end = p + bytes.size();
  while (p != end) {
    p += AsciiPrefix(p, end);
    p = SkipPlainThreeByte(p, end);
    if (p == end) break;
    char32_t cp;
    const int length = DecodeOne(p, static_cast<std::size_t>(end - p), cp);
    // No more bytes can follow here, so an incomplete character fails too.
    if (length <= 0) return false;
    p += length;
  }
  return true;
}

std::size_t Utf8::DecodeSome(std::string_view bytes, bool final, std::u16string& out, bool& valid) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* p = begin;
  const unsigned char* end = p + bytes.size();
  while (p != end) {
    const std::size_t ascii = AsciiPrefix(p, end);
    out.append(p, p + ascii);
    p += ascii;
    if (p == end) break;
    char32_t cp;
    const int length = DecodeOne(p, static_cast<std::size_t>(end - p), cp);
    // Leaves the one to three bytes of the unfinished character out of the returned count.
    if (length == kIncomplete && !final) break;
    if (length <= 0) {
      // `valid` is only ever cleared, so the caller sets it beforehand; `out` keeps what was
      // decoded before the bad byte.
      valid = false;
      return bytes.size();
    }
    AppendUtf16(cp, out);
    p += length;
  }
  return static_cast<std::size_t>(p - begin);
}

std::optional<std::string> Utf8::Encode(std::u16string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      const bool pair =
          cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      // A surrogate without its partner has no UTF-8 form, so the whole text is refused.
      if (!pair) return std::nullopt;
      // Steps past the low half as well: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (cp < 0x80) {
      bytes += static_cast<char>(cp);
    } else if (cp < 0x800) {
      bytes += static_cast<char>(0xC0 | (cp >> 6));
      bytes += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      bytes += static_cast<char>(0xE0 | (cp >> 12));
      bytes += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (cp >> 18));
      bytes += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return bytes;
}

}  // namespace lumvex
