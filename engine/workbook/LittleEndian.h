#pragma once
// Little-endian integers in the bytes of a zip archive, a compound file or a Windows program's
// header. It needs nothing but the bytes, so the engine's source kinds read it too.

#include <cstdint>

namespace lumvex::little_endian {

inline std::uint16_t U16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t U32(const char* p) {
  return static_cast<std::uint32_t>(U16(p)) | (static_cast<std::uint32_t>(U16(p + 2)) << 16);
}

inline std::uint64_t U64(const char* p) {
  return static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
}

}  // namespace lumvex::little_endian
