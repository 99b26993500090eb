/*
 * Passes text unchanged to standard error or standard output and flushes at once, so nothing
 * waits.
 */
#include <cstdio>

#include "cli/Diagnostics.h"

namespace lumvex {

void WriteDiagnostic(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void WriteHelp(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace lumvex
