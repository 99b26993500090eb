#include "engine/source/KeywordListText.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/scan/InputFile.h"
#include "engine/source/SourceKind.h"
#include "engine/source/UnsearchableFile.h"
#include "engine/text/Utf8Evidence.h"
#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/WorkbookKeywords.h"

namespace lumvex {

namespace {

// The bytes of a list file, read whole already, as the workbook reader reads a file.
class BytesFile : public InputFile {
 public:
  explicit BytesFile(std::string_view bytes) : bytes_(bytes) {}
  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    if (offset < 0 || static_cast<std::size_t>(offset) >= bytes_.size()) return 0;
    const std::size_t count =
        std::min(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes_.data() + offset, count, into.data());
    return count;
  }

 private:
  std::string_view bytes_;
};

bool IsLineBreak(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

// Past the line break at `at` (CR LF counts as one).
std::size_t PastLineBreak(std::u16string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') return at + 2;
  return at + 1;
}

std::size_t FieldOrLineEnd(std::u16string_view text, std::size_t from, char16_t delimiter) {
  std::size_t at = from;
  while (at < text.size() && (delimiter == 0 || text[at] != delimiter) && !IsLineBreak(text[at]))
    ++at;
  return at;
}

// Appends the quoted field opening at `open` to `field` and answers where it closed (just after
// its closing quote); npos when no quote closes it.
std::size_t QuotedField(std::u16string_view text, std::size_t open, std::u16string& field) {
  std::size_t at = open + 1;
  while (true) {
    const std::size_t quote = text.find(u'"', at);
    if (quote == std::u16string_view::npos) return quote;
    field.append(text.substr(at, quote - at));
    if (quote + 1 < text.size() && text[quote + 1] == u'"') {
      field += u'"';
      at = quote + 2;
      continue;
    }
    return quote + 1;
  }
}

// Takes the first line of `lines` (one keyword a line, each ended by LF) off into `header`.
void TakeFirstLine(std::u16string& lines, std::u16string* header) {
  const std::size_t end = lines.find(u'\n');
  if (header != nullptr) *header = lines.substr(0, end);
  lines.erase(0, end == std::u16string::npos ? lines.size() : end + 1);
}

// The first column of the workbook's first sheet, one cell a line, as UTF-8 text with its mark
// (so that it decodes as UTF-8, whatever the legacy code page).
std::string WorkbookColumn(const std::string& name, std::string_view bytes,
                           const SourceKind& kind) {
  BytesFile file(bytes);
  std::vector<std::string> cells;
  try {
    cells = ReadWorkbookKeywordLines(file, static_cast<std::int64_t>(bytes.size()));
  } catch (const WorkbookError& error) {
    throw UnsearchableFile(kind, name, error.Message(Language::kEnglish),
                           error.Message(Language::kChinese));
  }
  std::string column(Utf8Evidence::kMark);
  for (const std::string& cell : cells) column.append(cell).push_back('\n');
  return column;
}

}  // namespace

std::u16string KeywordListText::FirstColumn(std::u16string_view text, char16_t delimiter) {
  std::u16string column;
  std::size_t at = 0;
  while (at < text.size()) {
    std::u16string field;
    std::size_t rest = at;
    if (delimiter != 0 && text[at] == u'"') {
      const std::size_t closed = QuotedField(text, at, field);
      if (closed == std::u16string_view::npos) {
        field.clear();
      } else {
        rest = closed;
      }
    }
    const std::size_t end = FieldOrLineEnd(text, rest, delimiter);
    field.append(text.substr(rest, end - rest));
    std::size_t lineEnd = end;
    while (lineEnd < text.size() && !IsLineBreak(text[lineEnd])) ++lineEnd;
    column.append(field).push_back(u'\n');
    at = PastLineBreak(text, lineEnd);
  }
  return column;
}

KeywordListText KeywordListText::Read(const std::string& name, std::string_view bytes,
                                      const CodePage& legacy, ListHeader header,
                                      char16_t plainDelimiter) {
  const SourceKind& kind = SourceKind::Of(name, bytes.substr(0, 512));
  if (!kind.readable) throw UnsearchableFile(kind, name);
  const bool workbook = kind.reader == SourceKind::Reader::kWorkbook;
  KeywordListText list;
  list.keywords =
      KeywordFileText::Decode(workbook ? WorkbookColumn(name, bytes, kind) : bytes, legacy);
  const char16_t delimiter =
      kind.delimiter != 0 ? static_cast<char16_t>(kind.delimiter) : plainDelimiter;
  // The readings' delimiters, quotes and line breaks are the same ASCII bytes, so their columns
  // line up keyword for keyword. A workbook's cells are lines already.
  if (!workbook) {
    list.keywords.text = FirstColumn(list.keywords.text, delimiter);
    if (!list.keywords.other.empty()) {
      list.keywords.other = FirstColumn(list.keywords.other, delimiter);
    }
  }
  list.hasHeader = workbook || kind.delimiter != 0;
  if (list.hasHeader && header == ListHeader::kSkip) {
    TakeFirstLine(list.keywords.text, &list.header);
    if (!list.keywords.other.empty()) TakeFirstLine(list.keywords.other, nullptr);
  } else if (list.hasHeader) {
    list.header = list.keywords.text.substr(0, list.keywords.text.find(u'\n'));
  }
  return list;
}

}  // namespace lumvex
