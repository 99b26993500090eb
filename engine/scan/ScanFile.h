#pragma once
// ScanFile: scans one named input with a line scanner. The scanner cannot know the input's name,
// so a short read it reports (the file shrank while it was read) is given the name here, for the
// window, the command line and the workers of a parallel scan alike.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scan/InputFile.h"
#include "engine/scan/LineScanner.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

// As LineScanner::Scan; an IoError for a short read reads "<name>: Read beyond end of file".
ScanResult ScanFile(LineScanner& scanner, const std::string& name, InputFile& input,
                    std::int64_t size, const LineScanner::KeepGoing& keepGoing, MatchSink& sink);

// As LineScanner::ScanRange, naming a short read the same way.
ScanResult ScanFileRange(LineScanner& scanner, const std::string& name, InputFile& input,
                         std::int64_t begin, std::int64_t end,
                         const LineScanner::KeepGoing& keepGoing, MatchSink& sink,
                         std::optional<ByteOrder> utf16 = std::nullopt);

}  // namespace lumvex
