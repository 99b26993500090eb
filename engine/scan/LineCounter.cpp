#include "engine/scan/LineCounter.h"

#include <algorithm>
#include <cstddef>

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

// The same for UTF-16 units, `Low` the offset of a unit's low byte (0 little-endian, 1 big-endian):
// a unit is tested from its two bytes and the two before it, so that lanes of units are counted
// side by side as lanes of bytes are.
template <int Low>
inline unsigned char IsUtf16Break(const unsigned char* p) {
  constexpr int kHigh = 1 - Low;
  const bool cr = (p[Low] == '\r') & (p[kHigh] == 0);
  const bool lf = (p[Low] == '\n') & (p[kHigh] == 0);
  const bool crBefore = (p[Low - 2] == '\r') & (p[kHigh - 2] == 0);
  return static_cast<unsigned char>(cr + (lf & !crBefore));
}

template <int Low>
std::int64_t Utf16BreaksOf(const unsigned char* p, std::size_t units, bool afterCr) {
  if (units == 0) return 0;
  constexpr std::size_t kLanes = 32;
  const bool cr = (p[Low] == '\r') & (p[1 - Low] == 0);
  const bool lf = (p[Low] == '\n') & (p[1 - Low] == 0);
  std::int64_t breaks = cr | (lf & !afterCr);
  std::size_t i = 1;
  while (units - i >= kLanes) {
    const std::size_t rounds = std::min<std::size_t>((units - i) / kLanes, 255);
    unsigned char lanes[kLanes] = {};
    for (std::size_t r = 0; r < rounds; ++r, i += kLanes) {
      for (std::size_t k = 0; k < kLanes; ++k) lanes[k] += IsUtf16Break<Low>(p + 2 * (i + k));
    }
    for (const unsigned char lane : lanes) breaks += lane;
  }
  for (; i < units; ++i) breaks += IsUtf16Break<Low>(p + 2 * i);
  return breaks;
}

std::int64_t Utf16Breaks(const char* p, std::size_t units, ByteOrder order, bool afterCr) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  return order == ByteOrder::kLittleEndian ? Utf16BreaksOf<0>(bytes, units, afterCr)
                                           : Utf16BreaksOf<1>(bytes, units, afterCr);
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
