#pragma once
// Utf16: UTF-16 text as a file stores it, in either byte order: recognising the byte order mark,
// putting a keyword into the file's bytes, and reading a line's units as text (to UTF-16 for the
// keyword test, to UTF-8 for the result file). Reading turns U+0000 into a space and every
// unpaired surrogate into U+FFFD, one unit for one unit, so text and bytes keep their positions.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace lumvex {

enum class ByteOrder { kLittleEndian, kBigEndian };

class Utf16 {
 public:
  static constexpr std::size_t kMarkSize = 2;
  static constexpr char16_t kReplacement = u'\uFFFD';

  // The byte order a file's first bytes announce with a UTF-16 mark (FF FE or FE FF), if any.
  static std::optional<ByteOrder> MarkOrder(std::string_view firstBytes);

  // The bytes a file in `order` holds for `text`.
  static std::string Encode(std::u16string_view text, ByteOrder order);

  // The unit as a 16-bit load of its two stored bytes reads on this machine: comparing loads
  // with it needs no byte swapping.
  static std::uint16_t Stored(char16_t unit, ByteOrder order);

  static char16_t UnitAt(const char* p, ByteOrder order) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<char16_t>(order == ByteOrder::kLittleEndian ? b[0] | b[1] << 8
                                                                   : b[0] << 8 | b[1]);
  }

  // Appends the text of the leading units of `bytes` (an even count) to `out` and returns how many
  // bytes it used. Unless `final`, a high surrogate at the end is left over for the caller to pass
  // again with the bytes that follow, since only they tell whether it is paired.
  static std::size_t DecodeSome(std::string_view bytes, ByteOrder order, bool final,
                                std::u16string& out);

  // The same, appending UTF-8 instead.
  static std::size_t ToUtf8(std::string_view bytes, ByteOrder order, bool final, std::string& out);
};

}  // namespace lumvex
