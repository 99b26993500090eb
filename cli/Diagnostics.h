#pragma once
// Diagnostics: how lumvex-search speaks on standard error, "lumvex-search: <message>".

#include <cstdio>
#include <string_view>

namespace lumvex {

inline void ReportError(std::string_view message) {
  std::fprintf(stderr, "lumvex-search: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace lumvex
