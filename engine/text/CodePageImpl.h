#pragma once
// CodePage::Impl: the inside of a CodePage, shared with the engine's decoders. A single- or
// double-byte code page is held as lookup tables built from iconv once; anything else (GB18030
// and EUC-JP with their four- and three-byte characters, stateful or composing character sets)
// is decoded by iconv itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/CodePage.h"
#include "engine/text/Iconv.h"

namespace lumvex {

struct CodePage::Impl {
  static constexpr char16_t kNone = 0xFFFF;  // no character: decodes to U+FFFD
  static constexpr char16_t kReplacement = 0xFFFD;

  std::string name;
  bool tabled = false;
  std::array<bool, 256> lead{};        // starts a two-byte character
  std::array<char16_t, 256> single{};  // the character of a byte that is not a lead byte
  std::vector<char16_t> pairs;         // [lead << 8 | trail], kNone when invalid
  // Neither a lead byte nor the second byte of any pair: a character ends right after it,
  // whatever comes before, so finding one spares decoding a line from its start.
  std::array<bool, 256> anchor{};
  // With tables: every byte below 0x80 is a character of its own, so a run of them needs no
  // look-up.
  bool asciiDecodes = false;

  // Appends the UTF-16 form of the leading bytes of `bytes` to `out` and returns how many it
  // used; unless `final`, an incomplete character at the end is left for the next call. Without
  // tables, `stream` carries iconv's state between the calls of one text.
  std::size_t DecodeSome(std::string_view bytes, bool final, std::u16string& out,
                         Iconv* stream) const;

  // Whether the leading bytes of `bytes` are all parts of characters: clears `clean` at the first
  // byte that is not (what DecodeSome turns into U+FFFD) and then uses every byte, since the rest
  // no longer matters. Returns the bytes used; unless `final`, an incomplete character at the end
  // is left for the next call. Without tables, `stream` carries iconv's state between the calls.
  std::size_t CheckSome(std::string_view bytes, bool final, bool& clean, Iconv* stream) const;
  // The same for a whole text, `stream` reset first.
  bool Decodes(std::string_view bytes, Iconv* stream) const;

  // With tables: the first character boundary at or after `target`, walking from `from`, a
  // boundary at or before it. The walk takes the same steps as decoding.
  std::size_t BoundaryAtOrAfter(std::string_view bytes, std::size_t from, std::size_t target) const;

  // The bytes this code page stores `text` as, when every character has exactly one byte form
  // (so any text decoding to `text` holds these bytes); none otherwise or without tables.
  std::optional<std::string> UniqueBytes(std::u16string_view text) const;

  static constexpr std::uint32_t kNoForm = 0;
  static constexpr std::uint32_t kSeveralForms = 0xFFFFFFFF;

  // With tables: for every UTF-16 unit its byte form (byte count << 16 | bytes), kNoForm or
  // kSeveralForms; empty without tables.
  std::vector<std::uint32_t> forms;
  std::vector<std::uint32_t> BuildForms() const;

 private:
  std::size_t DecodeTabled(std::string_view bytes, bool final, std::u16string& out) const;
  std::size_t CheckTabled(std::string_view bytes, bool final, bool& clean) const;
  std::size_t CheckStream(std::string_view bytes, bool final, bool& clean, Iconv& stream) const;
};

}  // namespace lumvex
