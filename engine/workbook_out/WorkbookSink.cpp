#include "engine/workbook_out/WorkbookSink.h"

#include <cstring>

namespace lumvex {

void WorkbookSink::StartLine(LineEncoding, const UnitOrigin&) {
  if (inRecord_) EndLine();
  book_.StartRow(nextHeader_);
  nextHeader_ = false;
  inRecord_ = true;
  state_ = State::kFieldStart;
  quotesEnded_ = false;
  quoted_.clear();
}

void WorkbookSink::Write(std::string_view bytes) {
  if (!inRecord_) StartLine(LineEncoding::kUtf8, {});
  while (!bytes.empty()) {
    switch (state_) {
      case State::kFieldStart:
        if (delimiter_ != 0 && !quotesEnded_ && bytes.front() == '"') {
          state_ = State::kQuoted;
          quoted_.assign(1, '"');
          bytes.remove_prefix(1);
        } else {
          state_ = State::kPlain;
        }
        break;
      case State::kPlain:
        Plain(bytes);
        break;
      case State::kQuoted:
        Quoted(bytes);
        break;
      case State::kQuoteInQuoted:
        // '""' is a quote in the text; any other character follows the field's closing quote
        // and is kept as it stands, up to the next delimiter.
        if (bytes.front() == '"') {
          book_.Cell().Append("\"");
          quoted_.push_back('"');
          state_ = State::kQuoted;
          bytes.remove_prefix(1);
        } else {
          quoted_.clear();
          state_ = State::kPlain;
        }
        break;
    }
  }
}

// Text outside quotes, up to and with the delimiter that ends its cell.
void WorkbookSink::Plain(std::string_view& bytes) {
  const void* at = delimiter_ == 0 ? nullptr : std::memchr(bytes.data(), delimiter_, bytes.size());
  if (at == nullptr) {
    book_.Cell().Append(bytes);
    bytes = {};
    return;
  }
  const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(at) - bytes.data());
  book_.Cell().Append(bytes.substr(0, length));
  bytes.remove_prefix(length + 1);
  EndField();
}

// Text inside quotes, up to the next quote.
void WorkbookSink::Quoted(std::string_view& bytes) {
  const void* at = std::memchr(bytes.data(), '"', bytes.size());
  const std::size_t length =
      at == nullptr ? bytes.size()
                    : static_cast<std::size_t>(static_cast<const char*>(at) - bytes.data());
  book_.Cell().Append(bytes.substr(0, length));
  quoted_.append(bytes.substr(0, length));
  bytes.remove_prefix(length);
  if (at != nullptr) {
    quoted_.push_back('"');
    bytes.remove_prefix(1);
    state_ = State::kQuoteInQuoted;
  }
  if (quoted_.size() > kLongestQuoted) GiveUpQuote();
}

void WorkbookSink::EndField() {
  book_.EndCell();
  state_ = State::kFieldStart;
}

// The quote opened no field: the cell is what was written from the quote on, cut at delimiters.
void WorkbookSink::GiveUpQuote() {
  quotesEnded_ = true;
  book_.Cell().Clear();
  state_ = State::kPlain;
  std::string text;
  text.swap(quoted_);
  Write(text);
}

void WorkbookSink::EndLine() {
  if (!inRecord_) return;
  if (state_ == State::kQuoted) GiveUpQuote();
  inRecord_ = false;
  book_.EndCell();
  book_.EndRow();
}

}  // namespace lumvex
