#pragma once
// CodePage: a legacy (non-UTF-8) character set such as GBK, Big5 or windows-1252, used to decode
// lines that are not valid UTF-8. Decoding never fails: undecodable bytes become U+FFFD.
// Built on iconv; single- and double-byte code pages are turned into lookup tables once. Where
// there is no iconv, the tables come from the system's own decoder instead.

#include <memory>
#include <string>
#include <string_view>

namespace lumvex {

class SequenceDecoder;

class CodePage {
 public:
  // Opens a code page by its iconv name ("GBK", "CP936", "CP1252", "BIG5", ...).
  // Throws std::invalid_argument when iconv does not know it, UnsuitableCodePage (an
  // invalid_argument) when it does not keep the ASCII bytes of CR, LF and the letters.
  static CodePage Open(const std::string& name);
  // Builds the tables of a single- or double-byte code page from `decoder`; `name` is what
  // Name() answers. Throws std::invalid_argument when the code page has longer characters,
  // UnsuitableCodePage when it does not keep the ASCII bytes of CR, LF and the letters.
  static CodePage FromDecoder(const std::string& name, const SequenceDecoder& decoder);

  CodePage(CodePage&&) noexcept;
  CodePage& operator=(CodePage&&) noexcept;
  ~CodePage();

  const std::string& Name() const;
  std::u16string Decode(std::string_view bytes) const;
  // Whether every byte is part of a character: Decode turns none into U+FFFD.
  bool Decodes(std::string_view bytes) const;

  // The first character of `text` this code page has no bytes for (a surrogate pair stays
  // whole): no line in this code page can hold it. Empty when every character can be stored.
  // Without tables iconv's encoder tells.
  std::u16string FirstUnstorable(std::u16string_view text) const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  explicit CodePage(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumvex
