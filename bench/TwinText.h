#pragma once
// TwinText: the same text built up in two encodings side by side, UTF-8 and GBK, so the two
// corpora of the benchmark hold exactly the same records.

#include <string>
#include <string_view>

namespace lumvex {

struct TwinText {
  std::string utf8;
  std::string gbk;

  // Text that reads the same in both encodings (ASCII).
  void AppendAscii(std::string_view ascii) {
    utf8 += ascii;
    gbk += ascii;
  }
  void Append(std::string_view utf8Text, std::string_view gbkText) {
    utf8 += utf8Text;
    gbk += gbkText;
  }
  void Clear() {
    utf8.clear();
    gbk.clear();
  }
};

}  // namespace lumvex
