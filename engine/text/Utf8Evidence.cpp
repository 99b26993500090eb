#include "engine/text/Utf8Evidence.h"

namespace lumvex {

bool Utf8Evidence::Enough(std::string_view valid) {
  // In valid UTF-8 the characters beyond ASCII are counted by their first bytes, 0xC0 and above.
  std::size_t characters = 0;
  for (const char c : valid) {
    if (static_cast<unsigned char>(c) >= 0xC0 && ++characters == kCharacters) return true;
  }
  return false;
}

}  // namespace lumvex
