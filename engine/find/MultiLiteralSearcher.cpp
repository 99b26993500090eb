/*
 * Splits the strings by length between two filters and merges their answers into the leftmost hit.
 * A filter is built only when it has strings, so each use tests its pointer first. Both filters
 * are given ids from the caller's list, which lets Find settle a tie between them by id.
 */
#include "engine/find/MultiLiteralSearcher.h"

#include <algorithm>

#include "engine/find/FingerprintFilter.h"
#include "engine/find/ShortLiteralFilter.h"

namespace lumvex {

namespace {

// Keeps the hit further left, or at the same place the lower id.
void Better(LiteralHit& best, const LiteralHit& hit) {
  if (hit.at == nullptr) return;
  if (hit.at < best.at || (hit.at == best.at && hit.id < best.id)) best = hit;
}

}  // namespace

MultiLiteralSearcher::MultiLiteralSearcher(const std::vector<std::string>& literals, bool foldCase,
                                           SimdLevel level)
    : literals_(literals, foldCase) {
  level = SimdLevels::Clamp(level);
  std::vector<std::uint32_t> shortIds, longIds;
  for (std::uint32_t id = 0; id < literals_.size(); ++id) {
    const std::size_t length = literals_.Length(id);
    // Skipped without renumbering, so the strings after it keep their ids.
    if (length == 0) continue;
    (length <= ShortLiteralFilter::kLongest ? shortIds : longIds).push_back(id);
  }
  if (!shortIds.empty()) short_ = std::make_unique<ShortLiteralFilter>(literals_, shortIds, level);
  if (!longIds.empty()) long_ = std::make_unique<FingerprintFilter>(literals_, longIds, level);
}

MultiLiteralSearcher::~MultiLiteralSearcher() = default;

LiteralHit MultiLiteralSearcher::Find(const char* first, const char* last,
                                      SearchCursor* cursor) const {
  LiteralHit best{last, UINT32_MAX};
  // The short strings' filter looks only left of (and at) the long strings' first hit.
  if (long_) Better(best, long_->Find(first, last, cursor ? cursor->Long() : nullptr));
  if (short_) {
    // The limit is one past the long hit so that a short string starting there can still win by a
    // lower id. With long id 5 at offset 10, starts 0 to 10 are searched, and short id 2 at 10
    // replaces it.
    Better(best, short_->Find(first, best.at == last ? last : best.at + 1, last,
                              cursor ? cursor->Short() : nullptr));
  }
  if (best.at == last) best.id = 0;
  return best;
}

void MultiLiteralSearcher::VisitAt(const char* at, const char* last, LiteralVisitor visit) const {
  // Each id went to one filter only, so the two calls share none.
  if (long_) long_->ForEachAt(at, last, visit);
  if (short_) short_->ForEachAt(at, last, visit);
}

std::size_t MultiLiteralSearcher::MemoryBytes() const {
  std::size_t bytes = sizeof(*this) + literals_.MemoryBytes();
  if (long_) bytes += sizeof(*long_) + long_->MemoryBytes();
  if (short_) bytes += sizeof(*short_) + short_->MemoryBytes();
  return bytes;
}

}  // namespace lumvex
