#pragma once
// UnsuitableCodePage: a character set iconv knows but that cannot serve as the legacy code page,
// because it does not store CR, LF and the ASCII letters as their ASCII bytes in every state
// (UTF-16, UTF-32, EBCDIC, the stateful ISO-2022 sets, UTF-7). Lines are cut at the bytes of CR
// and LF, so such a set would cut them in the wrong places and never match an ASCII keyword.
// It is an invalid_argument like an unknown name, so every caller that refuses one refuses both.

#include <stdexcept>
#include <string>

#include "engine/text/ProgramLanguage.h"

namespace lumvex {

class UnsuitableCodePage : public std::invalid_argument {
 public:
  explicit UnsuitableCodePage(const std::string& name)
      : std::invalid_argument(
            name + std::string(Localized(
                       " cannot serve as the legacy code page: it does not keep the ASCII bytes of "
                       "CR, LF and the letters, at which lines are cut and matched",
                       " 不能用作旧代码页：它不以 ASCII 字节存放回车、换行和英文字母，"
                       "而行正是在这些字节处切分和匹配的"))),
        name_(name) {}

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace lumvex
