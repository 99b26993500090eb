#include "engine/text/Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMVEX_X86 1
#endif

namespace lumvex {

namespace {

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
    if (static_cast<std::size_t>(i) >= avail) return kIncomplete;
    const unsigned char c = p[i];
    if (i == 1 ? (c < low || c > high) : !IsContinuation(c)) return kInvalid;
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
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Skips characters of three bytes with a lead of E1..EC or EE..EF (most CJK text), which need no
// range check beyond the continuation bits.
const unsigned char* SkipPlainThreeByte(const unsigned char* p, const unsigned char* end) {
  if constexpr (std::endian::native != std::endian::little) return p;
  while (end - p >= 4) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    if ((word & 0xC0C0F0) != 0x8080E0 || p[0] == 0xE0 || p[0] == 0xED) break;
    p += 3;
  }
  return p;
}

bool IsValidScalar(const unsigned char* p, const unsigned char* end) {
  while (p != end) {
    p += AsciiPrefix(p, end);
    p = SkipPlainThreeByte(p, end);
    if (p == end) break;
    char32_t cp;
    const int length = DecodeOne(p, static_cast<std::size_t>(end - p), cp);
    if (length <= 0) return false;
    p += length;
  }
  return true;
}

#ifdef LUMVEX_X86
// Validation 32 bytes at a time after Keiser and Lemire, "Validating UTF-8 in less than one
// instruction per byte" (2021): each byte pair is classified by three table lookups on nibbles,
// and the lengths of multi-byte characters are checked against the bytes two and three back.
namespace avx2 {

constexpr std::uint8_t kTooShort = 1 << 0;  // a lead not followed by a continuation
constexpr std::uint8_t kTooLong = 1 << 1;   // ASCII followed by a continuation
constexpr std::uint8_t kOverlong3 = 1 << 2;
constexpr std::uint8_t kTooLarge = 1 << 3;
constexpr std::uint8_t kSurrogate = 1 << 4;
constexpr std::uint8_t kOverlong2 = 1 << 5;
constexpr std::uint8_t kTooLarge1000 = 1 << 6;
constexpr std::uint8_t kOverlong4 = 1 << 6;
constexpr std::uint8_t kTwoConts = 1 << 7;
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

#define LUMVEX_TABLE(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p)                          \
  _mm256_setr_epi8(                                                                           \
      static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d), \
      static_cast<char>(e), static_cast<char>(f), static_cast<char>(g), static_cast<char>(h), \
      static_cast<char>(i), static_cast<char>(j), static_cast<char>(k), static_cast<char>(l), \
      static_cast<char>(m), static_cast<char>(n), static_cast<char>(o), static_cast<char>(p), \
      static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d), \
      static_cast<char>(e), static_cast<char>(f), static_cast<char>(g), static_cast<char>(h), \
      static_cast<char>(i), static_cast<char>(j), static_cast<char>(k), static_cast<char>(l), \
      static_cast<char>(m), static_cast<char>(n), static_cast<char>(o), static_cast<char>(p))

__attribute__((target("avx2"))) __m256i HighNibble(__m256i v) {
  return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The bytes of `input` shifted back by N, the gap filled from the end of `previous`.
template <int N>
__attribute__((target("avx2"))) __m256i Back(__m256i input, __m256i previous) {
  return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

__attribute__((target("avx2"))) __m256i BlockErrors(__m256i input, __m256i previous) {
  const __m256i prev1 = Back<1>(input, previous);
  const __m256i byte1High = _mm256_shuffle_epi8(
      LUMVEX_TABLE(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
                   kTwoConts, kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
                   kTooShort | kOverlong3 | kSurrogate,
                   kTooShort | kTooLarge | kTooLarge1000 | kOverlong4),
      HighNibble(prev1));
  const __m256i byte1Low = _mm256_shuffle_epi8(
      LUMVEX_TABLE(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry,
                   kCarry, kCarry | kTooLarge, kCarry | kTooLarge | kTooLarge1000,
                   kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                   kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                   kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                   kCarry | kTooLarge | kTooLarge1000,
                   kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
                   kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000),
      _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)));
  const __m256i byte2High = _mm256_shuffle_epi8(
      LUMVEX_TABLE(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                   kTooShort,
                   kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
                   kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
                   kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
                   kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort,
                   kTooShort, kTooShort),
      HighNibble(input));
  const __m256i special = _mm256_and_si256(_mm256_and_si256(byte1High, byte1Low), byte2High);
  // A continuation is expected where the byte two back starts three bytes or three back four.
  const __m256i third = _mm256_subs_epu8(Back<2>(input, previous), _mm256_set1_epi8(0xE0 - 0x80));
  const __m256i fourth =
      _mm256_subs_epu8(Back<3>(input, previous), _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m256i expected =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(expected, special);
}

#undef LUMVEX_TABLE

__attribute__((target("avx2"))) bool IsValid(const unsigned char* p, const unsigned char* end) {
  __m256i previous = _mm256_setzero_si256();
  __m256i errors = _mm256_setzero_si256();
  for (; end - p >= 32; p += 32) {
    const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    errors = _mm256_or_si256(errors, BlockErrors(input, previous));
    // Most text that is not UTF-8 shows it early; legacy lines are common, so stop there.
    if (!_mm256_testz_si256(errors, errors)) return false;
    previous = input;
  }
  // The rest padded with NUL (ASCII), so a character cut off at the end shows as too short.
  alignas(32) unsigned char last[32] = {};
  std::memcpy(last, p, static_cast<std::size_t>(end - p));
  const __m256i input = _mm256_load_si256(reinterpret_cast<const __m256i*>(last));
  errors = _mm256_or_si256(errors, BlockErrors(input, previous));
  return _mm256_testz_si256(errors, errors) != 0;
}

}  // namespace avx2
#endif

bool HasAvx2() {
#ifdef LUMVEX_X86
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace

bool Utf8::IsAscii(std::string_view bytes) {
  // Eight bytes a step, their high bits gathered: a loop the compiler widens to vectors.
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  std::uint64_t high = 0;
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    high |= word;
  }
  for (; p < end; ++p) high |= static_cast<unsigned char>(*p);
  return (high & 0x8080808080808080ull) == 0;
}

bool Utf8::IsValid(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
#ifdef LUMVEX_X86
  if (HasAvx2()) return avx2::IsValid(p, p + bytes.size());
#endif
  return IsValidScalar(p, p + bytes.size());
}

bool Utf8::IsValidPrefix(std::string_view bytes) {
  // The last character starts at most three bytes from the end; if it is cut off, its bytes so
  // far must be a valid beginning.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const unsigned char c = p[size - back];
    if (IsContinuation(c)) continue;
    char32_t cp;
    if (c >= 0x80 && DecodeOne(p + size - back, back, cp) == kIncomplete) {
      return IsValid(bytes.substr(0, size - back));
    }
    break;
  }
  return IsValid(bytes);
}

bool Utf8::IsValidPortable(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  return IsValidScalar(p, p + bytes.size());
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
    if (length == kIncomplete && !final) break;
    if (length <= 0) {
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
      if (!pair) return std::nullopt;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    char encoded[4];
    bytes.append(encoded, EncodeOne(cp, encoded));
  }
  return bytes;
}

std::string Utf8::Displayable(std::string_view bytes) {
  if (IsValid(bytes)) return std::string(bytes);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  std::string text;
  text.reserve(bytes.size() + 8);
  while (p != end) {
    char32_t cp;
    const int length = DecodeOne(p, static_cast<std::size_t>(end - p), cp);
    if (length > 0) {
      text.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
      p += length;
    } else {
      text += "\xEF\xBF\xBD";  // U+FFFD
      ++p;
    }
  }
  return text;
}

}  // namespace lumvex
