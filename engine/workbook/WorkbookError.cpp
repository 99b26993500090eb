#include "engine/workbook/WorkbookError.h"

#include "engine/text/ProgramLanguage.h"

namespace lumvex {

WorkbookError WorkbookError::Encrypted() {
  return WorkbookError(std::string(
      Localized("a password-protected workbook cannot be searched", "受密码保护的工作簿无法搜索")));
}

WorkbookError WorkbookError::Damaged(std::string_view english, std::string_view chinese) {
  return WorkbookError(std::string(Localized("damaged workbook: ", "工作簿已损坏：")) +
                       std::string(Localized(english, chinese)));
}

}  // namespace lumvex
