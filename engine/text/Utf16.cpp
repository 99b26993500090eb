#include "engine/text/Utf16.h"

#include "engine/text/Utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumvex {

namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Calls emit(code point) for the text of the leading units of `bytes`; returns the bytes used.
// Where a unit is ASCII, block(p) may take the eight units from p at once and answer true.
template <ByteOrder kOrder, class Emit, class Block>
std::size_t Walk(std::string_view bytes, bool final, Emit&& emit, Block&& block) {
  const char* const begin = bytes.data();
  const char* const end = begin + (bytes.size() & ~std::size_t{1});
  const char* p = begin;
  while (p != end) {
    const char16_t unit = Utf16::UnitAt(p, kOrder);
    if (unit != 0 && unit < 0x80 && end - p >= 16 && block(p)) {
      p += 16;
      continue;
    }
    if (unit == 0) {
      emit(U' ');
    } else if (!IsHigh(unit) && !IsLow(unit)) {
      emit(unit);
    } else if (IsHigh(unit) && end - p < 4) {
      if (!final) break;
      emit(Utf16::kReplacement);
    } else if (IsHigh(unit) && IsLow(Utf16::UnitAt(p + 2, kOrder))) {
      emit(0x10000 + ((unit - 0xD800) << 10) + (Utf16::UnitAt(p + 2, kOrder) - 0xDC00));
      p += 2;
    } else {
      emit(Utf16::kReplacement);
    }
    p += 2;
  }
  return static_cast<std::size_t>(p - begin);
}

// Writes the eight units at p to o as eight bytes when all are ASCII other than NUL (record text
// is mostly ASCII fields); false, writing nothing, otherwise.
template <ByteOrder kOrder>
bool AsciiBlock([[maybe_unused]] const char* p, [[maybe_unused]] char* o) {
#if defined(__SSE2__)
  __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if constexpr (kOrder == ByteOrder::kBigEndian) {
    units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
  }
  // Signed lanes: units of 0x8000 and above are negative, so this is 1 <= unit <= 0x7F.
  const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_setzero_si128()),
                                      _mm_cmplt_epi16(units, _mm_set1_epi16(0x80)));
  if (_mm_movemask_epi8(ascii) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(units, units));
  return true;
#else
  return false;
#endif
}

template <ByteOrder kOrder>
std::size_t DecodeIn(std::string_view bytes, bool final, std::u16string& out) {
  // One unit never gives more than one unit, so the room is known up front.
  const std::size_t before = out.size();
  out.resize(before + bytes.size() / 2);
  char16_t* o = out.data() + before;
  const auto noBlocks = [](const char*) { return false; };
  const std::size_t used = Walk<kOrder>(
      bytes, final,
      [&o](char32_t cp) {
        if (cp < 0x10000) {
          *o++ = static_cast<char16_t>(cp);
        } else {
          *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
          *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
      },
      noBlocks);
  out.resize(static_cast<std::size_t>(o - out.data()));
  return used;
}

template <ByteOrder kOrder>
std::size_t ToUtf8In(std::string_view bytes, bool final, std::string& out) {
  // A unit gives at most three bytes (a pair of two units gives four).
  const std::size_t before = out.size();
  out.resize(before + bytes.size() / 2 * 3);
  char* o = out.data() + before;
  const auto ascii = [&o](const char* p) {
    if (!AsciiBlock<kOrder>(p, o)) return false;
    o += 8;
    return true;
  };
  const std::size_t used = Walk<kOrder>(
      bytes, final, [&o](char32_t cp) { o = Utf8::EncodeOne(cp, o); }, ascii);
  out.resize(static_cast<std::size_t>(o - out.data()));
  return used;
}

}  // namespace

std::optional<ByteOrder> Utf16::MarkOrder(std::string_view firstBytes) {
  if (firstBytes.size() < kMarkSize) return std::nullopt;
  if (firstBytes[0] == '\xFF' && firstBytes[1] == '\xFE') return ByteOrder::kLittleEndian;
  if (firstBytes[0] == '\xFE' && firstBytes[1] == '\xFF') return ByteOrder::kBigEndian;
  return std::nullopt;
}

std::string Utf16::Encode(std::u16string_view text, ByteOrder order) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += order == ByteOrder::kLittleEndian ? low : high;
    bytes += order == ByteOrder::kLittleEndian ? high : low;
  }
  return bytes;
}

std::uint16_t Utf16::Stored(char16_t unit, ByteOrder order) {
  const std::string bytes = Encode(std::u16string_view(&unit, 1), order);
  std::uint16_t stored;
  std::memcpy(&stored, bytes.data(), sizeof stored);
  return stored;
}

std::size_t Utf16::DecodeSome(std::string_view bytes, ByteOrder order, bool final,
                              std::u16string& out) {
  return order == ByteOrder::kLittleEndian ? DecodeIn<ByteOrder::kLittleEndian>(bytes, final, out)
                                           : DecodeIn<ByteOrder::kBigEndian>(bytes, final, out);
}

std::size_t Utf16::ToUtf8(std::string_view bytes, ByteOrder order, bool final, std::string& out) {
  return order == ByteOrder::kLittleEndian ? ToUtf8In<ByteOrder::kLittleEndian>(bytes, final, out)
                                           : ToUtf8In<ByteOrder::kBigEndian>(bytes, final, out);
}

}  // namespace lumvex
