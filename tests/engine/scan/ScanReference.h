#pragma once
// Plain references for the scanner's property tests, written the obvious way so that the engine
// can be checked against them: a line read as UTF-8 by iconv, the UTF-8 file rule, a UTF-16
// line's text.

#include <iconv.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/scan/ScanFakes.h"

namespace lumvex::test {

// The line as UTF-16 when iconv takes it as UTF-8 as a whole.
inline std::optional<std::u16string> ReferenceUtf8(const std::string& line) {
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  std::u16string out(line.size() + 1, u'\0');
  char* in = const_cast<char*>(line.data());
  std::size_t inLeft = line.size();
  char* to = reinterpret_cast<char*>(out.data());
  std::size_t toLeft = out.size() * 2;
  const std::size_t rc = iconv(cd, &in, &inLeft, &to, &toLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - toLeft / 2);
  return out;
}

// A UTF-8 file: a UTF-8 mark first, or at least eight characters beyond ASCII in a first 64 KiB
// that iconv takes as UTF-8 (the tests' files are shorter than that).
inline bool ReferenceUtf8File(const std::string& bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return true;
  const std::string head = bytes.substr(0, 64 * 1024);
  const auto beyondAscii =
      std::count_if(head.begin(), head.end(), [](char c) { return (c & 0xC0) == 0xC0; });
  return beyondAscii >= 8 && ReferenceUtf8(head).has_value();
}

// A UTF-16 line's units as text: NUL to space, every surrogate that is not half of a pair to
// U+FFFD.
inline std::u16string ReferenceText(const std::u16string& units) {
  std::u16string text = units;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
    const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
    const bool lowNext = i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (text[i] == u'\0') {
      text[i] = u' ';
    } else if (high && lowNext) {
      ++i;
    } else if (high || low) {
      text[i] = u'\uFFFD';
    }
  }
  return text;
}

}  // namespace lumvex::test
