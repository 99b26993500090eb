/*
 * Picks the way a named file is scanned and puts its name into the errors that come back. ScanFile
 * first looks at the name and head: a workbook goes through WorkbookUnits into the scanner's
 * ScanUnits, other input is cut as bytes with the delimiter its name gives. ScanFileRange does the
 * same for one piece, using a form that the caller has already read, which ReadFileForm supplies.
 * Scanner errors pass through Naming, workbook errors through ScanWorkbook's own handler.
 */
#include "engine/scan/ScanFile.h"

#include <algorithm>
#include <array>

#include "engine/scan/IoError.h"
#include "engine/source/SourceKind.h"
#include "engine/source/UnsearchableFile.h"
#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/WorkbookUnits.h"

namespace lumvex {

namespace {

[[noreturn]] void RefuseNamed(SourceKind::Signature signature, const std::string& name) {
  throw UnsearchableFile(SourceKind::Of(signature, name), name);
}

template <typename Scan>
ScanResult Naming(const std::string& name, Scan scan) {
  try {
    return scan();
  } catch (const UnsearchableFile& error) {
    // The scanner knew the signature; the name tells which of its kinds the file is.
    RefuseNamed(error.Kind().signature, name);
  } catch (const IoError& error) {
    // Other I/O errors go on unchanged.
    if (error.code() == kReadBeyondEndOfFile) throw IoError::ForPath(error.code(), name);
    throw;
  }
}

ScanResult ScanWorkbook(LineScanner& scanner, const std::string& name, InputFile& input,
                        std::int64_t size, const LineScanner::KeepGoing& keepGoing, MatchSink& sink,
                        FoundKeywords* found, bool spareCore) {
  // The units are built inside the try, so a workbook refused on opening is reported like one that
  // fails between rows.
  try {
    WorkbookUnits units(input, size, spareCore);
    return scanner.ScanUnits(units, keepGoing, sink, found);
  } catch (const WorkbookError& error) {
    throw UnsearchableFile(SourceKind::Of(SourceKind::Signature::kZip, name), name,
                           error.Message(Language::kEnglish), error.Message(Language::kChinese));
  }
}

}  // namespace

bool ReadAsWorkbook(const std::string& name, InputFile& input, std::int64_t size) {
  if (!SourceKind::NamedForReader(SourceKind::Reader::kWorkbook, name)) return false;
  // The signatures of zips are four bytes long.
  std::array<char, 4> head{};
  // A file shorter than a signature is asked for what it has: size 2 reads 2 bytes, size 0 none.
  const auto want = static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, head.size()));
  const std::size_t got = input.ReadAt(0, std::span(head).first(want));
  // The kind is judged from the bytes actually read, since the rest of head is zero filling.
  const SourceKind& kind = SourceKind::Of(name, std::string_view(head.data(), got));
  return kind.readable && kind.reader == SourceKind::Reader::kWorkbook;
}

ScanResult ScanFile(LineScanner& scanner, const std::string& name, InputFile& input,
                    std::int64_t size, const LineScanner::KeepGoing& keepGoing, MatchSink& sink,
                    FoundKeywords* found, bool spareCore) {
  if (ReadAsWorkbook(name, input, size)) {
    return ScanWorkbook(scanner, name, input, size, keepGoing, sink, found, spareCore);
  }
  return Naming(name, [&] {
    return scanner.Scan(input, size, keepGoing, sink, SourceKind::ForName(name).delimiter, found);
  });
}

ScanResult ScanFileRange(LineScanner& scanner, const std::string& name, InputFile& input,
                         std::int64_t size, std::int64_t begin, std::int64_t end,
                         const FileForm& form, const LineScanner::KeepGoing& keepGoing,
                         MatchSink& sink, FoundKeywords* found) {
  return Naming(name, [&] {
    return scanner.ScanRange(input, size, begin, end, form, keepGoing, sink, found);
  });
}

FileForm ReadFileForm(const std::string& name, InputFile& input, std::int64_t size) {
  const FileForm form = FileForm::Read(input, size, SourceKind::ForName(name).delimiter);
  // Refused here, before the caller cuts any pieces from the form.
  if (!form.Text()) RefuseNamed(form.signature, name);
  return form;
}

}  // namespace lumvex
