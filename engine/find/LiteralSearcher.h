#pragma once
// LiteralSearcher: the search for the byte strings a query's keywords take in text of one unit
// width (bytes, or UTF-16 units in one byte order, as the text stores them), and the strings found
// at a place. It makes the one choice between the two kinds of searcher: one keyword with case
// kept goes to the searcher of its width that tests two rare units of it (PatternSearcher,
// Utf16Searcher), about twice as fast on one keyword as the search for many; every other query to
// MultiLiteralSearcher. Strings are known by their index in the list given.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/find/MultiLiteralSearcher.h"
#include "engine/find/PatternSearcher.h"
#include "engine/find/SearchCursor.h"
#include "engine/find/SimdLevel.h"
#include "engine/find/Utf16Searcher.h"
#include "engine/text/Utf16.h"

namespace lumvex {

class LiteralSearcher {
 public:
  struct Shape {
    bool oneKeyword = false;         // the strings are the forms of one keyword
    bool foldCase = false;           // A-Z and a-z compare alike
    std::optional<ByteOrder> utf16;  // the text's units: UTF-16 in this order; none: bytes
  };

  // `literals`: none empty, none twice (the same bytes stand for every form they are of);
  // `level` is lowered to what the processor runs.
  LiteralSearcher(const std::vector<std::string>& literals, const Shape& shape,
                  SimdLevel level = SimdLevels::Best());
  ~LiteralSearcher();
  LiteralSearcher(const LiteralSearcher&) = delete;
  LiteralSearcher& operator=(const LiteralSearcher&) = delete;

  // The first place in [first, last) where a string lies wholly within it, or last; in UTF-16
  // text only a unit boundary (first being one). With case folded the place may hold a string
  // only in other letter cases (in UTF-16 text, in bytes of other units too). `cursor`: as
  // MultiLiteralSearcher takes it (the one keyword searches without).
  // Inline for the one keyword in bytes, which a scan with a common keyword calls for every hit.
  const char* Find(const char* first, const char* last, SearchCursor* cursor = nullptr) const {
    return bytes_ ? bytes_->Find(first, last) : FindOther(first, last, cursor);
  }
  // Calls fn(index) for each string lying within [at, last) from `at`.
  template <class Fn>
  void ForEachAt(const char* at, const char* last, Fn&& fn) const {
    if (many_) {
      many_->ForEachAt(at, last, fn);
      return;
    }
    for (std::uint32_t id = 0; id < alone_.size(); ++id) {
      if (StartsAt(alone_[id], at, last)) fn(id);
    }
  }

 private:
  const char* FindOther(const char* first, const char* last, SearchCursor* cursor) const;
  static bool StartsAt(const std::string& bytes, const char* at, const char* last) {
    // The first byte tells most places apart without a call.
    return static_cast<std::size_t>(last - at) >= bytes.size() && *at == bytes.front() &&
           std::memcmp(at + 1, bytes.data() + 1, bytes.size() - 1) == 0;
  }

  bool utf16Text_;
  std::vector<std::string> alone_;  // the one keyword's strings, when searched alone
  std::optional<PatternSearcher> bytes_;
  std::optional<Utf16Searcher> utf16_;
  std::unique_ptr<MultiLiteralSearcher> many_;
};

}  // namespace lumvex
