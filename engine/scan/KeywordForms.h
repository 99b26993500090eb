#pragma once
// KeywordForms: the byte strings a query's keywords take in 8-bit text, each keyword's UTF-8
// bytes and its bytes in the legacy code page, and the search for all of them in a buffer.
//
// A keyword is exact when the byte search finds every place its text can occur: its UTF-8 form
// exists (it holds no lone surrogate), and its legacy form exists (each of its characters has one
// byte form in the code page) or the legacy reading can never hold it (a character the code page
// cannot store at all). Other keywords (U+FFFD, characters stored in several ways, a code page
// without tables) are found by decoding units instead (DecodedKeywords).
//
// With case ignored the search folds A-Z and a-z; a legacy form's bytes that are the trail bytes
// of double-byte characters (GBK's 丄 is 81 41, 'A' as its second byte) still compare exactly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/find/LiteralSearcher.h"
#include "engine/find/SimdLevel.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/CodePage.h"
#include "engine/text/CodePageImpl.h"

namespace lumvex {

class KeywordForms {
 public:
  enum class Kind : unsigned char { kLegacy, kUtf8 };
  struct Form {
    std::uint32_t keyword;
    Kind kind;
    std::uint32_t text;  // the query's text (SearchQuery::Text) the bytes are of
  };

  // `level`: the vector level of the search, lowered to what the processor runs.
  KeywordForms(const SearchQuery& query, const CodePage::Impl& legacy,
               SimdLevel level = SimdLevels::Best());
  ~KeywordForms();

  std::size_t Keywords() const { return keywords_; }
  // The texts (SearchQuery::Text) the byte search does not stand for, in the query's order.
  const std::vector<std::uint32_t>& Inexact() const { return inexact_; }
  bool AllExact() const { return inexact_.empty(); }
  // The longest form, in bytes (0 when there is none).
  std::size_t Longest() const { return longest_; }

  // The form's bytes, in number.
  std::size_t Length(const Form& form) const { return Bytes(form).size(); }

  // The first place in [first, last) where a form lies wholly within it, or last. A place may
  // hold only look-alikes when case is ignored: ForEachAt tells.
  // `cursor`: as LiteralSearcher takes it.
  const char* Find(const char* first, const char* last, SearchCursor* cursor = nullptr) const;
  // Calls fn(Form) for each form lying wholly within [at, last) from `at`.
  template <class Fn>
  void ForEachAt(const char* at, const char* last, Fn&& fn) const {
    searcher_->ForEachAt(at, last, [&](std::uint32_t id) {
      for (std::uint32_t f = literalForms_[id]; f < literalForms_[id + 1]; ++f) {
        if (!foldCase_ || StrictBytesMatch(f, at)) fn(forms_[f]);
      }
    });
  }

 private:
  bool StrictBytesMatch(std::uint32_t id, const char* at) const;
  const std::string& Bytes(const Form& form) const {
    return form.kind == Kind::kLegacy ? *legacy_[form.text] : *utf8_[form.text];
  }

  std::size_t keywords_;
  bool foldCase_;
  std::vector<std::optional<std::string>> utf8_;
  std::vector<std::optional<std::string>> legacy_;
  std::vector<std::uint32_t> inexact_;
  // The searched forms, and where a folded search must still match exactly: the offsets of a
  // legacy form's trail bytes that are letters. The forms of search id i (one literal) are
  // forms_[literalForms_[i]] up to forms_[literalForms_[i + 1]].
  std::vector<Form> forms_;
  std::vector<std::vector<std::uint32_t>> strict_;
  std::vector<std::uint32_t> literalForms_;
  std::size_t longest_ = 0;
  std::optional<LiteralSearcher> searcher_;  // made once the literals are known
};

}  // namespace lumvex
