#pragma once
// PieceOutput: the matching units a piece of a parallel scan found that still wait for the
// writer, and what the queue needs to know of them. Only the worker scanning the piece touches
// it, or the queue under its lock while that worker is inside the queue (handing units over) or
// once it has let go of the piece.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scan/FoundKeywords.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

struct PieceOutput {
  // What the sink is told of a unit when it starts (MatchSink::StartLine).
  // The line is the piece's own (1: the piece's first), which the writer turns into the file's.
  struct UnitStart {
    LineEncoding encoding = LineEncoding::kLegacy;
    std::int64_t line = 0;
    bool header = false;
    // The unit's keywords: [keywordsBegin, keywordsEnd) of `keywords`.
    std::uint32_t keywordsBegin = 0;
    std::uint32_t keywordsEnd = 0;
    // The fields the sink's UnitFields laid out before the unit's bytes: their length, and where
    // in them the line number goes (both 0 when none).
    std::uint32_t fields = 0;
    std::uint32_t lineAt = 0;
    // A workbook's row: 1 + its sheet's index in `sheets`, and `line` is its row; 0 for a unit
    // cut from a file's bytes.
    std::uint32_t sheet = 0;
  };
  // A finished unit: its bytes end at `end` in `out`, and begin where the one before ends (or at
  // the start of `out`).
  struct Unit {
    std::size_t end = 0;
    UnitStart start;
  };

  // The units' bytes one after another, each finished one followed by the sink's line end when
  // it has one (MatchSink::UnitEnd) and preceded by its fields when the sink lays them out
  // (MatchSink::Fields), never more than the queue's capacity for a piece, that line end and one
  // unit's fields. Bytes after the last unit's end belong to a unit not finished yet.
  std::string out;
  // The finished units in file order; their ends ascend and none lies past out.size().
  std::vector<Unit> units;
  // The keywords of the units (when the scan tells them), one unit's after another's.
  std::vector<std::uint32_t> keywords;
  // The names of the sheets the piece's workbook rows come from, in the order they came.
  std::vector<std::string> sheets;
  // Of the unit not finished yet, whose bytes follow the last unit's end: set when it starts.
  UnitStart open;
  // Some finished unit read in the legacy code page, or as UTF-8, holds a byte beyond ASCII; set
  // only while the sink has a line end, cleared once the units are written.
  bool legacyBeyondAscii = false;
  bool utf8BeyondAscii = false;
  // The bytes of lines the piece found since it was handed out or restarted, written or not.
  std::size_t foundBytes = 0;
  // Part of the unfinished unit already reached the sink (only ever while the piece is next in
  // line): its rest follows straight through, or the sink takes the unit back. Each way a piece
  // lets go of such a unit takes it back first, so it is false whenever the output is cleared.
  bool lineOpen = false;
  // Once the scan ran to the end of the piece's range: where the unit after the piece's last one
  // begins, which is where the next piece must begin for its units to be the file's.
  std::int64_t next = 0;
  // Once the scan ran to the end of the piece's range: the line breaks from its start to `next`,
  // the lines of the file the pieces after it begin below.
  std::int64_t lines = 0;
  // The keywords the units hold, when they are wanted (sized for the query, else empty); they
  // count once every unit of the piece is written.
  FoundKeywords found;

  // Drops everything the piece found: it is handed out anew, or scanned again from elsewhere.
  void Clear();
  // Drops the bytes of the unfinished unit (what of it reached the sink stays there).
  void DropOpenUnit() {
    out.resize(units.empty() ? 0 : units.back().end);
    keywords.resize(units.empty() ? 0 : units.back().start.keywordsEnd);
  }
  // Once the finished units are written: drops their keywords, keeping the open unit's.
  void DropWrittenKeywords();
};

}  // namespace lumvex
