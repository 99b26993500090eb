#pragma once
// LegacyDecoder: the bytes of a legacy code page as UTF-8 text, for a result the user wants in
// UTF-8. A byte the code page cannot decode becomes U+FFFD. Bytes may come in pieces cut anywhere:
// a character cut off at a piece's end is left for the caller to pass again with what follows.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/text/CodePage.h"
#include "engine/text/Iconv.h"

namespace lumvex {

class LegacyDecoder {
 public:
  // A code page without tables (GB18030 or EUC-JP on Linux) is decoded by an iconv stream of its
  // own.
  explicit LegacyDecoder(const CodePage& page);
  ~LegacyDecoder();
  LegacyDecoder(const LegacyDecoder&) = delete;
  LegacyDecoder& operator=(const LegacyDecoder&) = delete;

  // Appends the UTF-8 form of the leading bytes of `bytes` to `out` and returns how many it used.
  // Unless `final`, a character cut off at the end is left over; `final` also ends the text (the
  // next call starts a new one).
  std::size_t DecodeSome(std::string_view bytes, bool final, std::string& out);
  // Forgets a text left unfinished, so the next call starts a new one.
  void Reset();

 private:
  const CodePage::Impl& impl_;
  std::unique_ptr<Iconv> stream_;
  std::u16string units_;  // reused between calls
};

}  // namespace lumvex
