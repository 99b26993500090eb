#pragma once
// ScanFile: scans one named input with a line scanner. The name's SourceKind says how the file is
// cut (records for *.csv and *.tsv, lines otherwise); a file whose first bytes mark it as no text
// is refused as an UnsearchableFile naming it, and a short read the scanner reports (the file
// shrank while it was read) is given the name here, for the window, the command line and the
// workers of a parallel scan alike. A workbook (a zip named .xlsx or .xlsm) is read as records,
// one per row, by the workbook reader; one the reader refuses (damaged, hostile, or protected by
// a password) is an UnsearchableFile naming it with the reader's reason, the rows that matched
// before the fault staying with the sink as for a read that fails part-way.

#include <cstdint>
#include <string>

#include "engine/scan/FileForm.h"
#include "engine/scan/InputFile.h"
#include "engine/scan/LineScanner.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

// True when the file named `name` is read by the workbook reader, not cut as bytes: its name is
// a workbook's and its first bytes are a zip's. Throws IoError when the head cannot be read.
bool ReadAsWorkbook(const std::string& name, InputFile& input, std::int64_t size);

// As LineScanner::Scan, or LineScanner::ScanUnits for a workbook; an IoError for a short read reads
// "<name>: Read beyond end of file". `spareCore`: the run leaves a core idle, on which a
// workbook's parts are inflated beside the reading.
ScanResult ScanFile(LineScanner& scanner, const std::string& name, InputFile& input,
                    std::int64_t size, const LineScanner::KeepGoing& keepGoing, MatchSink& sink,
                    FoundKeywords* found = nullptr, bool spareCore = false);

// As LineScanner::ScanRange, naming a short read the same way.
ScanResult ScanFileRange(LineScanner& scanner, const std::string& name, InputFile& input,
                         std::int64_t size, std::int64_t begin, std::int64_t end,
                         const FileForm& form, const LineScanner::KeepGoing& keepGoing,
                         MatchSink& sink, FoundKeywords* found = nullptr);

// The form of the file named `name`, read from its head, for a file cut into pieces before any
// is scanned. Throws UnsearchableFile naming it when its first bytes mark no text.
FileForm ReadFileForm(const std::string& name, InputFile& input, std::int64_t size);

}  // namespace lumvex
