/*
 * Runs a whole-file or range scan inside one shared wrapper that puts the file's name into
 * short-read errors. The whole-file scan derives the delimiter from the name, while the range scan
 * takes the form it is given and uses the name for errors alone.
 */
#include "engine/scan/ScanFile.h"

#include "engine/scan/IoError.h"

namespace lumvex {

namespace {

template <typename Scan>
ScanResult NamingShortReads(const std::string& name, Scan scan) {
  try {
    return scan();
  } catch (const IoError& error) {
    if (error.code() == kReadBeyondEndOfFile) throw IoError::ForPath(error.code(), name);
    // Other I/O errors pass on unchanged, and exceptions of other types are not caught here.
    throw;
  }
}

}  // namespace

ScanResult ScanFile(LineScanner& scanner, const std::string& name, InputFile& input,
                    std::int64_t size, const LineScanner::KeepGoing& keepGoing, MatchSink& sink) {
  return NamingShortReads(name, [&] {
    return scanner.Scan(input, size, keepGoing, sink, FileForm::DelimiterForName(name));
  });
}

ScanResult ScanFileRange(LineScanner& scanner, const std::string& name, InputFile& input,
                         std::int64_t size, std::int64_t begin, std::int64_t end,
                         const FileForm& form, const LineScanner::KeepGoing& keepGoing,
                         MatchSink& sink) {
  return NamingShortReads(
      name, [&] { return scanner.ScanRange(input, size, begin, end, form, keepGoing, sink); });
}

}  // namespace lumvex
