#include "engine/workbook/XmlReader.h"

#include <cstring>

#include "engine/text/Utf8.h"
#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/WorkbookLimits.h"

namespace lumvex {

namespace {

constexpr std::size_t kInitialBuffer = 256 * 1024;
constexpr std::size_t npos = std::string_view::npos;

[[noreturn]] void Refuse(std::string_view english, std::string_view chinese) {
  throw WorkbookError::Damaged(english, chinese);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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

XmlReader::XmlReader(ByteSource& source) : source_(source), buffer_(kInitialBuffer) {}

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
    // Comments and processing instructions (the XML declaration among them) are stepped over.
    if (StartsWith("<?")) {
      SkipPast("?>");
    } else if (StartsWith("<!--")) {
      SkipPast("-->");
    } else {
      return ReadMarkup();
    }
  }
}

XmlReader::Event XmlReader::ReadText() {
  std::size_t length = Find('<', 0);
  if (length == npos) length = end_ - pos_;
  text_ = Decode(std::string_view(buffer_.data() + pos_, length), textScratch_);
  pos_ += length;
  return Event::kText;
}

XmlReader::Event XmlReader::ReadMarkup() {
  if (StartsWith("</")) return ReadEndTag();
  if (StartsWith("<![CDATA[")) return ReadCdata();
  if (StartsWith("<!"))
    Refuse("the XML declares a document type (DTD)", "XML 含有文档类型定义（DTD）");
  const std::size_t end = FindTagEnd();
  if (end == npos) Refuse("the XML ends inside a tag", "XML 在标记中结束");
  return ReadStartTag(end);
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

// The index of the '>' that ends the start tag at pos_, skipping quoted attribute values.
std::size_t XmlReader::FindTagEnd() {
  std::size_t i = 1;
  for (;;) {
    while (pos_ + i < end_) {
      const char c = buffer_[pos_ + i];
      if (c == '>') return i;
      if (c == '"' || c == '\'') {
        const std::size_t close = Find(c, i + 1);
        if (close == npos) return npos;
        i = close;
      }
      ++i;
    }
    if (!Fill()) return npos;
  }
}

XmlReader::Event XmlReader::ReadEndTag() {
  const std::size_t end = Find('>', 2);
  if (end == npos) Refuse("the XML ends inside a tag", "XML 在标记中结束");
  std::string_view name(buffer_.data() + pos_ + 2, end - 2);
  while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
  name_ = LocalName(name);
  pos_ += end + 1;
  return Event::kEnd;
}

XmlReader::Event XmlReader::ReadStartTag(std::size_t end) {
  std::string_view tag(buffer_.data() + pos_ + 1, end - 1);
  pos_ += end + 1;
  pendingEnd_ = !tag.empty() && tag.back() == '/';
  if (pendingEnd_) tag.remove_suffix(1);
  std::size_t i = 0;
  while (i < tag.size() && !IsSpace(tag[i])) ++i;
  name_ = LocalName(tag.substr(0, i));
  if (name_.empty()) Refuse("bad XML tag", "XML 标记有误");
  attributes_.clear();
  for (;;) {
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i == tag.size()) break;
    const std::size_t nameStart = i;
    while (i < tag.size() && tag[i] != '=' && !IsSpace(tag[i])) ++i;
    const std::string_view name = tag.substr(nameStart, i - nameStart);
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i == tag.size() || tag[i] != '=') Refuse("bad XML attribute", "XML 属性有误");
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i == tag.size() || (tag[i] != '"' && tag[i] != '\''))
      Refuse("bad XML attribute", "XML 属性有误");
    const std::size_t close = tag.find(tag[i], i + 1);
    if (close == npos) Refuse("bad XML attribute", "XML 属性有误");
    const std::string_view value = tag.substr(i + 1, close - i - 1);
    i = close + 1;
    if (name == "xmlns" || name.starts_with("xmlns:")) continue;
    attributes_.push_back({LocalName(name), value});
  }
  return Event::kStart;
}

std::optional<std::string_view> XmlReader::Attribute(std::string_view localName) {
  for (const RawAttribute& attribute : attributes_) {
    if (attribute.name != localName) continue;
    if (attribute.value.find_first_of("&\r") == npos) return attribute.value;
    if (decodedUsed_ == decodedValues_.size()) decodedValues_.emplace_back();
    std::string& scratch = decodedValues_[decodedUsed_++];
    return Decode(attribute.value, scratch);
  }
  return std::nullopt;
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
