#include "ui/KeywordListFile.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <span>
#include <stdexcept>

#include "engine/text/KeywordFileText.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

constexpr std::size_t kReadSize = 1 << 20;

bool IsLineBreak(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

// Past the line break at `at` (CR LF counts as one).
std::size_t PastLineBreak(std::u16string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') return at + 2;
  return at + 1;
}

std::size_t FieldOrLineEnd(std::u16string_view text, std::size_t from, char16_t delimiter) {
  std::size_t at = from;
  while (at < text.size() && text[at] != delimiter && !IsLineBreak(text[at])) ++at;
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

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return Utf8::Displayable(slash == std::string::npos ? path : path.substr(slash + 1));
}

bool EndsWithCsv(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return end == ".csv";
}

std::runtime_error TooBig(const std::string& path) { return KeywordFileSize::TooBig(NameOf(path)); }

std::string ReadWhole(Platform& platform, const std::string& path) {
  if (platform.FileSize(path) > KeywordListFile::kMostBytes) throw TooBig(path);
  const std::unique_ptr<InputFile> input = platform.OpenForReading(path);
  std::string bytes;
  // The size the directory shows may be none (a pipe) or out of date: read to the end.
  while (true) {
    const std::size_t had = bytes.size();
    bytes.resize(had + kReadSize);
    const std::size_t got = input->ReadAt(static_cast<std::int64_t>(had),
                                          std::span<char>(bytes.data() + had, kReadSize));
    bytes.resize(had + got);
    if (got == 0) return bytes;
    if (static_cast<std::int64_t>(bytes.size()) > KeywordListFile::kMostBytes) throw TooBig(path);
  }
}

}  // namespace

std::u16string KeywordListFile::FirstColumn(std::u16string_view text, char16_t delimiter) {
  std::u16string column;
  std::size_t at = 0;
  while (at < text.size()) {
    std::u16string field;
    std::size_t rest = at;
    if (text[at] == u'"') {
      // A quote that never closes is an ordinary character: the field is read as if unquoted.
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

KeywordFileText KeywordListFile::Read(Platform& platform, const std::string& path,
                                      const CodePage& legacy) {
  const KeywordFileText file = KeywordFileText::Decode(ReadWhole(platform, path), legacy);
  const char16_t delimiter = EndsWithCsv(path) ? u',' : u'\t';
  // The readings' delimiters, quotes and line breaks are the same ASCII bytes, so their columns
  // line up keyword for keyword.
  return {FirstColumn(file.text, delimiter),
          file.other.empty() ? std::u16string() : FirstColumn(file.other, delimiter)};
}

}  // namespace lumvex
