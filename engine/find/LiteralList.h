#pragma once
// LiteralList: the byte strings a multi-string search looks for, kept in one block, each under
// the number it had in the caller's list, with the test whether one of them occurs at a place.
// With case folding the strings are kept with A-Z lowered and the text is lowered as it is read;
// bytes other than A-Z (all of 0x80-0xFF included) always compare exactly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumvex {

// Where a string was found and which one; `at` is null when none was.
struct LiteralHit {
  const char* at = nullptr;
  std::uint32_t id = 0;
};

// Called with the id of each string found at a place.
struct LiteralVisitor {
  void (*call)(void* context, std::uint32_t id);
  void* context;
  void operator()(std::uint32_t id) const { call(context, id); }
};

class LiteralList {
 public:
  LiteralList(const std::vector<std::string>& literals, bool foldCase);

  std::uint32_t size() const { return static_cast<std::uint32_t>(offsets_.size() - 1); }
  bool foldCase() const { return foldCase_; }
  // The string as searched (lowered when folding).
  std::string_view Bytes(std::uint32_t id) const {
    return {bytes_.data() + offsets_[id], offsets_[id + 1] - offsets_[id]};
  }
  std::size_t Length(std::uint32_t id) const { return offsets_[id + 1] - offsets_[id]; }
  // Whether string `id` lies wholly in [at, last) from `at`, its first `known` bytes already
  // known to match.
  bool OccursAt(std::uint32_t id, const char* at, const char* last, std::size_t known = 0) const;
  std::size_t MemoryBytes() const;

  static unsigned char Lower(unsigned char c) {
    return static_cast<unsigned char>(static_cast<unsigned>(c - 'A') < 26u ? c | 0x20 : c);
  }
  // The upper-case twin of a lowered letter when folding, else the byte itself.
  static unsigned char Upper(unsigned char c, bool fold) {
    return static_cast<unsigned char>(fold && static_cast<unsigned>(c - 'a') < 26u ? c ^ 0x20 : c);
  }
  // Lowers the A-Z bytes of eight bytes at once.
  static std::uint64_t LowerWord(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t seven = word & (0x7F * kOnes);
    const std::uint64_t fromA = seven + (0x80 - 'A') * kOnes;      // high bit: seven >= 'A'
    const std::uint64_t pastZ = seven + (0x80 - 'Z' - 1) * kOnes;  // high bit: seven > 'Z'
    const std::uint64_t upper = fromA & ~pastZ & ~word & (0x80 * kOnes);
    return word | upper >> 2;
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> offsets_;
  bool foldCase_;
};

}  // namespace lumvex
