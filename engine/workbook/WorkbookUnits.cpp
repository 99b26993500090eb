#include "engine/workbook/WorkbookUnits.h"

namespace lumvex {

bool WorkbookUnits::Next(std::string& unit) {
  if (!reader_.NextRow()) return false;
  // Made in place: a copy of every record would cost a twentieth of the reading.
  MakeRecordText(reader_.Cells(), unit);
  unit.resize(unit.size() - 2);  // its CR LF
  return true;
}

}  // namespace lumvex
