#include "engine/scan/LineScanner.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "engine/find/ByteFinder.h"
#include "engine/scan/ByteBuffer.h"
#include "engine/scan/IoError.h"
#include "engine/scan/KeywordMatcher.h"
#include "engine/scan/LongLineCopy.h"
#include "engine/scan/LongLineMatcher.h"
#include "engine/scan/Utf16LineScanner.h"

namespace lumvex {

namespace {

// Room for a line piece plus what a long line carries from piece to piece: an incomplete
// character, or the overlap kept so that a keyword cut by a piece boundary is still found.
constexpr std::size_t kMinBufferSize = 16;

using Clock = std::chrono::steady_clock;

}  // namespace

struct LineScanner::State {
  State(std::u16string keyword, const CodePage& legacy, ScanOptions scanOptions)
      : options(scanOptions),
        matcher(std::move(keyword), legacy),
        longLine(matcher, options.prefilter, std::max(options.bufferSize, kMinBufferSize) / 2),
        prefilter(options.prefilter && matcher.CanPrefilter()),
        buffer(std::max(options.bufferSize, kMinBufferSize)) {}

  ScanResult Run(InputFile& file, std::int64_t begin, std::int64_t end, const KeepGoing& keepGoing,
                 MatchSink& sink);

  // One scan's position, reset by Run.
  InputFile* file = nullptr;
  MatchSink* sink = nullptr;
  const KeepGoing* keepGoing = nullptr;
  Clock::time_point lastCall;
  bool stopAsked = false;
  std::int64_t size = 0;
  std::int64_t next = 0;    // file offset of the next byte to read
  std::size_t carried = 0;  // bytes at the buffer's front still to be used
  bool inLongLine = false;
  std::int64_t longLineStart = 0;
  std::int64_t matches = 0;

  bool KeepGoingWhenDue();
  void Fill(std::size_t& filled, bool& atEnd);
  std::size_t ContinueLongLine(std::size_t filled, bool atEnd);
  void StartLongLine(std::size_t filled);
  void TestLines(const char* first, const char* last);
  void TestCandidates(const char* first, const char* last);
  void TestEveryLine(const char* first, const char* last);
  void TestLine(const char* first, const char* last, std::size_t hit = 0);
  void CopyLongLine(std::int64_t start, std::int64_t length);
  void ReadExactly(std::int64_t offset, std::span<char> into);

  ScanResult ScanUtf16(ByteOrder order);
  ScanResult RunUtf16(InputFile& file, std::int64_t begin, std::int64_t end, ByteOrder order,
                      const KeepGoing& keepGoing, MatchSink& sink);
  Utf16LineScanner& Utf16Scanner();

  ScanOptions options;
  KeywordMatcher matcher;
  LongLineMatcher longLine;
  bool prefilter;
  ByteBuffer buffer;
  ByteBuffer copyBuffer;                    // only for re-reading a matching long line
  std::unique_ptr<Utf16LineScanner> utf16;  // made for the first UTF-16 file
};

ScanResult LineScanner::State::Run(InputFile& input, std::int64_t begin, std::int64_t end,
                                   const KeepGoing& goOn, MatchSink& output) {
  file = &input;
  sink = &output;
  keepGoing = &goOn;
  stopAsked = false;
  size = end;
  next = begin;
  carried = 0;
  inLongLine = false;
  matches = 0;
  if (!goOn(begin)) return {0, true};
  lastCall = Clock::now();
  char* data = buffer.data();
  while (next < size) {
    if (next > begin && !KeepGoingWhenDue()) return {matches, true};
    // Only a whole file's first bytes can be a byte order mark; a range further in never is.
    const bool fileStart = next == 0;
    std::size_t filled = 0;
    bool atEnd = false;
    Fill(filled, atEnd);
    if (fileStart) {
      const std::optional<ByteOrder> order = Utf16::MarkOrder(std::string_view(data, filled));
      if (order) return ScanUtf16(*order);
    }
    const std::size_t start = inLongLine ? ContinueLongLine(filled, atEnd) : 0;
    if (stopAsked) return {matches, true};  // asked while a long line was copied
    if (inLongLine) continue;
    // Complete lines end at the last line end; the rest waits for the next read.
    const std::size_t complete =
        atEnd ? filled : ByteFinder::FindLineStart(data + start, data + filled) - data;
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

// The file is UTF-16 text: a scanner of its own reads it in code units.
ScanResult LineScanner::State::ScanUtf16(ByteOrder order) {
  return Utf16Scanner().Scan(*file, size, order, *keepGoing, *sink);
}

// A range of a file already known to be UTF-16, which may begin past its mark.
ScanResult LineScanner::State::RunUtf16(InputFile& input, std::int64_t begin, std::int64_t end,
                                        ByteOrder order, const KeepGoing& goOn, MatchSink& output) {
  if (!goOn(begin)) return {0, true};
  const std::int64_t from = std::max<std::int64_t>(begin, Utf16::kMarkSize);
  return Utf16Scanner().ScanRange(input, from, std::max(end, from), order, goOn, output);
}

Utf16LineScanner& LineScanner::State::Utf16Scanner() {
  if (!utf16) utf16 = std::make_unique<Utf16LineScanner>(matcher.Keyword(), options);
  return *utf16;
}

// Asks the callback once pumpInterval has passed since the last time; true to go on.
bool LineScanner::State::KeepGoingWhenDue() {
  if (Clock::now() - lastCall < options.pumpInterval) return true;
  const bool goOn = (*keepGoing)(next);
  lastCall = Clock::now();
  return goOn;
}

// Reads the next block behind the carried bytes (turning NUL into space when that matters).
void LineScanner::State::Fill(std::size_t& filled, bool& atEnd) {
  const std::size_t room = buffer.size() - carried;
  const std::size_t want = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(room), size - next));
  ReadExactly(next, std::span<char>(buffer.data() + carried, want));
  if (matcher.NulMatters()) {
    ByteFinder::ReplaceNul(buffer.data() + carried, buffer.data() + carried + want);
  }
  next += static_cast<std::int64_t>(want);
  filled = carried + want;
  atEnd = next == size;
}

// Feeds the buffer to the long line until its end; returns where the following lines begin.
std::size_t LineScanner::State::ContinueLongLine(std::size_t filled, bool atEnd) {
  const char* data = buffer.data();
  const std::int64_t bufferStart = next - static_cast<std::int64_t>(filled);
  const std::size_t end = ByteFinder::FindLineEnd(data + carried, data + filled) - data;
  const bool lineEnds = end < filled || atEnd;
  const std::size_t keep =
      longLine.Feed(std::string_view(data, end), bufferStart - longLineStart, lineEnds);
  if (!lineEnds) {
    carried = keep;
    std::memmove(buffer.data(), data + filled - keep, keep);
    return filled;
  }
  inLongLine = false;
  carried = 0;
  if (longLine.Matched()) CopyLongLine(longLineStart, bufferStart + end - longLineStart);
  return end;
}

// The whole buffer is the start of one line: test it piece by piece from here on.
void LineScanner::State::StartLongLine(std::size_t filled) {
  inLongLine = true;
  longLineStart = next - static_cast<std::int64_t>(filled);
  longLine.Start();
  carried = longLine.Feed(std::string_view(buffer.data(), filled), 0, false);
  std::memmove(buffer.data(), buffer.data() + filled - carried, carried);
}

void LineScanner::State::TestLines(const char* first, const char* last) {
  if (prefilter) {
    TestCandidates(first, last);
  } else {
    TestEveryLine(first, last);
  }
}

// Tests only the lines holding a byte form of the keyword, found around each search hit.
void LineScanner::State::TestCandidates(const char* first, const char* last) {
  const PatternSearcher& searcher = matcher.Searcher();
  while (first < last) {
    const char* hit = searcher.Find(first, last);
    if (hit == last) return;
    const char* lineEnd = ByteFinder::FindLineEnd(hit, last);
    const char* lineStart = ByteFinder::FindLineStart(first, hit);
    TestLine(lineStart, lineEnd, static_cast<std::size_t>(hit - lineStart));
    first = lineEnd;
  }
}

void LineScanner::State::TestEveryLine(const char* first, const char* last) {
  while (first < last) {
    const char* lineEnd = ByteFinder::FindLineEnd(first, last);
    if (lineEnd != first) TestLine(first, lineEnd);
    first = lineEnd + 1;
  }
}

void LineScanner::State::TestLine(const char* first, const char* last, std::size_t hit) {
  const std::string_view line(first, static_cast<std::size_t>(last - first));
  if (!matcher.LineMatches(line, hit)) return;
  // The buffer is the scanner's own: the bytes can be changed in place.
  ByteFinder::ReplaceNul(const_cast<char*>(first), const_cast<char*>(last));
  sink->Write(line);
  sink->EndLine();
  ++matches;
}

// Hands a matching line longer than the buffer to the sink by reading it again from its start.
void LineScanner::State::CopyLongLine(std::int64_t start, std::int64_t length) {
  if (copyBuffer.empty()) copyBuffer = ByteBuffer(buffer.size());
  const auto copyPiece = [this](std::int64_t from, std::int64_t left) {
    const std::size_t piece = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(copyBuffer.size())));
    ReadExactly(from, std::span<char>(copyBuffer.data(), piece));
    ByteFinder::ReplaceNul(copyBuffer.data(), copyBuffer.data() + piece);
    sink->Write(std::string_view(copyBuffer.data(), piece));
    return static_cast<std::int64_t>(piece);
  };
  if (CopyWholeOrTakeBack(
          *sink, start, length, [this] { return KeepGoingWhenDue(); }, copyPiece)) {
    ++matches;
  } else {
    stopAsked = true;
  }
}

void LineScanner::State::ReadExactly(std::int64_t offset, std::span<char> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const std::size_t got =
        file->ReadAt(offset + static_cast<std::int64_t>(done), into.subspan(done));
    // The file holds fewer bytes than its size promised: it shrank while being scanned.
    if (got == 0) throw IoError(kReadBeyondEndOfFile, "Read beyond end of file");
    done += got;
  }
}

LineScanner::LineScanner(std::u16string keyword, const CodePage& legacy, ScanOptions options)
    : state_(std::make_unique<State>(std::move(keyword), legacy, options)) {}

LineScanner::~LineScanner() = default;

ScanResult LineScanner::Scan(InputFile& file, std::int64_t size, const KeepGoing& keepGoing,
                             MatchSink& sink) {
  return state_->Run(file, 0, size, keepGoing, sink);
}

ScanResult LineScanner::ScanRange(InputFile& file, std::int64_t begin, std::int64_t end,
                                  const KeepGoing& keepGoing, MatchSink& sink,
                                  std::optional<ByteOrder> utf16) {
  if (!utf16) return state_->Run(file, begin, end, keepGoing, sink);
  return state_->RunUtf16(file, begin, end, *utf16, keepGoing, sink);
}

}  // namespace lumvex
