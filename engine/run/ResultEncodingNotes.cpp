/*
 * Turns the tally of a finished run into messages for the user. ResultEncodingNotes decides from
 * the counts and flags which notes apply, and one helper for each note words it for the reader.
 * Window texts name the remedy by the label of the window's choice, taken from ResultEncodingLabel
 * so that both agree; command-line texts name the option to pass.
 */
#include "engine/run/ResultEncodingNotes.h"

#include "engine/text/ProgramLanguage.h"

namespace lumvex {

namespace {

std::string LossyNote(std::int64_t lines, const std::string& page, NoteReader reader) {
  const std::string count = std::to_string(lines);
  // The window is tested before InChinese, which is true for it as well: the other way round, its
  // log would advise a command-line option.
  if (reader == NoteReader::kWindow) {
    return "注意：有 " + count + " 行含有旧代码页 " + page +
           " 无法表示的字符，这些字符在结果中写成了“?”。结果编码选“" +
           ResultEncodingLabel(ResultEncoding::kUtf8Bom, page) + "”可保留它们。";
  }
  if (InChinese(reader)) {
    return "注意：有 " + count + " 行含有 " + page +
           " 无法表示的字符，输出中写成了“?”；用 --output-encoding utf-8（或 "
           "utf-8-bom）可保留它们。";
  }
  // The verb follows the count: "1 line holds", "2 lines hold".
  return "note: " + count + (lines == 1 ? " line holds" : " lines hold") + " characters " + page +
         " cannot store, written as '?'; --output-encoding utf-8 (or utf-8-bom) keeps them";
}

std::string MixedNote(const std::string& page, NoteReader reader) {
  if (reader == NoteReader::kWindow) {
    return "注意：结果中既有旧代码页 " + page +
           " 的行，也有 UTF-8 的行，记事本和 Excel 会把其中一种显示成乱码。结果编码选“" +
           ResultEncodingLabel(ResultEncoding::kLegacy, page) + "”或“" +
           ResultEncodingLabel(ResultEncoding::kUtf8Bom, page) + "”，结果就只用一种编码。";
  }
  if (InChinese(reader)) {
    return "注意：输出中既有 " + page +
           " 的行，也有 UTF-8 的行，记事本和 Excel 会把其中一种显示成乱码；用 --output-encoding "
           "legacy、utf-8 或 utf-8-bom，输出就只用一种编码。";
  }
  return "note: the output mixes lines in " + page +
         " and in UTF-8, one of which Notepad and Excel show garbled; --output-encoding legacy, "
         "utf-8 or utf-8-bom writes them all in one encoding";
}

std::string ExcelNote(std::int64_t lines, NoteReader reader) {
  const std::string count = std::to_string(lines);
  if (reader == NoteReader::kWindow) {
    return "注意：结果有 " + count + " 行，Excel 只显示前 1048576 行。";
  }
  if (InChinese(reader)) return "注意：输出有 " + count + " 行，Excel 只显示前 1048576 行。";
  return "note: the output has " + count + " lines; Excel shows only the first 1048576 rows";
}

}  // namespace

std::string ResultEncodingLabel(ResultEncoding encoding, const std::string& legacyName) {
  switch (encoding) {
    case ResultEncoding::kLegacy: {
      // The Windows window names the system's page by its number (936); the log's notes call the
      // same page CP936, and so does the choice.
      const bool number =
          !legacyName.empty() && legacyName.find_first_not_of("0123456789") == std::string::npos;
      std::string label = "旧代码页（";
      return label.append(number ? "CP" : "").append(legacyName).append("）");
    }
    case ResultEncoding::kUtf8:
      return "UTF-8";
    case ResultEncoding::kUtf8Bom:
      return "UTF-8（带 BOM）";
    case ResultEncoding::kOriginal:
      break;
  }
  return "原样";
}

std::vector<std::string> ResultEncodingNotes(const ResultEncoder::Tally& written,
                                             const std::string& legacyName, NoteReader reader) {
  std::vector<std::string> notes;
  if (written.lossyLines > 0) notes.push_back(LossyNote(written.lossyLines, legacyName, reader));
  // Both flags are set only when lines keep their bytes, and lossy lines arise only in conversion
  // to the legacy page, so this note and the one above never come together.
  if (written.legacyLines && written.utf8Lines) notes.push_back(MixedNote(legacyName, reader));
  // Exactly 1048576 lines still fit and give no note; 1048577 do. Lines an earlier run left in the
  // same file are not in this count.
  if (written.lines > kExcelRows) notes.push_back(ExcelNote(written.lines, reader));
  return notes;
}

}  // namespace lumvex
