#pragma once
// WorkbookLosses: what a finished workbook could not hold as it was found, told after the search
// in the program's language: cells cut at the 32,767 characters Excel holds in a cell, and cells
// past column XFD, the last it has. Empty when nothing was lost.

#include <string>
#include <vector>

#include "engine/workbook_out/WorkbookWriter.h"

namespace lumvex {

std::vector<std::string> WorkbookLosses(const WorkbookWriter& book);

}  // namespace lumvex
