#pragma once
// CellText: one cell's text, gathered piece by piece and written as SpreadsheetML's <t> holds it.
// Excel holds at most 32,767 characters (UTF-16 code units) in a cell and reports a workbook with
// a longer one as damaged: the text is cut there, never inside a character, and the cut is told
// (Cut()) so the user hears of it. Only the bytes that can fall within that limit are kept, so a
// cell costs at most about 96 KiB however long the field.
//
// XML 1.0 cannot hold most control characters, not even as references: they are written as
// Excel writes them, _xHHHH_, which Excel and LibreOffice read back as the character (openpyxl
// shows the escape as it stands), and a '_' that would begin such an escape in the text itself as
// _x005F_, so "_x0041_" stays "_x0041_" rather than becoming "A". A CR is written as &#13;, since
// a parser turns a CR as it stands into LF. Bytes that are no UTF-8 become U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumvex {

class CellText {
 public:
  static constexpr std::size_t kMostUnits = 32767;

  void Append(std::string_view utf8);
  // Turns what was appended into XML; call once per cell, before Xml() and the rest.
  void End();
  void Clear();

  // The escaped text, without the <t> around it.
  const std::string& Xml() const { return xml_; }
  bool Empty() const { return raw_.empty(); }
  // Text past the limit was dropped.
  bool Cut() const { return cut_; }
  // The text begins or ends with white space, which <t> keeps only with xml:space="preserve".
  bool EdgeSpace() const { return edgeSpace_; }

 private:
  // No more bytes than these can fall within kMostUnits: a code unit takes at most 3 of them.
  static constexpr std::size_t kMostBytes = 3 * kMostUnits + 3;

  // Appends one character of valid UTF-8; `rest` is the text from it on.
  void Escape(std::string_view character, std::string_view rest);

  std::string raw_;
  std::string xml_;
  bool cut_ = false;
  bool edgeSpace_ = false;
};

}  // namespace lumvex
