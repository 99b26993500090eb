#include "engine/scan/LineCounter.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace lumvex {

namespace {

// A CR counts, and an LF unless a CR is just before it. Line counting runs over every byte the
// scanner reads, most of which no keyword search looks at twice, so the loop is written for the
// compiler to test a vector of bytes at once: no state carried from byte to byte, and counts kept
// per lane in bytes, added up every 255 rounds before they can overflow (five times as fast as one
// 64-bit count).
inline unsigned char IsBreak(const unsigned char* p) {
  return static_cast<unsigned char>((p[0] == '\r') + ((p[0] == '\n') & (p[-1] != '\r')));
}

std::int64_t ByteBreaks(const unsigned char* p, std::size_t size, bool afterCr) {
  if (size == 0) return 0;
  constexpr std::size_t kLanes = 64;
  std::int64_t breaks = (p[0] == '\r') | ((p[0] == '\n') & !afterCr);
  std::size_t i = 1;
  while (size - i >= kLanes) {
    const std::size_t rounds = std::min<std::size_t>((size - i) / kLanes, 255);
    unsigned char lanes[kLanes] = {};
    for (std::size_t r = 0; r < rounds; ++r, i += kLanes) {
      for (std::size_t k = 0; k < kLanes; ++k) lanes[k] += IsBreak(p + i + k);
    }
    for (const unsigned char lane : lanes) breaks += lane;
  }
  for (; i < size; ++i) breaks += IsBreak(p + i);
  return breaks;
}

// The same for UTF-16 units, taken as 16-bit words (`Swap`: in the other byte order than the
// processor's): a unit is tested with the one before it, so that lanes of units are counted side
// by side as lanes of bytes are.
template <bool Swap>
inline std::uint16_t WordAt(const unsigned char* p) {
  std::uint16_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (Swap) word = static_cast<std::uint16_t>(word << 8 | word >> 8);
  return word;
}

template <bool Swap>
inline unsigned char IsUtf16Break(const unsigned char* p) {
  const std::uint16_t unit = WordAt<Swap>(p);
  const std::uint16_t before = WordAt<Swap>(p - 2);
  return static_cast<unsigned char>((unit == u'\r') + ((unit == u'\n') & (before != u'\r')));
}

template <bool Swap>
std::int64_t Utf16BreaksOf(const unsigned char* p, std::size_t units, bool afterCr) {
  if (units == 0) return 0;
  constexpr std::size_t kLanes = 32;
  const std::uint16_t first = WordAt<Swap>(p);
  std::int64_t breaks = (first == u'\r') | ((first == u'\n') & !afterCr);
  std::size_t i = 1;
  while (units - i >= kLanes) {
    const std::size_t rounds = std::min<std::size_t>((units - i) / kLanes, 255);
    unsigned char lanes[kLanes] = {};
    for (std::size_t r = 0; r < rounds; ++r, i += kLanes) {
      for (std::size_t k = 0; k < kLanes; ++k) lanes[k] += IsUtf16Break<Swap>(p + 2 * (i + k));
    }
    for (const unsigned char lane : lanes) breaks += lane;
  }
  for (; i < units; ++i) breaks += IsUtf16Break<Swap>(p + 2 * i);
  return breaks;
}

std::int64_t Utf16Breaks(const char* p, std::size_t units, ByteOrder order, bool afterCr) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  const bool native =
      (order == ByteOrder::kLittleEndian) == (std::endian::native == std::endian::little);
  return native ? Utf16BreaksOf<false>(bytes, units, afterCr)
                : Utf16BreaksOf<true>(bytes, units, afterCr);
}

}  // namespace

void LineCounter::Start(std::int64_t offset, std::optional<ByteOrder> utf16, bool afterCr) {
  at_ = offset;
  breaks_ = 0;
  afterCr_ = afterCr;
  utf16_ = utf16;
}

void LineCounter::CountTo(const char* data, std::int64_t dataStart, std::int64_t offset) {
  if (offset <= at_) return;
  const char* from = data + (at_ - dataStart);
  auto size = static_cast<std::size_t>(offset - at_);
  if (utf16_) {
    size &= ~std::size_t{1};  // an odd last byte holds no break
    if (size == 0) return;
    breaks_ += Utf16Breaks(from, size / 2, *utf16_, afterCr_);
    afterCr_ = Utf16::UnitAt(from + size - 2, *utf16_) == u'\r';
  } else {
    breaks_ += ByteBreaks(reinterpret_cast<const unsigned char*>(from), size, afterCr_);
    afterCr_ = from[size - 1] == '\r';
  }
  at_ += static_cast<std::int64_t>(size);
}

}  // namespace lumvex
