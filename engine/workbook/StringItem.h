#pragma once
// StringItem: the text of a SpreadsheetML string: a shared string's <si> or an inline string's
// <is>. Its text is that of its <t> elements, the rich-text runs' joined and the phonetic guides
// (<rPh>) left out. A <t> without xml:space="preserve" loses its leading and trailing white
// space, as Excel reads it. OOXML writes the characters XML cannot hold as _xHHHH_ (the UTF-16
// unit HHHH; _x005F_ is the underscore that keeps a literal "_x0041_" from being read so).

#include <string>
#include <string_view>

#include "engine/workbook/XmlReader.h"

namespace lumvex {

// Appends the item's text to `out`. The reader has just given the item's start tag; it is left
// after the item's end tag.
void ReadStringItem(XmlReader& xml, std::string& out);

// Appends `text` with its _xHHHH_ escapes turned into their characters.
void AppendUnescaped(std::string_view text, std::string& out);

}  // namespace lumvex
