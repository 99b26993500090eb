#include "engine/find/ByteFinder.h"

#include <cstdint>

#include "engine/find/UnitLoops.h"

namespace lumvex {

namespace {

constexpr auto kCr = static_cast<std::uint8_t>('\r');
constexpr auto kLf = static_cast<std::uint8_t>('\n');

}  // namespace

const char* ByteFinder::FindLineEnd(const char* first, const char* last) const {
  return unit_loops::FindEither(level_, first, last, kCr, kLf);
}

const char* ByteFinder::FindLineStart(const char* first, const char* last) const {
  return unit_loops::FindLastEither(level_, first, last, kCr, kLf);
}

std::int64_t ByteFinder::CountLineBreaks(const char* first, const char* last, bool afterCr) const {
  return unit_loops::CountBreaks(level_, first, last, kCr, kLf, afterCr);
}

const char* ByteFinder::Find(const char* first, const char* last, char byte) const {
  // Not memchr, which some C runtimes (Wine's msvcrt) run a byte at a time.
  return unit_loops::Find(level_, first, last, static_cast<std::uint8_t>(byte));
}

void ByteFinder::ReplaceNul(char* first, char* last) const {
  // NUL is rare in text: the search for it does nearly all the work.
  unit_loops::ReplaceAll(level_, first, last, std::uint8_t{0}, static_cast<std::uint8_t>(' '));
}

}  // namespace lumvex
