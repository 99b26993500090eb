#pragma once
// Utf8: strict UTF-8 validation and decoding to UTF-16 (no overlong forms, no surrogates,
// nothing above U+10FFFF), and encoding a keyword into the bytes a UTF-8 file holds for it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumvex {

class Utf8 {
 public:
  static bool IsValid(std::string_view bytes);
  // Valid UTF-8 but for a last character that is cut off: the bytes may begin longer text.
  static bool IsValidPrefix(std::string_view bytes);
  // The same without vector instructions (the fallback, and the reference for tests).
  static bool IsValidPortable(std::string_view bytes);
  // No byte beyond ASCII: the text reads the same in UTF-8 and in any legacy code page.
  static bool IsAscii(std::string_view bytes);

  // Appends the UTF-16 form of the leading complete characters of `bytes` to `out` and returns
  // how many bytes it used. Unless `final`, an incomplete character at the end is left over for
  // the caller to pass again with the bytes that follow. Clears `valid` at the first invalid
  // sequence and then stops (the text is not UTF-8, so the rest does not matter).
  static std::size_t DecodeSome(std::string_view bytes, bool final, std::u16string& out,
                                bool& valid);

  // The UTF-8 bytes of `text`; none when it holds a lone surrogate, which no UTF-8 text decodes to
  // on its own (it can still be half of a decoded pair).
  static std::optional<std::string> Encode(std::u16string_view text);

  // The bytes as text to show: every byte that does not begin a complete, valid character becomes
  // U+FFFD, the rest stays as it is (a file name from an archive made on a GBK system, say).
  static std::string Displayable(std::string_view bytes);

  // Writes the one to four UTF-8 bytes of the code point `cp` (not a surrogate) at `out` and
  // returns the position after them. Inline: converting UTF-16 lines calls it for every character.
  static char* EncodeOne(char32_t cp, char* out) {
    if (cp < 0x80) {
      *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out++ = static_cast<char>(0xC0 | (cp >> 6));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (cp >> 12));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out++ = static_cast<char>(0xF0 | (cp >> 18));
      *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
  }
};

}  // namespace lumvex
