#pragma once
// Repeat: a piece of text laid end to end, for the long lines and heads the tests build.

#include <cstddef>
#include <string>

namespace lumvex::test {

inline std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace lumvex::test
