#include "engine/scan/ScanFile.h"

#include "engine/scan/IoError.h"

namespace lumvex {

ScanResult ScanFile(LineScanner& scanner, const std::string& name, InputFile& input,
                    std::int64_t size, const LineScanner::KeepGoing& keepGoing, MatchSink& sink) {
  return ScanFileRange(scanner, name, input, 0, size, keepGoing, sink);
}

ScanResult ScanFileRange(LineScanner& scanner, const std::string& name, InputFile& input,
                         std::int64_t begin, std::int64_t end,
                         const LineScanner::KeepGoing& keepGoing, MatchSink& sink,
                         std::optional<ByteOrder> utf16) {
  try {
    return scanner.ScanRange(input, begin, end, keepGoing, sink, utf16);
  } catch (const IoError& error) {
    if (error.code() == kReadBeyondEndOfFile) throw IoError::ForPath(error.code(), name);
    throw;
  }
}

}  // namespace lumvex
