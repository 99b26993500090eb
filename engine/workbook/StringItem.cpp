#include "engine/workbook/StringItem.h"

#include "engine/text/Utf8.h"
#include "engine/workbook/PlainTag.h"
#include "engine/workbook/WorkbookError.h"

namespace lumvex {

namespace {

using Event = XmlReader::Event;

[[noreturn]] void EndsInside() {
  throw WorkbookError::Damaged("the XML ends inside a string", "XML 在字符串中结束");
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A <t>'s text, appended to `out` from `start`, made what Excel shows.
void FinishT(bool preserve, std::size_t start, std::string& out) {
  if (!preserve) {
    std::size_t first = start;
    while (first < out.size() && IsXmlSpace(out[first])) ++first;
    out.erase(start, first - start);
    while (out.size() > start && IsXmlSpace(out.back())) out.pop_back();
  }
  if (out.find('_', start) == std::string::npos) return;
  const std::string escaped = out.substr(start);
  out.resize(start);
  AppendUnescaped(escaped, out);
}

// Appends the text of the <t> whose start tag the reader has just given.
void ReadT(XmlReader& xml, std::string& out) {
  const bool preserve = xml.Attribute("space") == "preserve";
  const std::size_t start = out.size();
  xml.AppendElementText(out);
  FinishT(preserve, start, out);
}

// Enough for a plain <t> of a name or an address whole, and for a run's properties.
constexpr std::size_t kPlainBytes = 1024;

// Reads a <t> of plain text (nothing in it to decode, no child) at the front of the input, or a
// run's properties of plain empty elements, without the general reader; false, having read
// nothing, for anything else.
bool ReadPlain(XmlReader& xml, PlainTag& tag, std::string& out) {
  const std::string_view bytes = xml.Buffered(kPlainBytes);
  if (bytes.size() < 4 || bytes[0] != '<') return false;
  if (bytes[1] == 'r') {
    const std::size_t length = tag.ReadEmptyChildren(bytes, "rPr");
    if (length != 0) xml.Skip(length);
    return length != 0;
  }
  std::size_t at = tag.Read(bytes, "t", {"space"});
  if (at == 0 || tag.Empty()) return false;
  const char* text = bytes.data() + at;
  const char* stop = xml.markup().Find(text, bytes.data() + bytes.size());
  if (stop == bytes.data() + bytes.size() || *stop != '<') return false;
  const auto length = static_cast<std::size_t>(stop - text);
  if (!BeginsWith(bytes.substr(at + length), "</t>")) return false;
  const bool preserve = tag.Value(0) == "preserve";
  const std::size_t start = out.size();
  out.append(text, length);
  FinishT(preserve, start, out);
  xml.Skip(at + length + 4);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 unit of an escape "_xHHHH_" at the front of `text`, or -1.
int EscapedUnit(std::string_view text) {
  if (text.size() < 7 || text[0] != '_' || (text[1] != 'x' && text[1] != 'X') || text[6] != '_')
    return -1;
  int unit = 0;
  for (int i = 2; i < 6; ++i) {
    const int v = HexValue(text[i]);
    if (v < 0) return -1;
    unit = unit * 16 + v;
  }
  return unit;
}

// Reads the children of a string item (inRun false) or of one of its runs.
void ReadChildren(XmlReader& xml, std::string& out, bool inRun) {
  PlainTag tag;
  for (;;) {
    if (ReadPlain(xml, tag, out)) continue;
    const Event event = xml.Next();
    if (event == Event::kDone) EndsInside();
    if (event == Event::kEnd) return;  // the item's own end: its children's are read below
    if (event != Event::kStart) continue;
    if (xml.NameIs("t")) {
      ReadT(xml, out);
    } else if (xml.NameIs("r") && !inRun) {
      ReadChildren(xml, out, true);  // a run: its <t>, beside its properties
    } else {
      xml.SkipElement();  // run properties, phonetic guides and their properties
    }
  }
}

}  // namespace

void ReadStringItem(XmlReader& xml, std::string& out) { ReadChildren(xml, out, false); }

void AppendUnescaped(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t mark = text.find('_', i);
    if (mark == std::string_view::npos) {
      out.append(text.substr(i));
      return;
    }
    out.append(text.substr(i, mark - i));
    int unit = EscapedUnit(text.substr(mark));
    if (unit < 0) {
      out += '_';
      i = mark + 1;
      continue;
    }
    i = mark + 7;
    char32_t cp = static_cast<char32_t>(unit);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int low = EscapedUnit(text.substr(i));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + static_cast<char32_t>(low - 0xDC00);
        i += 7;
      }
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    char bytes[4];
    out.append(bytes, Utf8::EncodeOne(cp, bytes));
  }
}

}  // namespace lumvex
