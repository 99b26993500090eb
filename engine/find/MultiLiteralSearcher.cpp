#include "engine/find/MultiLiteralSearcher.h"

#include <algorithm>
#include <array>

#include "engine/find/FingerprintFilter.h"
#include "engine/find/ShortLiteralFilter.h"

namespace lumvex {

namespace {

constexpr std::size_t kWidestWindow = 8;
constexpr std::size_t kSplitBelow = 6;

// Keeps the hit further left, or at the same place the lower id.
void Better(LiteralHit& best, const LiteralHit& hit) {
  if (hit.at == nullptr) return;
  if (hit.at < best.at || (hit.at == best.at && hit.id < best.id)) best = hit;
}

}  // namespace

MultiLiteralSearcher::MultiLiteralSearcher(const std::vector<std::string>& literals, bool foldCase,
                                           SimdLevel level)
    : literals_(literals, foldCase), level_(SimdLevels::Clamp(level)) {
  std::vector<std::uint32_t> shortIds, longIds;
  std::array<std::size_t, 256> shortestFrom;  // by first byte, among the long strings
  shortestFrom.fill(SIZE_MAX);
  for (std::uint32_t id = 0; id < literals_.size(); ++id) {
    const std::size_t length = literals_.Length(id);
    if (length == 0) continue;
    if (length <= ShortLiteralFilter::kLongest) {
      shortIds.push_back(id);
    } else {
      longIds.push_back(id);
      std::size_t& shortest = shortestFrom[static_cast<unsigned char>(literals_.Bytes(id)[0])];
      shortest = std::min(shortest, length);
    }
  }
  if (!shortIds.empty()) short_ = std::make_unique<ShortLiteralFilter>(literals_, shortIds);
  if (longIds.empty()) return;
  // A string is keyed by as many first bytes as the shortest string with its first byte has.
  // Fewer than 6 (two Chinese characters in GBK) would key long strings by a prefix many of them
  // share (the first digits of phone numbers), so those of 8 bytes and more get a filter of their
  // own.
  std::vector<std::uint32_t> wide;
  std::erase_if(longIds, [&](std::uint32_t id) {
    if (literals_.Length(id) < kWidestWindow ||
        shortestFrom[static_cast<unsigned char>(literals_.Bytes(id)[0])] >= kSplitBelow) {
      return false;
    }
    wide.push_back(id);
    return true;
  });
  if (!longIds.empty()) long_.push_back(std::make_unique<FingerprintFilter>(literals_, longIds));
  if (!wide.empty()) long_.push_back(std::make_unique<FingerprintFilter>(literals_, wide));
}

MultiLiteralSearcher::~MultiLiteralSearcher() = default;

LiteralHit MultiLiteralSearcher::Find(const char* first, const char* last) const {
  LiteralHit best{last, UINT32_MAX};
  // Each filter looks only left of (and at) the best hit so far, so the text is read once by
  // each whatever the order.
  for (const auto& filter : long_) {
    Better(best, filter->Find(first, best.at == last ? last : best.at + 1, last, level_));
  }
  if (short_) {
    Better(best, short_->Find(first, best.at == last ? last : best.at + 1, last, level_));
  }
  if (best.at == last) best.id = 0;
  return best;
}

void MultiLiteralSearcher::VisitAt(const char* at, const char* last, LiteralVisitor visit) const {
  for (const auto& filter : long_) filter->ForEachAt(at, last, visit);
  if (short_) short_->ForEachAt(at, last, visit);
}

std::size_t MultiLiteralSearcher::MemoryBytes() const {
  std::size_t bytes = sizeof(*this) + literals_.MemoryBytes();
  for (const auto& filter : long_) bytes += sizeof(*filter) + filter->MemoryBytes();
  if (short_) bytes += sizeof(*short_) + short_->MemoryBytes();
  return bytes;
}

}  // namespace lumvex
