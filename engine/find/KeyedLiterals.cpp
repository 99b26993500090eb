/*
 * Finds the strings that begin at a text position, given the position's 64-bit key. The
 * constructor packs the strings into one array of words, those sharing a key side by side in id
 * order, and a hash table with linear probing points at the start of each run. Lowest and ForEach
 * both walk a run through Each, which has Matches compare each string in full; they differ in
 * whether the first match ends the walk.
 */
#include "engine/find/KeyedLiterals.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace lumvex {

namespace {

constexpr std::uint64_t kMix = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kMore = 1ULL << 63;

std::uint64_t Word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}

std::uint64_t MaskOf(std::size_t bytes) { return bytes >= 8 ? ~0ULL : (1ULL << (8 * bytes)) - 1; }

}  // namespace

KeyedLiterals::KeyedLiterals(const LiteralList& literals, std::vector<Keyed> keyed)
    : fold_(literals.foldCase()) {
  // Equal keys must be adjacent for the loops below to count and group them, and ascending ids
  // within a key let Lowest stop at its first match.
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.key != b.key ? a.key < b.key : a.id < b.id;
  });
  std::size_t keys = 0, words = 0;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    keys += i == 0 || keyed[i].key != keyed[i - 1].key;
    words += 1 + (literals.Length(keyed[i].id) + 7) / 8;
  }
  // At most half the slots taken, so that a key that is none of the strings' meets a free slot
  // soon.
  slotBits_ = std::max(4u, static_cast<unsigned>(std::bit_width(keys)) + 1);
  slots_.assign(std::size_t{1} << slotBits_, Slot{});
  records_.reserve(words);
  for (std::size_t i = 0; i < keyed.size();) {
    const std::uint64_t key = keyed[i].key;
    const std::uint64_t hash = key * kMix;
    std::size_t slot = hash >> (64 - slotBits_);
    while (slots_[slot].record != kFree) slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = {static_cast<std::uint32_t>(hash ^ hash >> 32),
                    static_cast<std::uint32_t>(records_.size())};
    for (; i < keyed.size() && keyed[i].key == key; ++i) {
      const std::string_view bytes = literals.Bytes(keyed[i].id);
      const bool more = i + 1 < keyed.size() && keyed[i + 1].key == key;
      // The head word holds the id in its low 32 bits, the length above it and, in bit 63, whether
      // another string of the same key follows.
      records_.push_back(keyed[i].id | static_cast<std::uint64_t>(bytes.size()) << 32 |
                         (more ? kMore : 0));
      const std::size_t at = records_.size();
      // Matches relies on the zero padding: it compares a string shorter than 8 bytes as one whole
      // word.
      records_.resize(at + (bytes.size() + 7) / 8, 0);
      std::memcpy(&records_[at], bytes.data(), bytes.size());
    }
  }
}

bool KeyedLiterals::Matches(const std::uint64_t* bytes, std::size_t length, const char* at,
                            const char* last) const {
  if (static_cast<std::size_t>(last - at) < length) return false;
  const auto read = [&](const char* from) {
    const std::uint64_t word = Word(from);
    return fold_ ? LiteralList::LowerWord(word) : word;
  };
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    if (read(at + i) != bytes[i / 8]) return false;
  }
  if (i == length) return true;
  if (length >= 8) {
    // The string's last 8 bytes, overlapping the words already compared.
    std::uint64_t tail;
    // With length 11 the loop has compared bytes 0 to 7 and this compares 3 to 10, so no read
    // passes the string's end.
    std::memcpy(&tail, reinterpret_cast<const char*>(bytes) + length - 8, 8);
    return read(at + length - 8) == tail;
  }
  // A whole word is read only when 8 bytes remain before `last`; nearer the end just the string's
  // own bytes are copied.
  if (last - at >= 8) return (read(at) & MaskOf(length)) == bytes[0];
  std::uint64_t word = 0;
  std::memcpy(&word, at, length);
  return (fold_ ? LiteralList::LowerWord(word) : word) == bytes[0];
}

template <class Visit>
void KeyedLiterals::Each(std::uint64_t key, const char* at, const char* last, Visit&& visit) const {
  const std::uint64_t hash = key * kMix;
  const auto tag = static_cast<std::uint32_t>(hash ^ hash >> 32);
  // Slots of other keys with the same tag hold no string found here: only the key's own can.
  for (std::size_t slot = hash >> (64 - slotBits_);; slot = (slot + 1) & (slots_.size() - 1)) {
    const Slot s = slots_[slot];
    if (s.record == kFree) return;
    if (s.tag != tag) continue;
    for (const std::uint64_t* record = &records_[s.record];;) {
      const std::uint64_t head = *record;
      const std::size_t length = (head & ~kMore) >> 32;
      if (Matches(record + 1, length, at, last) && visit(static_cast<std::uint32_t>(head))) {
        return;
      }
      if ((head & kMore) == 0) break;
      record += 1 + (length + 7) / 8;
    }
  }
}

// UINT32_MAX is returned when nothing matches, so no string may have it as its id.
std::uint32_t KeyedLiterals::Lowest(std::uint64_t key, const char* at, const char* last) const {
  std::uint32_t lowest = UINT32_MAX;
  Each(key, at, last, [&](std::uint32_t id) {
    lowest = id;
    return true;
  });
  return lowest;
}

void KeyedLiterals::ForEach(std::uint64_t key, const char* at, const char* last,
                            LiteralVisitor visit) const {
  Each(key, at, last, [&](std::uint32_t id) {
    visit(id);
    return false;
  });
}

std::size_t KeyedLiterals::MemoryBytes() const {
  return slots_.capacity() * sizeof(Slot) + records_.capacity() * sizeof(std::uint64_t);
}

}  // namespace lumvex
