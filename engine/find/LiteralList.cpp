/*
 * Packs the strings into one byte block with a table of offsets, lowering them once when folding,
 * so that a later comparison has only the text left to lower.
 */
#include "engine/find/LiteralList.h"

#include <cstring>

namespace lumvex {

LiteralList::LiteralList(const std::vector<std::string>& literals, bool foldCase)
    : foldCase_(foldCase) {
  offsets_.reserve(literals.size() + 1);
  // With the leading 0, string id runs from offsets_[id] to offsets_[id + 1]: "ab", "" and "c"
  // give 0, 2, 2, 3.
  offsets_.push_back(0);
  std::size_t total = 0;
  for (const std::string& literal : literals) total += literal.size();
  bytes_.reserve(total);
  for (const std::string& literal : literals) {
    for (const char c : literal) {
      bytes_ += foldCase ? static_cast<char>(Lower(static_cast<unsigned char>(c))) : c;
    }
    offsets_.push_back(bytes_.size());
  }
}

bool LiteralList::OccursAt(std::uint32_t id, const char* at, const char* last,
                           std::size_t known) const {
  const std::size_t length = Length(id);
  // Tested first so that no read below passes last. `known` must not exceed the length, or length
  // - known wraps.
  if (static_cast<std::size_t>(last - at) < length) return false;
  const char* want = bytes_.data() + offsets_[id];
  if (!foldCase_) return std::memcmp(at + known, want + known, length - known) == 0;
  std::size_t i = known;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t text, literal;
    std::memcpy(&text, at + i, 8);
    std::memcpy(&literal, want + i, 8);
    if (LowerWord(text) != literal) return false;
  }
  for (; i < length; ++i) {
    if (Lower(static_cast<unsigned char>(at[i])) != static_cast<unsigned char>(want[i])) {
      return false;
    }
  }
  return true;
}

std::size_t LiteralList::MemoryBytes() const {
  return bytes_.capacity() + offsets_.capacity() * sizeof(std::size_t);
}

}  // namespace lumvex
