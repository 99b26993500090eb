#pragma once
// Diagnostics: how lumvex-search speaks on standard error, "lumvex-search: <message>", and shows
// its help on standard output.

#include <string>
#include <string_view>

namespace lumvex {

// Writes UTF-8 text to standard error as this system shows it best: bytes into a file or a pipe,
// but to a Windows console as UTF-16, since a console shows bytes in its own code page (936 on a
// Chinese system) and a Chinese file name or system message in UTF-8 would come out garbled.
void WriteDiagnostic(std::string_view text);
// Writes UTF-8 text to standard output the same way (the help).
void WriteHelp(std::string_view text);

inline void ReportError(std::string_view message) {
  WriteDiagnostic("lumvex-search: " + std::string(message) + "\n");
}

}  // namespace lumvex
