#include "platform/windows/MultiByteDecoder.h"

#include <windows.h>

namespace lumvex {

SequenceDecoder::Result MultiByteDecoder::Decode(std::string_view bytes, char16_t& unit) const {
  if (bytes.size() == 1 && IsDBCSLeadByteEx(codePage_, static_cast<BYTE>(bytes[0]))) {
    return Result::kIncomplete;
  }
  wchar_t out[4];
  const int units = MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(bytes.size()), out, 4);
  if (units == 1) {
    unit = static_cast<char16_t>(out[0]);
    return Result::kUnit;
  }
  // A pair that does not make one character is no pair: the table then decodes its lead byte
  // as an invalid character and the second byte on its own, as Windows does.
  if (units == 0 || bytes.size() == 2) return Result::kInvalid;
  return Result::kUntabulable;
}

}  // namespace lumvex
