#pragma once
// SequenceDecoder: the operating system's own decoding of one short byte sequence in a legacy
// code page. Where there is no iconv (Windows), a CodePage builds its tables from it, so lines
// decode exactly as the system's conversion would decode them.

#include <string_view>

namespace lumvex {

class SequenceDecoder {
 public:
  virtual ~SequenceDecoder() = default;

  enum class Result {
    kUnit,         // the bytes are one character of one UTF-16 unit, given in `unit`
    kInvalid,      // the bytes are no character
    kIncomplete,   // the bytes begin a longer character (a lead byte on its own)
    kUntabulable,  // anything else: several units, or a character longer than two bytes
  };

  // Decodes `bytes` (one or two bytes) on their own.
  virtual Result Decode(std::string_view bytes, char16_t& unit) const = 0;
};

}  // namespace lumvex
