/*
 * Finds where lines or quoted records begin and end in a window of bytes. Complete() splits the
 * window at the line holding its first quote: line searches serve the part before it, and the
 * record ends walked from there on are collected in ends_. UnitStart and UnitEnd look positions up
 * in that split, so their answers hold only for the window last given to Complete().
 */
#include "engine/scan/UnitCutter.h"

#include <algorithm>

namespace lumvex {

namespace {

constexpr char16_t kQuote = u'"';

}  // namespace

void UnitCutter::Use(const UnitFinder& finder, char16_t delimiter) {
  finder_ = &finder;
  delimiter_ = delimiter;
  walker_.reset();
  if (delimiter != 0) {
    walker_.emplace(finder, delimiter, reader_, longestField_);
    walker_->Reset();
  }
}

const char* UnitCutter::Complete(const char* first, const char* last, std::int64_t offset,
                                 bool atEnd) {
  const std::size_t width = finder_->Width();
  const char* quote = Lines() ? last : finder_->Find(first, last, kQuote);
  plainEnd_ = quote == last ? last : finder_->FindLineStart(first, quote);
  ends_.clear();
  if (quote == last) return atEnd ? last : finder_->FindLineStart(first, last);
  // From the line the first quote is in, records are walked.
  walker_->StartRecord();
  const char* p = plainEnd_;
  while (p < last) {
    const char* end = walker_->FindEnd(p, last, offset + (p - first));
    // No line break ended this record inside the window, so it gets no entry in ends_, and UnitEnd
    // answers `last` for it.
    if (end == last) break;
    ends_.push_back(end);
    walker_->StartRecord();
    p = end + width;
  }
  if (atEnd) return last;
  return ends_.empty() ? plainEnd_ : ends_.back() + width;
}

const char* UnitCutter::UnitStart(const char* from, const char* p) const {
  if (Plain(p)) return finder_->FindLineStart(from, p);
  // The last record end before p.
  const auto after = std::lower_bound(ends_.begin(), ends_.end(), p);
  // With ends at 10 and 20, width 1 and p at 15, the search gives 20, the end before it is 10, and
  // the record begins at 11.
  const char* start = after == ends_.begin() ? plainEnd_ : *(after - 1) + finder_->Width();
  return std::max(start, from);
}

const char* UnitCutter::UnitEnd(const char* p, const char* last) const {
  if (Plain(p)) return finder_->FindLineEnd(p, last);
  const auto end = std::lower_bound(ends_.begin(), ends_.end(), p);
  return end == ends_.end() ? last : std::min(*end, last);
}

void UnitCutter::StartLong(const char* first, const char* last, std::int64_t offset) {
  if (Lines()) return;
  walker_->StartRecord();
  // The walk is made for the state it leaves in the walker: LongEnd goes on from there without a
  // StartRecord.
  walker_->FindEnd(first, last, offset);
}

const char* UnitCutter::LongEnd(const char* first, const char* last, std::int64_t offset) {
  if (Lines()) return finder_->FindLineEnd(first, last);
  return walker_->FindEnd(first, last, offset);
}

const char* UnitCutter::FirstEnd(const char* first, const char* last, std::int64_t offset) {
  if (Lines()) return finder_->FindLineEnd(first, last);
  walker_->StartRecord();
  return walker_->FindEnd(first, last, offset);
}

}  // namespace lumvex
