#pragma once
// Iconv: an owned iconv conversion descriptor that converts bytes of one character set to
// UTF-16 in the machine's byte order, with the resets and flushes the decoders need; or, made
// with FromUtf8, UTF-8 text into the bytes of a character set (a result written in a legacy
// code page that has no tables).
// Windows has no iconv: there every code page is a table built from the system's own decoder
// (CodePage::FromDecoder), and constructing an Iconv fails.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace lumvex {

class Iconv {
 public:
  // Throws std::invalid_argument when iconv does not know `fromCharset`.
  explicit Iconv(const std::string& fromCharset);
  // The other way: UTF-8 into `toCharset`. Throws std::invalid_argument when iconv does not
  // know it.
  struct FromUtf8 {};
  Iconv(FromUtf8, const std::string& toCharset);
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  ~Iconv();

  enum class Status { kDone, kInvalid, kIncomplete, kFull };

  // Converts as much of `in` as it can, appending to `out`; `used` tells how many bytes of `in`
  // were converted. kInvalid and kIncomplete say why it stopped before the end of `in`.
  Status Convert(std::string_view in, std::u16string& out, std::size_t& used);
  // The same into a fixed array, with no allocation: `written` tells how many units of `out` were
  // filled, and kFull that `out` ran out of room before the end of `in`.
  Status ConvertInto(std::string_view in, std::span<char16_t> out, std::size_t& used,
                     std::size_t& written);
  // For a converter made with FromUtf8: converts as much of the UTF-8 `in` as it can, appending
  // the bytes to `out`. kInvalid also stands for a character the target set cannot hold.
  Status ConvertBytes(std::string_view in, std::string& out, std::size_t& used);
  // Emits what a stateful conversion still holds back and returns to the initial state.
  void Flush(std::u16string& out);
  // The same for a converter made with FromUtf8 (a shift back to the initial state, say).
  void FlushBytes(std::string& out);
  // Returns to the initial state, dropping anything held back.
  void Reset();

 private:
  void* cd_;  // iconv_t, which glibc defines as void*
};

}  // namespace lumvex
