#pragma once
// KeyedLiterals: byte strings grouped by a key made of their first bytes, for the last step of a
// multi-string search: given the key read at a text position, which of the strings lie there.
// A lookup reads a slot of a small hash table (a tag of the key and where its strings are), then
// the strings themselves, kept one after another with their ids, so that it touches about two
// cache lines however large the list.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/find/LiteralList.h"

namespace lumvex {

class KeyedLiterals {
 public:
  struct Keyed {
    std::uint64_t key;
    std::uint32_t id;
  };

  // Every string of `keyed` under its key (strings lowered when `literals` folds).
  KeyedLiterals(const LiteralList& literals, std::vector<Keyed> keyed);

  // The lowest id of the strings keyed `key` that lie in [at, last) from `at`, UINT32_MAX when
  // none does (`key` read from the text as the strings' keys were made).
  std::uint32_t Lowest(std::uint64_t key, const char* at, const char* last) const;
  // Calls `visit` with each of them.
  void ForEach(std::uint64_t key, const char* at, const char* last, LiteralVisitor visit) const;
  std::size_t MemoryBytes() const;

 private:
  static constexpr std::uint32_t kFree = UINT32_MAX;
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t record = kFree;  // the first of its strings in records_
  };

  // Calls visit(id) for each string of `key` found at `at` until it returns true.
  template <class Visit>
  void Each(std::uint64_t key, const char* at, const char* last, Visit&& visit) const;
  bool Matches(const std::uint64_t* bytes, std::size_t length, const char* at,
               const char* last) const;

  unsigned slotBits_ = 0;
  std::vector<Slot> slots_;
  // Per string, lowest id first within a key: a word with its id (low half), its length and
  // whether another string of the key follows (top bit), then its bytes in words, zero-padded.
  std::vector<std::uint64_t> records_;
  bool fold_;
};

}  // namespace lumvex
