#include "engine/scan/RecordWalker.h"

#include <limits>
#include <span>

namespace lumvex {

namespace {

constexpr char16_t kQuote = u'"';
constexpr std::size_t kAheadSize = 16 * 1024;

}  // namespace

// The finder and the reader are kept by reference and must outlive the walker.
RecordWalker::RecordWalker(const UnitFinder& finder, char16_t delimiter, const BlockReader& reader,
                           std::int64_t longestField)
    : finder_(finder),
      delimiter_(delimiter),
      reader_(reader),
      width_(static_cast<std::int64_t>(finder.Width())),
      longestField_(longestField) {}

void RecordWalker::Reset() {
  StartRecord();
  // Offsets repeat from one file to the next, so a remembered field must not answer for a quote at
  // the same offset here.
  lastOpen_ = lastClose_ = -1;
}

void RecordWalker::StartRecord() {
  quotedUntil_ = -1;
  breakOnly_ = false;
  previous_ = kRecordStart;
}

const char* RecordWalker::FindEnd(const char* first, const char* last, std::int64_t offset) {
  const auto offsetOf = [&](const char* p) { return offset + (p - first); };
  const char* p = first;
  while (p < last) {
    if (quotedUntil_ >= 0) {
      if (quotedUntil_ >= offsetOf(last)) return last;  // the field goes on
      p = first + (quotedUntil_ - offset) + width_;
      quotedUntil_ = -1;
      previous_ = kQuote;
      continue;
    }
    const char* lineEnd = finder_.FindLineEnd(p, last);
    const char* quote = breakOnly_ ? lineEnd : finder_.Find(p, lineEnd, kQuote);
    if (quote == lineEnd) {
      if (lineEnd != last) {
        StartRecord();
        return lineEnd;
      }
      previous_ = finder_.UnitAt(last - width_);
      return last;
    }
    // Only a quote that begins a field opens one.
    const char32_t before = quote == first ? previous_ : finder_.UnitAt(quote - width_);
    p = quote + width_;
    if (before != kRecordStart && before != delimiter_) {
      // An ordinary quote. It may be the window's last unit: the next window then begins
      // after a quote, where no field opens.
      previous_ = kQuote;
      continue;
    }
    const std::int64_t open = offsetOf(quote);
    if (open != lastOpen_) {
      lastOpen_ = open;
      lastClose_ = FindClose(quote, last, open);
    }
    if (lastClose_ == kCloseUnknown) {
      // The record's end lies beyond what the file still holds: it is no whole record, and the
      // scan fails after handing over the records before it. Not kept: a later walk asks the
      // file again.
      lastOpen_ = -1;
      quotedUntil_ = std::numeric_limits<std::int64_t>::max();
      return last;
    }
    if (lastClose_ < 0) {
      breakOnly_ = true;
    } else {
      quotedUntil_ = lastClose_;
    }
  }
  return last;
}

std::int64_t RecordWalker::FindClose(const char* p, const char* last, std::int64_t open) {
  const std::int64_t limit = open + longestField_;
  bool pending = false;
  std::int64_t pendingAt = -1;
  bool past = false;
  const char* from = p + width_;
  const std::int64_t close = CloseIn(from, last, open + width_, limit, pending, pendingAt, past);
  if (close >= 0) return close;
  if (past) return -1;
  return FindCloseAhead(open + (last - p), limit, pending, pendingAt);
}

std::int64_t RecordWalker::FindCloseAhead(std::int64_t from, std::int64_t limit, bool pending,
                                          std::int64_t pendingAt) {
  if (ahead_.empty()) ahead_.resize(kAheadSize);
  for (;;) {
    if (!pending && from >= limit) return -1;
    std::size_t got = reader_.ReadAhead(from, std::span<char>(ahead_));
    got -= got % static_cast<std::size_t>(width_);
    if (got == 0) {
      // Where the file ends before its size, what closes the field cannot be known.
      if (from + width_ <= reader_.Size()) return kCloseUnknown;
      // At the file's end a quote still waiting for its partner stands alone: it closes.
      return pending ? pendingAt : -1;
    }
    bool past = false;
    const std::int64_t close =
        CloseIn(ahead_.data(), ahead_.data() + got, from, limit, pending, pendingAt, past);
    if (close >= 0) return close;
    if (past) return -1;
    from += static_cast<std::int64_t>(got);
  }
}

std::int64_t RecordWalker::CloseIn(const char* first, const char* last, std::int64_t offset,
                                   std::int64_t limit, bool& pending, std::int64_t& pendingAt,
                                   bool& past) {
  const char* p = first;
  if (pending) {
    if (p == last) return -1;
    pending = false;
    // The close then lies in the previous stretch, before the bytes searched here.
    if (finder_.UnitAt(p) != kQuote) return pendingAt;
    p += width_;  // "" stands for a quote
  }
  for (;;) {
    const char* quote = finder_.Find(p, last, kQuote);
    if (quote == last) return -1;
    const std::int64_t at = offset + (quote - first);
    if (at >= limit) {
      past = true;
      return -1;
    }
    if (quote + width_ == last) {
      pending = true;
      pendingAt = at;
      return -1;
    }
    // With one-byte units and "a""b" opened at offset 10, the quote at 12 has a partner at 13, so
    // the search resumes at 14 and returns 15.
    if (finder_.UnitAt(quote + width_) != kQuote) return at;
    p = quote + 2 * width_;
  }
}

}  // namespace lumvex
