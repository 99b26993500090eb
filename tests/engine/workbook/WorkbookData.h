#pragma once
// Where the committed workbooks lie (tests/engine/workbook/data), as the test program sees the
// path: under Wine the build machine's root is drive Z:.

#include <string>

namespace lumvex {

inline std::string WorkbookData(const std::string& name) {
#ifdef _WIN32
  return std::string("Z:") + LUMVEX_WORKBOOK_DATA + "/" + name;
#else
  return std::string(LUMVEX_WORKBOOK_DATA) + "/" + name;
#endif
}

}  // namespace lumvex
