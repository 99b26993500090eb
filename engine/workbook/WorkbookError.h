#pragma once
// WorkbookError: a workbook that cannot be read as one: a damaged or hostile archive (bad CRC, an
// entry past the end, a decompression bomb), XML the reader refuses (a DTD, an undeclared
// entity), a cell past column XFD, a shared string that is not there, or a password-protected
// workbook. The message says what is wrong and does not name the file: the run that reads many
// files prefixes it with the file's name ("<path>: <message>") for its log line. It is kept in
// both of the program's languages, since the window speaks Chinese whatever the program's
// language; what() gives it in the program's.

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/text/ProgramLanguage.h"

namespace lumvex {

class WorkbookError : public std::runtime_error {
 public:
  WorkbookError(std::string_view english, std::string_view chinese);

  // The message in `language`.
  const std::string& Message(Language language) const {
    return language == Language::kChinese ? chinese_ : english_;
  }

  // The message of a workbook that is encrypted with a password ("受密码保护的工作簿无法搜索").
  static WorkbookError Encrypted();
  // "damaged workbook: <what>" in the program's language.
  static WorkbookError Damaged(std::string_view english, std::string_view chinese);

 private:
  std::string english_;
  std::string chinese_;
};

}  // namespace lumvex
