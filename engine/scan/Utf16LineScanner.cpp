#include "engine/scan/Utf16LineScanner.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "engine/find/Utf16Finder.h"
#include "engine/find/Utf16Searcher.h"
#include "engine/scan/ByteBuffer.h"
#include "engine/scan/IoError.h"
#include "engine/scan/LongLineCopy.h"

namespace lumvex {

namespace {

// Room for a line piece of a few units plus what a long line carries from piece to piece.
constexpr std::size_t kMinBufferSize = 16;

using Clock = std::chrono::steady_clock;

// Whether a line's text holds the keyword exactly where its units hold the keyword's units: true
// unless the keyword holds a unit that reading the text can make out of another (a space from
// U+0000, U+FFFD from an unpaired surrogate), one that never reaches a line's text (U+0000, a
// line end) or an unpaired surrogate of its own.
bool UnitsAreExact(std::u16string_view keyword) {
  if (keyword.empty()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    const char16_t unit = keyword[i];
    if (unit == 0 || unit == u'\n' || unit == u'\r' || unit == u' ' ||
        unit == Utf16::kReplacement) {
      return false;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate not after a high one
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == keyword.size() || keyword[i + 1] < 0xDC00 || keyword[i + 1] > 0xDFFF) {
        return false;
      }
      ++i;
    }
  }
  return true;
}

}  // namespace

struct Utf16LineScanner::State {
  State(std::u16string text, ScanOptions scanOptions)
      : options(scanOptions),
        keyword(std::move(text)),
        exact(UnitsAreExact(keyword)),
        buffer(std::max(options.bufferSize, kMinBufferSize) & ~std::size_t{1}) {}

  ScanResult Run(InputFile& file, std::int64_t begin, std::int64_t end, ByteOrder order,
                 const LineScanner::KeepGoing& keepGoing, MatchSink& sink);

  void UseOrder(ByteOrder order);
  bool KeepGoingWhenDue();
  void Fill(std::size_t& filled, bool& atEnd);
  std::size_t ContinueLongLine(std::size_t filled, bool atEnd);
  void StartLongLine(std::size_t filled);
  std::size_t FeedLongLine(std::string_view bytes, bool last);
  void TestLines(const char* first, const char* last);
  void TestCandidates(const char* first, const char* last);
  void TestEveryLine(const char* first, const char* last);
  void HandOver(const char* first, const char* last);
  void CopyLongLine(std::int64_t start, std::int64_t length);
  void ReadExactly(std::int64_t offset, std::span<char> into);

  ScanOptions options;
  std::u16string keyword;
  bool exact;  // the keyword's units can be searched for instead of decoding lines

  // Tools for the current file's byte order, made again only when it changes.
  std::optional<ByteOrder> order;
  std::optional<Utf16Finder> finder;
  std::optional<Utf16Searcher> searcher;  // only when exact
  bool prefilter = false;
  bool searchLongLines = false;  // a long line's pieces are searched rather than decoded

  // One scan's position, reset by Run.
  InputFile* file = nullptr;
  MatchSink* sink = nullptr;
  const LineScanner::KeepGoing* keepGoing = nullptr;
  Clock::time_point lastCall;
  bool stopAsked = false;
  std::int64_t size = 0;
  std::int64_t end = 0;     // size, plus one byte when an odd last byte needs a partner
  std::int64_t next = 0;    // file offset of the next byte to read
  std::size_t carried = 0;  // bytes at the buffer's front still to be used
  bool inLongLine = false;
  std::int64_t longLineStart = 0;
  bool longLineFound = false;
  std::u16string longLineText;  // the decoded tail a keyword cut by a piece boundary begins in
  std::int64_t matches = 0;

  ByteBuffer buffer;
  ByteBuffer copyBuffer;  // only for re-reading a matching long line
  std::u16string text;    // a decoded line, reused
  std::string utf8;       // a line for the sink, reused
};

// `rangeEnd` is even from `begin` unless it is the file's size: only a file's last byte can be
// the odd one, so the range's size stands for the file's in what follows.
ScanResult Utf16LineScanner::State::Run(InputFile& input, std::int64_t begin, std::int64_t rangeEnd,
                                        ByteOrder fileOrder, const LineScanner::KeepGoing& goOn,
                                        MatchSink& output) {
  UseOrder(fileOrder);
  file = &input;
  sink = &output;
  keepGoing = &goOn;
  stopAsked = false;
  size = rangeEnd;
  end = size + ((size - begin) & 1);
  next = begin;
  carried = 0;
  inLongLine = false;
  matches = 0;
  lastCall = Clock::now();
  char* data = buffer.data();
  while (next < end) {
    if (next > begin && !KeepGoingWhenDue()) return {matches, true};
    std::size_t filled = 0;
    bool atEnd = false;
    Fill(filled, atEnd);
    const std::size_t start = inLongLine ? ContinueLongLine(filled, atEnd) : 0;
    if (stopAsked) return {matches, true};  // asked while a long line was copied
    if (inLongLine) continue;
    // Complete lines end at the last line end; the rest waits for the next read.
    const std::size_t complete =
        atEnd ? filled : finder->FindLineStart(data + start, data + filled) - data;
    TestLines(data + start, data + complete);
    if (filled - complete == buffer.size()) {
      StartLongLine(filled);
      continue;
    }
    carried = filled - complete;
    std::memmove(data, data + complete, carried);
  }
  return {matches, false};
}

void Utf16LineScanner::State::UseOrder(ByteOrder fileOrder) {
  if (order == fileOrder) return;
  order = fileOrder;
  finder.emplace(fileOrder);
  if (exact) searcher.emplace(keyword, fileOrder);
  prefilter = options.prefilter && exact;
  // A piece boundary may cut the keyword, so its bytes but the last unit are kept for the next.
  searchLongLines = prefilter && 2 * keyword.size() + 4 <= buffer.size() / 2;
}

// Asks the callback once pumpInterval has passed since the last time; true to go on.
bool Utf16LineScanner::State::KeepGoingWhenDue() {
  if (Clock::now() - lastCall < options.pumpInterval) return true;
  const bool goOn = (*keepGoing)(std::min(next, size));
  lastCall = Clock::now();
  return goOn;
}

// Reads the next block behind the carried bytes. Blocks hold whole units: the buffer's size is
// even, and so is every read but the last of a file with an odd last byte, which ReadExactly
// completes.
void Utf16LineScanner::State::Fill(std::size_t& filled, bool& atEnd) {
  const std::size_t room = buffer.size() - carried;
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(room), end - next));
  ReadExactly(next, std::span<char>(buffer.data() + carried, want));
  next += static_cast<std::int64_t>(want);
  filled = carried + want;
  atEnd = next == end;
}

// Feeds the buffer to the long line until its end; returns where the following lines begin.
std::size_t Utf16LineScanner::State::ContinueLongLine(std::size_t filled, bool atEnd) {
  char* data = buffer.data();
  const std::int64_t bufferStart = next - static_cast<std::int64_t>(filled);
  const std::size_t lineEnd = finder->FindLineEnd(data + carried, data + filled) - data;
  const bool lineEnds = lineEnd < filled || atEnd;
  const std::size_t keep = FeedLongLine(std::string_view(data, lineEnd), lineEnds);
  if (!lineEnds) {
    carried = keep;
    std::memmove(data, data + filled - keep, keep);
    return filled;
  }
  inLongLine = false;
  carried = 0;
  if (longLineFound) CopyLongLine(longLineStart, bufferStart + lineEnd - longLineStart);
  return lineEnd;
}

// The whole buffer is the start of one line: test it piece by piece from here on.
void Utf16LineScanner::State::StartLongLine(std::size_t filled) {
  inLongLine = true;
  longLineStart = next - static_cast<std::int64_t>(filled);
  longLineFound = false;
  longLineText.clear();
  carried = FeedLongLine(std::string_view(buffer.data(), filled), false);
  std::memmove(buffer.data(), buffer.data() + filled - carried, carried);
}

// Tests the next piece of a long line (the bytes kept from the last piece first); returns how
// many bytes at its end must be passed again with the next piece.
std::size_t Utf16LineScanner::State::FeedLongLine(std::string_view bytes, bool last) {
  if (longLineFound) return 0;
  if (searchLongLines) {
    const char* const pieceEnd = bytes.data() + bytes.size();
    longLineFound = searcher->Find(bytes.data(), pieceEnd) != pieceEnd;
    if (longLineFound || last) return 0;
    return std::min(bytes.size(), 2 * keyword.size() - 2);
  }
  const std::size_t used = Utf16::DecodeSome(bytes, *order, last, longLineText);
  if (std::u16string_view(longLineText).find(keyword) != std::u16string_view::npos) {
    longLineFound = true;
    return 0;
  }
  // A later match may begin in the last keyword-length-minus-one units.
  const std::size_t tail = std::min(longLineText.size(), keyword.size() - 1);
  longLineText.erase(0, longLineText.size() - tail);
  return bytes.size() - used;
}

void Utf16LineScanner::State::TestLines(const char* first, const char* last) {
  if (prefilter) {
    TestCandidates(first, last);
  } else {
    TestEveryLine(first, last);
  }
}

// With exact units, a line holds the keyword where its units do: every search hit is a match.
void Utf16LineScanner::State::TestCandidates(const char* first, const char* last) {
  while (first < last) {
    const char* hit = searcher->Find(first, last);
    if (hit == last) return;
    const char* lineEnd = finder->FindLineEnd(hit, last);
    HandOver(finder->FindLineStart(first, hit), lineEnd);
    first = lineEnd;
  }
}

void Utf16LineScanner::State::TestEveryLine(const char* first, const char* last) {
  while (first < last) {
    const char* lineEnd = finder->FindLineEnd(first, last);
    if (lineEnd != first) {
      text.clear();
      Utf16::DecodeSome(std::string_view(first, static_cast<std::size_t>(lineEnd - first)), *order,
                        true, text);
      if (text.find(keyword) != std::u16string::npos) HandOver(first, lineEnd);
    }
    if (lineEnd == last) return;
    first = lineEnd + 2;
  }
}

void Utf16LineScanner::State::HandOver(const char* first, const char* last) {
  utf8.clear();
  Utf16::ToUtf8(std::string_view(first, static_cast<std::size_t>(last - first)), *order, true,
                utf8);
  sink->Write(utf8);
  sink->EndLine();
  ++matches;
}

// Hands a matching line longer than the buffer to the sink by reading it again from its start,
// piece by piece as UTF-8.
void Utf16LineScanner::State::CopyLongLine(std::int64_t start, std::int64_t length) {
  if (copyBuffer.empty()) copyBuffer = ByteBuffer(buffer.size());
  const auto copyPiece = [this](std::int64_t from, std::int64_t left) {
    const std::size_t piece = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(copyBuffer.size())));
    ReadExactly(from, std::span<char>(copyBuffer.data(), piece));
    utf8.clear();
    // A high surrogate at a piece's end is read again at the front of the next piece.
    const std::size_t used = Utf16::ToUtf8(std::string_view(copyBuffer.data(), piece), *order,
                                           static_cast<std::int64_t>(piece) == left, utf8);
    sink->Write(utf8);
    return static_cast<std::int64_t>(used);
  };
  if (CopyWholeOrTakeBack(
          *sink, start, length, [this] { return KeepGoingWhenDue(); }, copyPiece)) {
    ++matches;
  } else {
    stopAsked = true;
  }
}

// Reads bytes up to `end`; the one byte past the file's size, when its last byte is odd, becomes
// with that byte the unit U+FFFD.
void Utf16LineScanner::State::ReadExactly(std::int64_t offset, std::span<char> into) {
  const std::size_t real = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(into.size()), size - offset));
  std::size_t done = 0;
  while (done < real) {
    const std::size_t got =
        file->ReadAt(offset + static_cast<std::int64_t>(done), into.subspan(done, real - done));
    // The file holds fewer bytes than its size promised: it shrank while being scanned.
    if (got == 0) throw IoError(kReadBeyondEndOfFile, "Read beyond end of file");
    done += got;
  }
  if (real < into.size()) {
    const std::string replacement = Utf16::Encode(std::u16string(1, Utf16::kReplacement), *order);
    std::memcpy(into.data() + into.size() - 2, replacement.data(), 2);
  }
}

Utf16LineScanner::Utf16LineScanner(std::u16string keyword, ScanOptions options)
    : state_(std::make_unique<State>(std::move(keyword), options)) {}

Utf16LineScanner::~Utf16LineScanner() = default;

ScanResult Utf16LineScanner::Scan(InputFile& file, std::int64_t size, ByteOrder order,
                                  const LineScanner::KeepGoing& keepGoing, MatchSink& sink) {
  return state_->Run(file, Utf16::kMarkSize, size, order, keepGoing, sink);
}

ScanResult Utf16LineScanner::ScanRange(InputFile& file, std::int64_t begin, std::int64_t end,
                                       ByteOrder order, const LineScanner::KeepGoing& keepGoing,
                                       MatchSink& sink) {
  return state_->Run(file, begin, end, order, keepGoing, sink);
}

}  // namespace lumvex
