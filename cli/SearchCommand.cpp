#include "cli/SearchCommand.h"

#include <cerrno>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/Diagnostics.h"
#include "cli/OutputError.h"
#include "engine/IoError.h"
#include "engine/ScanFile.h"

namespace lumvex {

SearchCommand::SearchCommand(ToolEnvironment& environment, std::u16string keyword,
                             const CodePage& legacy)
    : environment_(environment),
      platform_(environment.Files()),
      scanner_(std::move(keyword), legacy) {}

int SearchCommand::Run(const std::vector<std::string>& files, StdoutSink& sink) {
  bool failed = false;
  std::int64_t total = 0;
  try {
    for (const std::string& path : files) {
      try {
        total += SearchFile(path, sink);
      } catch (const OutputError&) {
        throw;
      } catch (const IoError& e) {
        ReportError(e.what());
        failed = true;
      }
    }
    sink.Close();
  } catch (const OutputError& e) {
    // Like any filter, stop without a word when the reader has gone away (`| head`).
    if (!e.BrokenPipe()) ReportError(e.what());
    return kError;
  }
  if (failed) return kError;
  return total > 0 ? kMatched : kNoMatch;
}

std::int64_t SearchCommand::SearchFile(const std::string& path, MatchSink& sink) {
  if (path == CommandLine::kStandardInput) {
    return Scan(kStandardInputName, environment_.StandardInput(kStandardInputName), sink);
  }
  if (!platform_.FileExists(path)) {
    // Opening tells why (missing, no permission); a folder opens and is reported as one.
    platform_.OpenForReading(path);
    throw IoError::ForPath(EISDIR, path);
  }
  const std::int64_t size = platform_.FileSize(path);
  if (size == 0) {
    // A FIFO, a device or a /proc file: its directory entry does not know its size, so it is read
    // to its end (an empty file costs one read).
    return Scan(path, environment_.ReadToEnd(path), sink);
  }
  const std::unique_ptr<InputFile> input = platform_.OpenForReading(path);
  return Scan(path, *input, size, sink);
}

std::int64_t SearchCommand::Scan(const std::string& name, InputFile& input, std::int64_t size,
                                 MatchSink& sink) {
  // Nothing can ask a command-line search to stop half-way but a signal, which ends the process.
  const auto keepGoing = [](std::int64_t) { return true; };
  return ScanFile(scanner_, name, input, size, keepGoing, sink).matches;
}

std::int64_t SearchCommand::Scan(const std::string& name, const ToolEnvironment::WholeInput& input,
                                 MatchSink& sink) {
  return Scan(name, *input.file, input.size, sink);
}

}  // namespace lumvex
