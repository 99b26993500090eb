#include "engine/workbook/SharedStrings.h"

#include "engine/workbook/DecimalIndex.h"
#include "engine/workbook/StringItem.h"
#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/XmlReader.h"

namespace lumvex {

SharedStrings::SharedStrings(ByteSource& xml) {
  XmlReader reader(xml);
  for (XmlReader::Event event; (event = reader.Next()) != XmlReader::Event::kDone;) {
    if (event != XmlReader::Event::kStart || !reader.NameIs("si")) continue;
    ReadStringItem(reader, text_);
    ends_.push_back(text_.size());
  }
}

std::string_view SharedStrings::At(std::string_view index) const {
  const std::optional<std::uint64_t> n = ParseDecimalIndex(index);
  if (!n || *n >= ends_.size())
    throw WorkbookError::Damaged("a cell refers to a shared string that is not there",
                                 "单元格引用了不存在的共享字符串");
  const std::size_t begin = *n == 0 ? 0 : ends_[*n - 1];
  return std::string_view(text_).substr(begin, ends_[*n] - begin);
}

}  // namespace lumvex
