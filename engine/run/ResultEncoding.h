#pragma once
// ResultEncoding: the encoding a result is written in. By default each line keeps its own bytes;
// a user whose files differ in encoding can have every line converted into one, the legacy code
// page (what Notepad calls ANSI) or UTF-8, with or without the UTF-8 mark that tells Excel and
// Notepad what the file holds.

#include <optional>
#include <string_view>

namespace lumvex {

enum class ResultEncoding : unsigned char { kOriginal, kLegacy, kUtf8, kUtf8Bom };

// The name of each choice on the command line and in the saved settings.
constexpr std::string_view ResultEncodingName(ResultEncoding encoding) {
  switch (encoding) {
    case ResultEncoding::kLegacy:
      return "legacy";
    case ResultEncoding::kUtf8:
      return "utf-8";
    case ResultEncoding::kUtf8Bom:
      return "utf-8-bom";
    case ResultEncoding::kOriginal:
      break;
  }
  return "original";
}

// The choice a name stands for (exactly as ResultEncodingName writes it); none for another name.
constexpr std::optional<ResultEncoding> ResultEncodingNamed(std::string_view name) {
  for (const ResultEncoding encoding : {ResultEncoding::kOriginal, ResultEncoding::kLegacy,
                                        ResultEncoding::kUtf8, ResultEncoding::kUtf8Bom}) {
    if (ResultEncodingName(encoding) == name) return encoding;
  }
  return std::nullopt;
}

}  // namespace lumvex
