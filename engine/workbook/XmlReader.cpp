#include "engine/workbook/XmlReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "engine/text/Utf8.h"
#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/WorkbookLimits.h"

namespace lumvex {

namespace {

constexpr std::size_t npos = std::string_view::npos;

[[noreturn]] void Refuse(std::string_view english, std::string_view chinese) {
  throw WorkbookError::Damaged(english, chinese);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Byte classes for the loops over tags: one table look-up instead of several comparisons.
enum : std::uint8_t { kSpace = 1, kNameEnd = 2, kSpecial = 4 };

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (unsigned char c : {' ', '\t', '\n', '\r'}) classes[c] = kSpace | kNameEnd;
  classes['/'] = classes['>'] = classes['='] = kNameEnd;
  classes['&'] = kSpecial;
  classes['\r'] |= kSpecial;
  return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

inline std::uint8_t ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == npos ? name : name.substr(colon + 1);
}

void AppendUtf8(char32_t c, std::string& out) {
  char bytes[4];
  out.append(bytes, Utf8::EncodeOne(c, bytes));
}

// The character of a reference's body ("#65", "#x41"), or of a predefined entity's name.
char32_t Reference(std::string_view body) {
  if (body == "lt") return '<';
  if (body == "gt") return '>';
  if (body == "amp") return '&';
  if (body == "quot") return '"';
  if (body == "apos") return '\'';
  if (body.size() < 2 || body[0] != '#')
    Refuse("the XML refers to an undeclared entity", "XML 引用了未声明的实体");
  const bool hex = body[1] == 'x';
  std::string_view digits = body.substr(hex ? 2 : 1);
  char32_t value = 0;
  if (digits.empty() || digits.size() > 8) Refuse("bad character reference", "XML 字符引用有误");
  for (char d : digits) {
    int v = d >= '0' && d <= '9' ? d - '0' : -1;
    if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
    if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
    if (v < 0) Refuse("bad character reference", "XML 字符引用有误");
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
  }
  const bool allowed = value == 0x9 || value == 0xA || value == 0xD ||
                       (value >= 0x20 && value <= 0xD7FF) || (value >= 0xE000 && value <= 0xFFFD) ||
                       (value >= 0x10000 && value <= 0x10FFFF);
  if (!allowed) Refuse("bad character reference", "XML 字符引用有误");
  return value;
}

}  // namespace

XmlReader::XmlReader(ByteSource& source, SimdLevel level, std::size_t bufferSize)
    : source_(source), markup_(level), buffer_(std::max<std::size_t>(bufferSize, 16)) {}

std::string_view XmlReader::Buffered(std::size_t want) {
  if (pendingEnd_) return {};
  if (end_ - pos_ < want && !eof_ && (pos_ > 0 || end_ < buffer_.size())) {
    // Fill() only grows a full buffer: here the read goes into the room there is.
    Fill();
  }
  return std::string_view(buffer_.data() + pos_, end_ - pos_);
}

bool XmlReader::Fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buffer_.size()) {
    if (buffer_.size() >= workbook_limits::kMaxXmlToken)
      Refuse("an XML token is too long", "XML 记号过长");
    buffer_.resize(buffer_.size() * 2);
  }
  const std::size_t got = source_.Read(std::span(buffer_).subspan(end_));
  if (got == 0) {
    eof_ = true;
    return false;
  }
  end_ += got;
  return true;
}

std::size_t XmlReader::Find(char c, std::size_t from) {
  for (;;) {
    const char* begin = buffer_.data() + pos_;
    if (pos_ + from < end_) {
      const void* hit = std::memchr(begin + from, c, end_ - pos_ - from);
      if (hit != nullptr) return static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
      from = end_ - pos_;
    }
    if (!Fill()) return npos;
  }
}

std::size_t XmlReader::Find(std::string_view needle, std::size_t from) {
  for (;;) {
    const std::size_t at = Find(needle[0], from);
    if (at == npos) return npos;
    while (end_ - pos_ < at + needle.size())
      if (!Fill()) return npos;
    if (std::string_view(buffer_.data() + pos_ + at, needle.size()) == needle) return at;
    from = at + 1;
  }
}

bool XmlReader::StartsWith(std::string_view prefix) {
  while (end_ - pos_ < prefix.size())
    if (!Fill()) return false;
  return std::string_view(buffer_.data() + pos_, prefix.size()) == prefix;
}

XmlReader::Event XmlReader::Next() {
  if (pendingEnd_) {
    pendingEnd_ = false;
    return Event::kEnd;
  }
  decodedUsed_ = 0;
  for (;;) {
    if (pos_ == end_ && !Fill()) return Event::kDone;
    if (buffer_[pos_] != '<') return ReadText();
    if (end_ - pos_ < 2 && !Fill()) Refuse("the XML ends inside a tag", "XML 在标记中结束");
    const char second = buffer_[pos_ + 1];
    if (second == '/') return ReadEndTag();
    if (second != '?' && second != '!') return ReadStartTag();
    // Comments and processing instructions (the XML declaration among them) are stepped over.
    if (second == '?') {
      SkipPast("?>");
    } else if (StartsWith("<!--")) {
      SkipPast("-->");
    } else if (StartsWith("<![CDATA[")) {
      return ReadCdata();
    } else {
      Refuse("the XML declares a document type (DTD)", "XML 含有文档类型定义（DTD）");
    }
  }
}

XmlReader::Event XmlReader::ReadText() {
  std::size_t i = pos_;
  bool special = false;  // a reference or a CR to decode
  for (;;) {
    const char* data = buffer_.data();
    const char* hit = markup_.Find(data + i, data + end_);
    i = static_cast<std::size_t>(hit - data);
    if (i < end_ && *hit == '<') break;
    if (i < end_) {
      special = true;  // `&` or CR: decoded below, once the run's end is found
      ++i;
      continue;
    }
    // A refill moves the unread bytes to the buffer's front, at the end of the input too.
    const std::size_t scanned = i - pos_;
    const bool more = Fill();
    i = pos_ + scanned;
    if (!more) break;
  }
  const std::string_view raw(buffer_.data() + pos_, i - pos_);
  text_ = special ? Decode(raw, textScratch_) : raw;
  pos_ = i;
  return Event::kText;
}

void XmlReader::SkipPast(std::string_view terminator) {
  const std::size_t at = Find(terminator, 1);
  if (at == npos) Refuse("the XML ends inside markup", "XML 在标记中结束");
  pos_ += at + terminator.size();
}

XmlReader::Event XmlReader::ReadCdata() {
  constexpr std::string_view kOpen = "<![CDATA[";
  const std::size_t at = Find("]]>", kOpen.size());
  if (at == npos) Refuse("the XML ends inside CDATA", "XML 在 CDATA 中结束");
  const std::string_view raw(buffer_.data() + pos_ + kOpen.size(), at - kOpen.size());
  // A CDATA section holds no references: only its line ends change.
  if (raw.find('\r') == npos) {
    text_ = raw;
  } else {
    textScratch_.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\r') {
        textScratch_ += raw[i];
        continue;
      }
      textScratch_ += '\n';
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    }
    text_ = textScratch_;
  }
  pos_ += at + 3;
  return Event::kText;
}

XmlReader::Event XmlReader::ReadEndTag() {
  while (!ParseEndTag())
    if (!Fill()) Refuse("the XML ends inside a tag", "XML 在标记中结束");
  return Event::kEnd;
}

bool XmlReader::ParseEndTag() {
  const char* data = buffer_.data();
  std::size_t i = pos_ + 2;
  while (i < end_ && data[i] != '>') ++i;
  if (i == end_) return false;
  std::string_view name(data + pos_ + 2, i - pos_ - 2);
  while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
  name_ = LocalName(name);
  pos_ = i + 1;
  return true;
}

XmlReader::Event XmlReader::ReadStartTag() {
  while (!ParseStartTag())
    if (!Fill()) Refuse("the XML ends inside a tag", "XML 在标记中结束");
  return Event::kStart;
}

// Parses the start tag at pos_ in one pass; false when the buffer ends inside it.
bool XmlReader::ParseStartTag() {
  const char* data = buffer_.data();
  const std::size_t end = end_;
  std::size_t i = pos_ + 1;
  while (i < end && (ClassOf(data[i]) & kNameEnd) == 0) ++i;
  if (i == end) return false;
  const std::string_view name(data + pos_ + 1, i - pos_ - 1);
  attributes_.clear();
  for (;;) {
    while (i < end && (ClassOf(data[i]) & kSpace) != 0) ++i;
    if (i == end) return false;
    if (data[i] == '>' || data[i] == '/') break;
    const std::size_t nameStart = i;
    while (i < end && (ClassOf(data[i]) & kNameEnd) == 0) ++i;
    const std::string_view attribute(data + nameStart, i - nameStart);
    while (i < end && IsSpace(data[i])) ++i;
    if (i == end) return false;
    if (data[i] != '=') Refuse("bad XML attribute", "XML 属性有误");
    ++i;
    while (i < end && IsSpace(data[i])) ++i;
    if (i == end) return false;
    const char quote = data[i];
    if (quote != '"' && quote != '\'') Refuse("bad XML attribute", "XML 属性有误");
    const std::size_t valueStart = ++i;
    std::uint8_t classes = 0;
    while (i < end && data[i] != quote) classes |= ClassOf(data[i++]);
    const bool special = (classes & kSpecial) != 0;
    if (i == end) return false;
    ++i;
    if (attribute[0] == 'x' && (attribute == "xmlns" || attribute.starts_with("xmlns:"))) continue;
    attributes_.push_back(
        {LocalName(attribute), std::string_view(data + valueStart, i - 1 - valueStart), special});
  }
  const bool empty = data[i] == '/';
  if (empty) {
    if (i + 1 == end) return false;
    if (data[i + 1] != '>') Refuse("bad XML tag", "XML 标记有误");
    ++i;
  }
  pendingEnd_ = empty;
  name_ = LocalName(name);
  if (name_.empty()) Refuse("bad XML tag", "XML 标记有误");
  pos_ = i + 1;
  return true;
}

void XmlReader::SkipElement() { ReadRest(nullptr); }

void XmlReader::AppendElementText(std::string& out) { ReadRest(&out); }

void XmlReader::ReadRest(std::string* text) {
  for (int depth = 1; depth > 0;) {
    const Event event = Next();
    if (event == Event::kDone) Refuse("the XML ends inside an element", "XML 在元素中结束");
    if (event == Event::kStart) ++depth;
    if (event == Event::kEnd) --depth;
    if (event == Event::kText && depth == 1 && text != nullptr) *text += text_;
  }
}

std::string_view XmlReader::Decoded(std::string_view raw) {
  if (decodedUsed_ == decodedValues_.size()) decodedValues_.emplace_back();
  return Decode(raw, decodedValues_[decodedUsed_++]);
}

std::string_view XmlReader::Decode(std::string_view raw, std::string& scratch) {
  if (raw.find_first_of("&\r") == npos) return raw;
  scratch.clear();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r') {
      scratch += '\n';
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else if (c == '&') {
      const std::size_t semicolon = raw.find(';', i + 1);
      if (semicolon == npos) Refuse("bad XML reference", "XML 引用有误");
      AppendUtf8(Reference(raw.substr(i + 1, semicolon - i - 1)), scratch);
      i = semicolon;
    } else {
      scratch += c;
    }
  }
  return scratch;
}

}  // namespace lumvex
