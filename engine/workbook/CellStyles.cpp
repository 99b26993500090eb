/*
 * Reduces a styles part to one DateKind per cell format, so that a style lookup is a plain index
 * into a vector. The constructor reads the XML once: it keeps the number format codes by id, then
 * classifies each xf inside cellXfs as it passes. A code given in the XML wins over the built-in
 * meaning of the same id. Codes are looked up at the moment an xf is met, so the numFmt elements
 * have to come before cellXfs.
 */
#include "engine/workbook/CellStyles.h"

#include <charconv>
#include <map>
#include <string>

#include "engine/workbook/DecimalIndex.h"
#include "engine/workbook/XmlReader.h"

namespace lumvex {

namespace {

using Event = XmlReader::Event;

// An absent or non-numeric attribute gives 0, because from_chars leaves the value alone on
// failure; KindOfBuiltIn(0) is kNone.
std::uint32_t Number(std::optional<std::string_view> text) {
  std::uint32_t value = 0;
  if (text) std::from_chars(text->data(), text->data() + text->size(), value);
  return value;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

}  // namespace

DateKind CellStyles::KindOfBuiltIn(std::uint32_t id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) ||
      id == 57 || id == 58)
    return DateKind::kDate;
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 ||
      id == 56)
    return DateKind::kTime;
  if (id == 22) return DateKind::kDateTime;
  return DateKind::kNone;
}

DateKind CellStyles::KindOfCode(std::string_view code) {
  bool year = false, month = false, day = false, hour = false, second = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = Lower(code[i]);
    if (c == '"') {
      const std::size_t close = code.find('"', i + 1);
      // An unclosed quote or bracket ends the scan; the letters found before it still count.
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '[') {
      const std::size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is shown as it is (or is padding)
    } else if (StartsWithNoCase(code.substr(i), "am/pm")) {
      // With the loop's own increment this passes all five characters, so the m's of the marker
      // are not taken for a month.
      i += 4;
    } else if (StartsWithNoCase(code.substr(i), "a/p")) {
      i += 2;
    } else {
      year |= c == 'y';
      month |= c == 'm';
      day |= c == 'd';
      hour |= c == 'h';
      second |= c == 's';
    }
  }
  // An m beside h or s is minutes; alone it is the month.
  const bool time = hour || second;
  // "mm:ss" sets month and second and is a time only; "d/m h:mm" sets day and hour and is both;
  // "mmm" alone is a date.
  const bool date = year || day || (month && !time);
  if (date && time) return DateKind::kDateTime;
  if (date) return DateKind::kDate;
  if (time) return DateKind::kTime;
  return DateKind::kNone;
}

CellStyles::CellStyles(ByteSource& xml) {
  XmlReader reader(xml);
  std::map<std::uint32_t, std::string> codes;
  bool inCellXfs = false;
  for (Event event; (event = reader.Next()) != Event::kDone;) {
    // Styles also hold xf elements under cellStyleXfs; counting those would shift each index after
    // them.
    if (event == Event::kEnd && reader.NameIs("cellXfs")) inCellXfs = false;
    if (event != Event::kStart) continue;
    if (reader.NameIs("numFmt")) {
      codes[Number(reader.Attribute("numFmtId"))] =
          std::string(reader.Attribute("formatCode").value_or(""));
    } else if (reader.NameIs("cellXfs")) {
      inCellXfs = true;
    } else if (reader.NameIs("xf") && inCellXfs) {
      const std::uint32_t id = Number(reader.Attribute("numFmtId"));
      const auto code = codes.find(id);
      kinds_.push_back(code == codes.end() ? KindOfBuiltIn(id) : KindOfCode(code->second));
    }
  }
}

DateKind CellStyles::KindOf(std::string_view styleIndex) const {
  // A missing or malformed index means style 0, while one past the table gives kNone, as does a
  // table with no styles.
  const std::uint64_t index = ParseDecimalIndex(styleIndex).value_or(0);
  return index < kinds_.size() ? kinds_[index] : DateKind::kNone;
}

}  // namespace lumvex
