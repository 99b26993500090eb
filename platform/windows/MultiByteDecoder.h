#pragma once
// MultiByteDecoder: Windows' own conversion (MultiByteToWideChar) of one- and two-byte sequences
// of a code page, from which the engine builds that code page's tables.

#include "engine/text/SequenceDecoder.h"

namespace lumvex {

class MultiByteDecoder : public SequenceDecoder {
 public:
  // `codePage` is a Windows code page number whose characters are at most two bytes long.
  explicit MultiByteDecoder(unsigned codePage) : codePage_(codePage) {}

  Result Decode(std::string_view bytes, char16_t& unit) const override;

 private:
  unsigned codePage_;
};

}  // namespace lumvex
