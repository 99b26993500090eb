/*
 * Turns the tallies of a finished result, and the choice auto made before it, into sentences for
 * the user. Each text has three forms picked by the reader: the window's Chinese, which names the
 * choices by their labels, then Chinese or English for the command line, which names the option
 * values instead. The window's texts take those labels from ResultEncodingLabel, so a renamed
 * choice changes in the notes too. Nothing is written or logged here: the caller gets strings and
 * decides where they go.
 */
#include "engine/run/ResultEncodingNotes.h"

#include "engine/text/ProgramLanguage.h"

namespace lumvex {

namespace {

// The window is tested before InChinese, here and in the other notes, so that its user is pointed
// to a choice by label and never to a command line option. The count is of lines, not of lost
// characters, and ResultEncodingNotes calls this only for a count above zero.
std::string LossyNote(std::int64_t lines, const std::string& page, NoteReader reader) {
  const std::string count = std::to_string(lines);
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

// What the input that made auto choose UTF-8 is.
std::string ReadingText(InputReading reading, bool chinese) {
  // Only UTF-16 and workbooks have words of their own; the other readings leave the switch and are
  // called UTF-8. For kLegacy that text goes unused when auto keeps each line's own bytes.
  switch (reading) {
    case InputReading::kUtf16:
      return chinese ? "UTF-16 文件" : "UTF-16";
    case InputReading::kWorkbook:
      return chinese ? "Excel 工作簿" : "an Excel workbook";
    case InputReading::kUtf8:
    case InputReading::kLegacy:
      break;
  }
  return chinese ? "UTF-8 文件" : "UTF-8";
}

}  // namespace

std::string AutoEncodingNote(const AutoEncodingChoice& choice, const std::string& causeName,
                             const std::string& legacyName, NoteReader reader) {
  // Any encoding but kOriginal is reported as UTF-8 with the mark. When it is kOriginal,
  // `causeName` and `why` appear in none of the texts, so the caller may pass an empty cause.
  const bool utf8 = choice.encoding != ResultEncoding::kOriginal;
  const std::string why = ReadingText(choice.causeReading, InChinese(reader));
  if (reader == NoteReader::kWindow) {
    const std::string head =
        "结果编码“" + ResultEncodingLabel(ResultEncoding::kAuto, legacyName) + "”：";
    if (!utf8) {
      return head + "所有文件都按旧代码页 " + legacyName + " 读取，结果按“" +
             ResultEncodingLabel(ResultEncoding::kOriginal, legacyName) + "”写出。";
    }
    return head + causeName + " 是 " + why + "，结果写成“" +
           ResultEncodingLabel(ResultEncoding::kUtf8Bom, legacyName) + "”。";
  }
  if (InChinese(reader)) {
    if (!utf8)
      return "注意：--output-encoding auto 按原样写出，因为所有文件都按 " + legacyName + " 读取。";
    return "注意：--output-encoding auto 写出带 BOM 的 UTF-8，因为 " + causeName + " 是 " + why +
           "。";
  }
  if (!utf8) {
    return "note: --output-encoding auto writes each line's own bytes, since every file is read "
           "in " +
           legacyName;
  }
  return "note: --output-encoding auto writes UTF-8 with a byte order mark, since " + causeName +
         " is " + why;
}

std::string ResultEncodingLabel(ResultEncoding encoding, const std::string& legacyName) {
  switch (encoding) {
    case ResultEncoding::kLegacy: {
      // The Windows window names the system's page by its number (936); the log's notes call the
      // same page CP936, and so does the choice.
      const bool number =
          !legacyName.empty() && legacyName.find_first_not_of("0123456789") == std::string::npos;
      // "936" becomes 旧代码页（CP936）, while "GBK" stays 旧代码页（GBK）. An empty name has no non-digit
      // either, hence the separate test that keeps it from getting a bare "CP".
      std::string label = "旧代码页（";
      return label.append(number ? "CP" : "").append(legacyName).append("）");
    }
    case ResultEncoding::kUtf8:
      return "UTF-8";
    case ResultEncoding::kUtf8Bom:
      return "UTF-8（带 BOM）";
    case ResultEncoding::kAuto:
      return "自动";
    case ResultEncoding::kOriginal:
      break;
  }
  return "原样";
}

std::vector<std::string> ResultEncodingNotes(const ResultEncoder::Tally& written,
                                             const std::string& legacyName, NoteReader reader) {
  std::vector<std::string> notes;
  // The three checks are independent, so one result can give several notes, in this order.
  if (written.lossyLines > 0) notes.push_back(LossyNote(written.lossyLines, legacyName, reader));
  if (written.legacyLines && written.utf8Lines) notes.push_back(MixedNote(legacyName, reader));
  // A result of exactly 1048576 lines still fits and gives no note; 1048577 is the first count
  // that does.
  if (written.lines > kExcelRows) notes.push_back(ExcelNote(written.lines, reader));
  return notes;
}

}  // namespace lumvex
