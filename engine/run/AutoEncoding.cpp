/*
 * Works in one pass over the inputs: each is opened, its form read from its head and turned into a
 * reading, and the first reading that is not legacy settles the choice for the whole run.
 */
#include "engine/run/AutoEncoding.h"

#include "engine/scan/IoError.h"
#include "engine/source/SourceKind.h"

namespace lumvex {

std::optional<InputReading> InputReadingOf(const FileForm& form, std::string_view path) {
  if (!form.Text()) {
    // A form that is not text can still give lines, but only as a workbook.
    if (SourceKind::Of(form.signature, path).reader == SourceKind::Reader::kWorkbook) {
      return InputReading::kWorkbook;
    }
    return std::nullopt;
  }
  if (form.utf16) return InputReading::kUtf16;
  return form.utf8 ? InputReading::kUtf8 : InputReading::kLegacy;
}

namespace {

// The reading of entry `index`; none when it is not there or cannot be opened.
std::optional<InputReading> ReadingOfEntry(ScanSource& inputs, std::size_t index) {
  try {
    const ScanSource::Opened input = inputs.Open(index);
    if (!input.file) return std::nullopt;
    const std::string path = inputs.Path(index);
    const FileForm form =
        FileForm::Read(*input.file, input.size, SourceKind::ForName(path).delimiter);
    return InputReadingOf(form, path);
  } catch (const IoError&) {
    return std::nullopt;
  }
}

}  // namespace

AutoEncodingChoice ChooseAutoEncoding(ScanSource& inputs, const std::function<bool()>& keepGoing) {
  AutoEncodingChoice choice;
  for (std::size_t i = 0; i < inputs.Count(); ++i) {
    if (keepGoing && !keepGoing()) break;
    const std::optional<InputReading> reading = ReadingOfEntry(inputs, i);
    // Inputs without a reading are skipped like legacy ones: with none, kLegacy, kUtf8 the loop
    // returns at i = 2, with cause 2.
    if (!reading || *reading == InputReading::kLegacy) continue;
    choice.encoding = ResultEncoding::kUtf8Bom;
    choice.cause = i;
    choice.causeReading = *reading;
    return choice;
  }
  // Also reached with no inputs or when keepGoing ends the look: kOriginal, no cause.
  return choice;
}

}  // namespace lumvex
