#pragma once
// LegacyEncoder: UTF-8 text into the bytes of a legacy code page, for a result the user wants in
// one encoding that old programs (Notepad's ANSI, Excel opening a .csv) read. A character the code
// page cannot hold becomes '?', and the encoder counts them. Text may come in pieces cut anywhere:
// a character cut off at a piece's end is left for the caller to pass again with what follows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/CodePage.h"
#include "engine/text/Iconv.h"

namespace lumvex {

class LegacyEncoder {
 public:
  // Single- and double-byte code pages go through a table made from their decoding tables here;
  // the others (GB18030, EUC-JP on Linux) through iconv. Throws std::invalid_argument when iconv
  // does not know the code page.
  explicit LegacyEncoder(const CodePage& page);
  ~LegacyEncoder();
  LegacyEncoder(const LegacyEncoder&) = delete;
  LegacyEncoder& operator=(const LegacyEncoder&) = delete;

  // Appends the code page's bytes for the leading characters of `text` to `out` and returns how
  // many bytes of `text` it used. Unless `final`, a character cut off at the end is left over.
  // A character the code page has no bytes for, and a byte that begins no valid UTF-8 character,
  // become '?'; `replaced` counts them.
  std::size_t EncodeSome(std::string_view text, bool final, std::string& out,
                         std::size_t& replaced);
  // Forgets a text left unfinished, so the next call starts a new one.
  void Reset();

 private:
  std::size_t EncodeTabled(std::string_view text, bool final, std::string& out,
                           std::size_t& replaced) const;
  std::size_t EncodeWithIconv(std::string_view text, bool final, std::string& out,
                              std::size_t& replaced);

  // With tables: for every UTF-16 unit the bytes it is written as (byte count << 16 | bytes), 0
  // when the code page has none.
  std::vector<std::uint32_t> bytesOf_;
  std::unique_ptr<Iconv> iconv_;
};

}  // namespace lumvex
