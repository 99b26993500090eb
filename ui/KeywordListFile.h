#pragma once
// KeywordListFile: a keyword list kept in a file, as the window's list editor loads it: a column
// saved from Excel (CSV, tab-separated text, "Unicode text") or a list typed in Notepad. The
// keywords are the file's first column, one a line, in whichever encoding such files come in.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/run/Platform.h"
#include "engine/text/CodePage.h"
#include "engine/text/KeywordFileSize.h"
#include "engine/text/KeywordFileText.h"

namespace lumvex {

class KeywordListFile {
 public:
  // The most a list file may hold, the command line's -f alike.
  static constexpr std::int64_t kMostBytes = KeywordFileSize::kMostBytes;

  // The first field of each line of `text`, one a line. Fields end at `delimiter`; a field that
  // opens with a quote ends at the next lone quote, "" inside it standing for one quote, as Excel
  // writes a cell holding the delimiter, a quote or a line break.
  static std::u16string FirstColumn(std::u16string_view text, char16_t delimiter);
  // The keywords of the file at `path`, one a line: the first column of a ".csv" file split at
  // commas, of any other file split at tabs, in each reading KeywordFileText gives. Throws IoError
  // when the file cannot be read and std::runtime_error when it is too big.
  static KeywordFileText Read(Platform& platform, const std::string& path, const CodePage& legacy);
};

}  // namespace lumvex
