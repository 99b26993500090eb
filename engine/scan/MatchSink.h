#pragma once
// MatchSink: receives the bytes of each matching line from the scanner, in file order.
// A line longer than the scanner's buffer arrives in several pieces; EndLine() closes it.
// StartLine() opens each line and says which reading its bytes are taken in (LineReading), so a
// sink that converts the result to one encoding knows what the bytes are, and where the line
// comes from (UnitOrigin), so a sink that names the source of each line can. A sink that writes
// every unit as it is, followed by a line end, can also take whole units in runs (WriteUnits), so
// a parallel scan formats them where they were found and hands over one buffer for many. A sink
// that writes fields before each unit (its source, a header's names) lays them out there too,
// through a UnitFields of each worker's own, all but the unit's line, which the sink fills in.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumvex {

// The reading a matching line's bytes are in: the legacy code page, or UTF-8 (a valid UTF-8 line,
// or a line of a UTF-16 file, which reaches the sink as UTF-8).
enum class LineEncoding : unsigned char { kLegacy, kUtf8 };

// Where a matching unit comes from: its input and where in that input it begins. The views stay
// valid only until StartLine returns. The scanner knows only the line, counted from where it
// began to scan (the start of a file, or of a piece of a cut file); a parallel scan tells the
// sink behind it the input and the line in the whole file.
struct UnitOrigin {
  std::size_t input = 0;   // the input's index in the list searched
  std::string_view name;   // the input as the list names it
  std::string_view shown;  // the input as the log names it to the user
  // The unit's first line, 1-based, every line counted (blank ones too); 0 unless the scan was
  // asked to count lines (ScanOptions::countLines).
  std::int64_t line = 0;
  // A row of a workbook's sheet, for inputs that are workbooks (empty and 0 for text).
  std::string_view sheet;
  std::int64_t row = 0;
  // The unit is its record file's header, its first record (ScanOptions::header): handed over
  // untested, and no match.
  bool header = false;
  // The keywords the unit holds, by their index in the query, ascending; empty unless the scan
  // was asked for them (ScanOptions::unitKeywords).
  std::span<const std::uint32_t> keywords;
};

// Whole units handed over at once: each unit's bytes followed by the sink's UnitEnd(), and, when
// the sink lays out fields (MatchSink::Fields), preceded by what its UnitFields appended.
struct UnitRun {
  std::string_view bytes;
  // Where each unit ends in `bytes`, its line end included; ascending, the last at bytes.size().
  std::span<const std::size_t> ends;
  // Some unit read in the legacy code page, or read as UTF-8, holds a byte beyond ASCII (its
  // fields aside, and a header's never counts).
  bool legacyBeyondAscii = false;
  bool utf8BeyondAscii = false;
  // Only with fields laid out: the units' input, as UnitOrigin tells it (no line, no keywords).
  UnitOrigin origin;
  // For each unit: its first line in the whole file, and what UnitFields::Lay answered for it.
  std::span<const std::int64_t> lines;
  std::span<const std::size_t> lineAt;
  // The first unit is its input's header (UnitOrigin::header), read in `headerEncoding`.
  bool header = false;
  LineEncoding headerEncoding = LineEncoding::kLegacy;
};

// Lays out what a sink writes before a unit, where the unit was found. Each worker has its own,
// so it keeps what it made for the last unit without a lock.
class UnitFields {
 public:
  virtual ~UnitFields() = default;

  struct Laid {
    // Where in `out` the unit's line number goes: the sink fills it in as it writes the unit.
    std::size_t lineAt = 0;
    // A UTF-8 mark that begins the unit's bytes is dropped (it would land in mid-result).
    bool dropMark = false;
  };
  // Appends to `out` what goes before the unit `origin` tells of, in `encoding`. The origin's
  // line is the piece's, not the file's: it is not used.
  virtual Laid Lay(LineEncoding encoding, const UnitOrigin& origin, std::string& out) = 0;
};

class MatchSink {
 public:
  virtual ~MatchSink() = default;

  // A matching line begins; its pieces follow. Called once before the first Write of each line.
  virtual void StartLine(LineEncoding encoding, const UnitOrigin& origin) {
    (void)encoding;
    (void)origin;
  }

  // The next piece of the current matching line (NUL bytes already turned into spaces, no line
  // end). May throw IoError; the failure ends the scan.
  virtual void Write(std::string_view bytes) = 0;

  // The current matching line is complete.
  virtual void EndLine() = 0;

  // The current matching line cannot be completed: reading the rest of it failed, or a stop came
  // while it was being copied. A sink that can takes back the pieces it was given of it, so no
  // half line is left behind; one that cannot (a stream) keeps them.
  virtual void AbandonLine() {}

  // Not empty when the sink writes each unit as its bytes followed by these, with nothing before,
  // between or instead, whatever the unit's reading and origin: then WriteUnits may be called.
  virtual std::string_view UnitEnd() const { return {}; }
  // Only when UnitEnd() is not empty, and never inside a line: writes the units of `run` as
  // StartLine, Write and EndLine of each would. May throw IoError.
  virtual void WriteUnits(const UnitRun& run) {
    (void)run;
    throw std::logic_error("This sink takes units one by one.");
  }
  // Only when UnitEnd() is not empty: a worker's own UnitFields when the sink writes fields
  // before the units, null when it writes nothing before them. Called from any thread.
  virtual std::unique_ptr<UnitFields> Fields() const { return nullptr; }
};

}  // namespace lumvex
