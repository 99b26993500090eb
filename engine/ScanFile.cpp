/*
 * Scans one input and replaces the error of a read past the end with one that carries the file's
 * name; other errors pass unchanged.
 */
#include "engine/ScanFile.h"

#include "engine/IoError.h"

namespace lumvex {

ScanResult ScanFile(LineScanner& scanner, const std::string& name, InputFile& input,
                    std::int64_t size, const LineScanner::KeepGoing& keepGoing, MatchSink& sink) {
  try {
    return scanner.Scan(input, size, keepGoing, sink);
  } catch (const IoError& error) {
    if (error.code() == kReadBeyondEndOfFile) throw IoError::ForPath(error.code(), name);
    throw;
  }
}

}  // namespace lumvex
