#include "engine/scan/UnitCutter.h"

#include <algorithm>
#include <cstdint>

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
  base_ = first;
  plainEnd_ = quote == last ? last : finder_->FindLineStart(first, quote);
  if (quote == last) return atEnd ? last : finder_->FindLineStart(first, last);
  // One bit a unit, and a word to spare for the last block's bits.
  const std::size_t words = IndexOf(last) / 64 + 2;
  if (endBits_.size() < words) endBits_.resize(words);
  // The words keep a former window's bits until a walk or ClearEnds() sets them; the first walk
  // keeps its first word's bits before plainEnd_, which PreviousEnd() reads too.
  endBits_[IndexOf(plainEnd_) / 64] = 0;
  plainWords_.assign(words, 0);
  linesWord_ = kNoWord;
  // From the line the first quote is in, records are cut.
  FindRecordEnds(plainEnd_, last, offset + (plainEnd_ - first));
  if (atEnd) return last;
  const std::optional<std::size_t> lastEnd = PreviousEnd(IndexOf(last));
  return lastEnd ? At(*lastEnd) + width : plainEnd_;
}

void UnitCutter::FindRecordEnds(const char* p, const char* last, std::int64_t offset) {
  const auto width = static_cast<std::ptrdiff_t>(finder_->Width());
  const QuoteMaskScanner::EndBits bits{endBits_.data(), plainWords_.data(), base_};
  while (p < last) {
    const QuoteMaskScanner::Result walked = masks_->Walk(p, last, offset, longestField_, bits);
    // At the end outside quotes, the last record is cut short by `last` alone.
    if (walked.stop == last && !walked.state.inside) return;
    // The walker takes the record the vector pass could not decide, reading ahead where it must.
    const std::optional<std::size_t> decided = PreviousEnd(IndexOf(walked.stop));
    const char* start = decided && At(*decided) >= p ? At(*decided) + width : p;
    walker_->StartRecord();
    const char* end = walker_->FindEnd(start, last, offset + (start - p));
    ClearEnds(IndexOf(walked.stop), IndexOf(end));
    if (end == last) return;
    MarkEnd(end);
    offset += end + width - p;
    p = end + width;
  }
}

void UnitCutter::ClearEnds(std::size_t from, std::size_t to) {
  if (to < from) return;
  const std::size_t word = from / 64;
  endBits_[word] &= (std::uint64_t{1} << (from % 64)) - 1;
  std::fill(endBits_.begin() + static_cast<std::ptrdiff_t>(word + 1),
            endBits_.begin() + static_cast<std::ptrdiff_t>(to / 64 + 1), 0);
}

std::uint64_t UnitCutter::EndsOf(std::size_t word) const {
  if (plainWords_[word] == 0) return endBits_[word];
  // A unit's start and end are asked for one after the other, mostly in the same word.
  if (word != linesWord_) {
    linesWord_ = word;
    lineEnds_ = masks_->LineEnds(At(word * 64));
  }
  return lineEnds_;
}

std::size_t UnitCutter::NextEnd(std::size_t i, std::size_t n) const {
  std::size_t word = i / 64;
  std::uint64_t bits = EndsOf(word) & (~std::uint64_t{0} << (i % 64));
  while (bits == 0) {
    if (++word * 64 >= n) return n;
    bits = EndsOf(word);
  }
  return std::min(word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)), n);
}

std::optional<std::size_t> UnitCutter::PreviousEnd(std::size_t i) const {
  const std::size_t lowest = IndexOf(plainEnd_) / 64;
  std::size_t word = i / 64;
  std::uint64_t bits = EndsOf(word) & ((std::uint64_t{1} << (i % 64)) - 1);
  while (bits == 0) {
    if (word == lowest) return std::nullopt;
    bits = EndsOf(--word);
  }
  return word * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(bits));
}

const char* UnitCutter::UnitStart(const char* from, const char* p) const {
  if (Plain(p)) return finder_->FindLineStart(from, p);
  // The last record end before p.
  const std::optional<std::size_t> end = PreviousEnd(IndexOf(p));
  const char* start = end ? At(*end) + finder_->Width() : plainEnd_;
  return std::max(start, from);
}

const char* UnitCutter::UnitEnd(const char* p, const char* last) const {
  if (Plain(p)) return finder_->FindLineEnd(p, last);
  return At(NextEnd(IndexOf(p), IndexOf(last)));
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
