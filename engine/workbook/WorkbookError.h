#pragma once
// WorkbookError: a workbook that cannot be read as one: a damaged or hostile archive (bad CRC, an
// entry past the end, a decompression bomb), XML the reader refuses (a DTD, an undeclared
// entity), a cell past column XFD, a shared string that is not there, or a password-protected
// workbook. The message says what is wrong and does not name the file: the run that reads many
// files prefixes it with the file's name ("<path>: <message>") for its log line.

#include <stdexcept>
#include <string>
#include <string_view>

namespace lumvex {

class WorkbookError : public std::runtime_error {
 public:
  explicit WorkbookError(const std::string& message) : std::runtime_error(message) {}

  // The message of a workbook that is encrypted with a password ("受密码保护的工作簿无法搜索").
  static WorkbookError Encrypted();
  // "damaged workbook: <what>" in the program's language.
  static WorkbookError Damaged(std::string_view english, std::string_view chinese);
};

}  // namespace lumvex
