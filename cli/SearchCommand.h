#pragma once
// SearchCommand: searches the files named on the command line in order, handing every matching
// line to one sink; "-" is standard input. A file that cannot be read is reported on standard
// error by name and the others are still searched; a failed write to the sink ends the search.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/StdoutSink.h"
#include "cli/ToolEnvironment.h"
#include "engine/CodePage.h"
#include "engine/LineScanner.h"

namespace lumvex {

class SearchCommand {
 public:
  static constexpr int kMatched = 0;
  static constexpr int kNoMatch = 1;
  static constexpr int kError = 2;
  // Standard input's name in messages.
  static constexpr const char* kStandardInputName = "(standard input)";

  // `keyword` is trimmed and not empty.
  SearchCommand(ToolEnvironment& environment, std::u16string keyword, const CodePage& legacy);

  // Returns the exit status: kError when any file failed or the output did (an error wins),
  // else kMatched when a line matched, else kNoMatch.
  int Run(const std::vector<std::string>& files, StdoutSink& sink);

 private:
  // Throws IoError when the file cannot be read (also for a folder), OutputError from the sink.
  std::int64_t SearchFile(const std::string& path, MatchSink& sink);
  std::int64_t Scan(const std::string& name, InputFile& input, std::int64_t size, MatchSink& sink);
  std::int64_t Scan(const std::string& name, const ToolEnvironment::WholeInput& input,
                    MatchSink& sink);

  ToolEnvironment& environment_;
  Platform& platform_;
  LineScanner scanner_;
};

}  // namespace lumvex
