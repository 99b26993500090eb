#pragma once
// MultiLiteralSearcher: finds, in a buffer, the leftmost place where one of many byte strings
// occurs (a keyword list, each keyword in its UTF-8 and legacy code page forms), and every string
// that occurs at a given place. Built once, then shared read-only by any number of threads.
// Optionally A-Z and a-z compare alike; every other byte, 0x80-0xFF included, compares exactly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/find/LiteralList.h"
#include "engine/find/SearchCursor.h"
#include "engine/find/SimdLevel.h"

namespace lumvex {

class FingerprintFilter;
class ShortLiteralFilter;

class MultiLiteralSearcher {
 public:
  // Strings are known by their index in `literals`. Empty strings never match; equal strings
  // (also strings equal but for case, when folding) each match where the other does. `level`
  // is lowered to what the processor runs.
  explicit MultiLiteralSearcher(const std::vector<std::string>& literals, bool foldCase = false,
                                SimdLevel level = SimdLevels::Best());
  ~MultiLiteralSearcher();
  MultiLiteralSearcher(const MultiLiteralSearcher&) = delete;
  MultiLiteralSearcher& operator=(const MultiLiteralSearcher&) = delete;

  // The first position in [first, last) where a whole string lies within [first, last), and the
  // lowest index of the strings found there; {last, 0} when there is none. With an open
  // `cursor` the search resumes the work of the last one where it can.
  LiteralHit Find(const char* first, const char* last, SearchCursor* cursor = nullptr) const;

  // Calls fn(index) once for each string lying within [at, last) from `at` (an index in no
  // particular order).
  template <class Fn>
  void ForEachAt(const char* at, const char* last, Fn&& fn) const {
    using F = std::remove_reference_t<Fn>;
    VisitAt(at, last,
            LiteralVisitor{[](void* f, std::uint32_t id) { (*static_cast<F*>(f))(id); },
                           const_cast<void*>(static_cast<const void*>(&fn))});
  }

  std::size_t size() const { return literals_.size(); }
  // Bytes held by the searcher's tables and strings.
  std::size_t MemoryBytes() const;

 private:
  void VisitAt(const char* at, const char* last, LiteralVisitor visit) const;

  LiteralList literals_;
  std::unique_ptr<FingerprintFilter> long_;
  std::unique_ptr<ShortLiteralFilter> short_;
};

}  // namespace lumvex
