#pragma once
// WorkbookIndex: where a workbook's parts are, read from its package: the main part (from
// _rels/.rels, xl/workbook.xml where that names none), the sheets in the workbook's order with
// their names and parts (hidden ones included), the shared strings, the styles, and whether the
// workbook counts dates from 1904.

#include <string>
#include <vector>

#include "engine/workbook/ZipArchive.h"

namespace lumvex {

struct WorkbookSheet {
  std::string name;
  std::string part;  // the zip entry's name
};

class WorkbookIndex {
 public:
  explicit WorkbookIndex(const ZipArchive& archive);

  const std::vector<WorkbookSheet>& sheets() const { return sheets_; }
  const std::string& sharedStringsPart() const { return sharedStrings_; }  // "" when none
  const std::string& stylesPart() const { return styles_; }                // "" when none
  bool date1904() const { return date1904_; }

  // The name of the part a relationship's target names, as seen from the part `source`
  // ("xl/workbook.xml" and "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml").
  static std::string ResolveTarget(const std::string& source, std::string_view target);

 private:
  struct Relationship {
    std::string id, type, part;
  };
  std::vector<Relationship> ReadRelationships(const std::string& source) const;
  void ReadWorkbook(const std::string& part, const std::vector<Relationship>& relationships);

  const ZipArchive& archive_;
  std::vector<WorkbookSheet> sheets_;
  std::string sharedStrings_;
  std::string styles_;
  bool date1904_ = false;
};

}  // namespace lumvex
