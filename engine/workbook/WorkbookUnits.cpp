#include "engine/workbook/WorkbookUnits.h"

namespace lumvex {

bool WorkbookUnits::Next(std::string& unit) {
  WorkbookRecord record;
  if (!reader_.Next(record)) return false;
  std::string_view text = record.text;
  if (text.ends_with("\r\n")) text.remove_suffix(2);
  unit.assign(text);
  return true;
}

}  // namespace lumvex
