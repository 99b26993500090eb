#include "engine/workbook/WorkbookError.h"

namespace lumvex {

WorkbookError::WorkbookError(std::string_view english, std::string_view chinese)
    : std::runtime_error(std::string(Localized(english, chinese))),
      english_(english),
      chinese_(chinese) {}

WorkbookError WorkbookError::Encrypted() {
  return WorkbookError("a password-protected workbook cannot be searched",
                       "受密码保护的工作簿无法搜索");
}

WorkbookError WorkbookError::Damaged(std::string_view english, std::string_view chinese) {
  return WorkbookError("damaged workbook: " + std::string(english),
                       "工作簿已损坏：" + std::string(chinese));
}

}  // namespace lumvex
