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
  masks_.reset();
  if (delimiter != 0) {
    walker_.emplace(finder, delimiter, reader_, longestField_);
    walker_->Reset();
    masks_.emplace(level_, finder.Order(), delimiter);
  }
}

const char* UnitCutter::Complete(const char* first, const char* last, std::int64_t offset,
                                 bool atEnd) {
  const std::size_t width = finder_->Width();
  const char* quote = Lines() ? last : finder_->Find(first, last, kQuote);
  plainEnd_ = quote == last ? last : finder_->FindLineStart(first, quote);
  ends_.clear();
  if (quote == last) return atEnd ? last : finder_->FindLineStart(first, last);
  // From the line the first quote is in, records are cut.
  FindRecordEnds(plainEnd_, last, offset + (plainEnd_ - first));
  if (atEnd) return last;
  return ends_.empty() ? plainEnd_ : ends_.back() + width;
}

void UnitCutter::FindRecordEnds(const char* p, const char* last, std::int64_t offset) {
  const auto width = static_cast<std::ptrdiff_t>(finder_->Width());
  while (p < last) {
    const std::size_t before = ends_.size();
    const QuoteMaskScanner::Result walked = masks_->Walk(p, last, offset, longestField_, ends_);
    // At the end outside quotes, the last record is cut short by `last` alone.
    if (walked.stop == last && !walked.state.inside) return;
    // The walker takes the record the vector pass could not decide, reading ahead where it must.
    const char* start = ends_.size() == before ? p : ends_.back() + width;
    walker_->StartRecord();
    const char* end = walker_->FindEnd(start, last, offset + (start - p));
    if (end == last) return;
    ends_.push_back(end);
    offset += end + width - p;
    p = end + width;
  }
}

const char* UnitCutter::UnitStart(const char* from, const char* p) const {
  if (Plain(p)) return finder_->FindLineStart(from, p);
  // The last record end before p.
  const auto after = std::lower_bound(ends_.begin(), ends_.end(), p);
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
