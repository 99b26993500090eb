/*
 * Reads the shared-string table into one block of text and a list of end offsets, each string
 * starting where the one before it ends.
 */
#include "engine/workbook/SharedStrings.h"

#include "engine/workbook/DecimalIndex.h"
#include "engine/workbook/RecordText.h"
#include "engine/workbook/StringItem.h"
#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/XmlReader.h"

namespace lumvex {

SharedStrings::SharedStrings(ByteSource& xml) {
  XmlReader reader(xml);
  for (XmlReader::Event event; (event = reader.Next()) != XmlReader::Event::kDone;) {
    if (event != XmlReader::Event::kStart || !reader.NameIs("si")) continue;
    const std::size_t begin = text_.size();
    ReadStringItem(reader, text_);
    const bool quoted = NeedsRecordQuotes(std::string_view(text_).substr(begin));
    // Pushed for an empty string too, so that indexes keep matching the order of the si elements.
    // The top bit carries the quoting flag.
    ends_.push_back(text_.size() | (quoted ? kQuoted : 0));
  }
}

std::size_t SharedStrings::IndexOf(std::string_view text) const {
  const std::optional<std::uint64_t> n = ParseDecimalIndex(text);
  // At() and NeedsQuotes() do not check their index, so this must: with 3 strings, 2 passes and 3
  // throws.
  if (!n || *n >= ends_.size())
    throw WorkbookError::Damaged("a cell refers to a shared string that is not there",
                                 "单元格引用了不存在的共享字符串");
  return static_cast<std::size_t>(*n);
}

}  // namespace lumvex
