#pragma once
// AutoEncoding: what "auto" writes a run's result in, decided from the inputs' first bytes before
// the first line is written. A result whose files are all read in the legacy code page keeps each
// line's own bytes, exactly as "original" writes them; one file that is UTF-8 or UTF-16 text, or
// a workbook (whose cells are Unicode), makes it UTF-8 with the mark, so that a spreadsheet shows
// every line in one encoding. An input that is not there, cannot be opened or is no text the
// program searches (a PDF, a picture...) gives no lines and so does not count.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/parallel/ScanSource.h"
#include "engine/run/ResultEncoding.h"
#include "engine/scan/FileForm.h"

namespace lumvex {

// How an input's text is read, as auto counts it.
enum class InputReading : unsigned char { kLegacy, kUtf8, kUtf16, kWorkbook };

struct AutoEncodingChoice {
  ResultEncoding encoding = ResultEncoding::kOriginal;  // kOriginal or kUtf8Bom
  // With kUtf8Bom: the first input that is not read in the legacy code page, and how it is read.
  std::optional<std::size_t> cause;
  InputReading causeReading = InputReading::kLegacy;
};

// The reading of the file at `path` whose form is `form`; none for a file that gives no lines.
std::optional<InputReading> InputReadingOf(const FileForm& form, std::string_view path);

// Opens each input of `inputs` in turn and reads its form from its head. Never throws IoError: an
// input that cannot be opened or read is passed over (its search reports it). `keepGoing`, when
// given, is asked before each input (a window processes its events there); false ends the look,
// and the inputs not looked at do not count.
AutoEncodingChoice ChooseAutoEncoding(ScanSource& inputs,
                                      const std::function<bool()>& keepGoing = {});

}  // namespace lumvex
