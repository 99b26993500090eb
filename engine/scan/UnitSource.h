#pragma once
// UnitSource: units that are not cut from a file's bytes but handed over whole by a reader of
// their own (the rows of a workbook). Each is UTF-8 text without a line end; the scanner tests
// and writes it as it does a line of a UTF-8 file.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumvex {

class UnitSource {
 public:
  virtual ~UnitSource() = default;

  // Puts the next unit into `unit` (which the scanner may change in place); false after the
  // last. Throws what the reader meets (a damaged input, a failed read).
  virtual bool Next(std::string& unit) = 0;
  // The input's bytes read so far, for the progress.
  virtual std::int64_t Done() const = 0;
  // Where the unit Next put comes from: its sheet's name and its 1-based row. A sheet's first
  // unit is its header when headers are asked for.
  virtual std::string_view Sheet() const = 0;
  virtual std::int64_t Row() const = 0;
  // The delimiter between a unit's cells (for whole-cell matching).
  virtual char Delimiter() const = 0;
};

}  // namespace lumvex
