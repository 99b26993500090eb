#pragma once
// KeywordListFile: a keyword list kept in a file, as the window's list editor loads it: a column
// saved from Excel (a workbook, CSV, tab-separated text, "Unicode text") or a list typed in
// Notepad. The keywords are the file's first column, one a line, in whichever encoding such files
// come in, read as KeywordListText reads them; a text file that is neither .csv nor .tsv is split
// at tabs, as Excel saves "Unicode text".

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/run/Platform.h"
#include "engine/source/KeywordListText.h"
#include "engine/text/CodePage.h"
#include "engine/text/KeywordFileSize.h"
#include "engine/text/KeywordFileText.h"

namespace lumvex {

class KeywordListFile {
 public:
  // The most a list file may hold, the command line's -f alike.
  static constexpr std::int64_t kMostBytes = KeywordFileSize::kMostBytes;

  // The keywords of the file at `path`, one a line, with or without its title row. Throws IoError
  // when the file cannot be read or is no list (UnsearchableFile) and std::runtime_error when it
  // is too big.
  static KeywordListText Read(Platform& platform, const std::string& path, const CodePage& legacy,
                              ListHeader header = ListHeader::kSkip);
};

}  // namespace lumvex
