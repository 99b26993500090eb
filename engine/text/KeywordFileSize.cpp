/*
 * Builds the exception for an oversized keyword file and returns it, neither measuring the file
 * nor throwing.
 */
#include "engine/text/KeywordFileSize.h"

#include "engine/text/ProgramLanguage.h"

namespace lumvex {

std::runtime_error KeywordFileSize::TooBig(const std::string& name) {
  // The shift rounds down: 32 << 20 gives "32", but a limit of 1.5 MiB would read "1".
  const std::string mib = std::to_string(kMostBytes >> 20);
  if (ProgramLanguage() == Language::kChinese) {
    return std::runtime_error("文件 " + name + " 超过 " + mib + " MiB，不像是关键字列表");
  }
  return std::runtime_error("file " + name + " is larger than " + mib +
                            " MiB, which is no keyword list");
}

}  // namespace lumvex
