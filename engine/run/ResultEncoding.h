#pragma once
// ResultEncoding: the encoding a result is written in. By default each line keeps its own bytes;
// a user whose files differ in encoding can have every line converted into one, the legacy code
// page (what Notepad calls ANSI) or UTF-8, with or without the UTF-8 mark that tells Excel and
// Notepad what the file holds. Auto is the choice made for the user before a run writes its first
// line: each line's own bytes when every file is read in the legacy code page, else UTF-8 with the
// mark (see AutoEncoding); no line is ever written in "auto" itself.

#include <optional>
#include <string_view>

namespace lumvex {

enum class ResultEncoding : unsigned char { kOriginal, kLegacy, kUtf8, kUtf8Bom, kAuto };

// The name of each choice on the command line and in the saved settings.
constexpr std::string_view ResultEncodingName(ResultEncoding encoding) {
  switch (encoding) {
    case ResultEncoding::kLegacy:
      return "legacy";
    case ResultEncoding::kUtf8:
      return "utf-8";
    case ResultEncoding::kUtf8Bom:
      return "utf-8-bom";
    case ResultEncoding::kAuto:
      return "auto";
    case ResultEncoding::kOriginal:
      break;
  }
  return "original";
}

// The choice a name stands for (exactly as ResultEncodingName writes it); none for another name.
constexpr std::optional<ResultEncoding> ResultEncodingNamed(std::string_view name) {
  for (const ResultEncoding encoding :
       {ResultEncoding::kOriginal, ResultEncoding::kLegacy, ResultEncoding::kUtf8,
        ResultEncoding::kUtf8Bom, ResultEncoding::kAuto}) {
    if (ResultEncodingName(encoding) == name) return encoding;
  }
  return std::nullopt;
}

}  // namespace lumvex
