#pragma once
// LineScanner: cuts one file into units and hands every unit that contains the keyword to a sink.
//
// Units are lines, or records in a file whose name asks for them (see SourceKind, FileForm and
// RecordWalker).
// Line rules: CR LF, a lone LF and a lone CR each end a line; a last line without a line end is a
// line; empty lines are stepped over; a NUL byte inside a line becomes a space, for the keyword
// test and in the bytes handed to the sink alike. A record is tested and handed over whole, its
// inner line breaks included. A unit is tested and handed over whole, however long, while memory
// stays at the size of the read buffer.
//
// Matching: see FileForm for how a file is read (UTF-8 and the legacy code page, or UTF-16); a
// unit matches when its text contains one of the query's keywords (exact; case-sensitive unless
// the query ignores the case of ASCII letters), or with whole cells when one of its cells is a
// keyword (WholeCell), and the sink learns in which reading and, when lines are counted, on which
// line (of every line, counted from where the scan began) the unit begins. Buffers are
// searched for the keywords' encoded bytes first and only candidate units are decoded.
//
// One read loop serves every kind of text and unit: a BlockReader brings the bytes, a UnitCutter
// says where units end, and a UnitTester (8-bit or UTF-16 text) tests and hands them over. Units
// that a reader of their own hands over whole (a workbook's rows: UnitSource) go to the same
// tester, as the lines of a UTF-8 file.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/find/SimdLevel.h"
#include "engine/scan/FileForm.h"
#include "engine/scan/FoundKeywords.h"
#include "engine/scan/InputFile.h"
#include "engine/scan/MatchSink.h"
#include "engine/scan/SearchQuery.h"
#include "engine/scan/UnitSource.h"
#include "engine/text/CodePage.h"

namespace lumvex {

class KeywordForms;

struct ScanOptions {
  std::size_t bufferSize = 256 * 1024;
  // The longest time between two calls of the keep-going callback during a scan.
  std::chrono::milliseconds pumpInterval{20};
  // Search for the keyword's bytes before decoding; off, every unit is decoded (for tests).
  bool prefilter = true;
  // A quoted field of a record that does not close within this many bytes of its opening quote
  // is no field (Excel holds 32,767 characters in a cell); smaller in tests.
  std::int64_t longestQuotedField = 128 * 1024;
  // The vector instructions the search for record ends may use (lowered to what the processor
  // runs); tests force each level.
  SimdLevel simd = SimdLevels::Best();
  // Count lines, so that each unit's origin says which line it begins on (0 when off). Counting
  // reads every byte once more: on a rare keyword it takes about four times as long as the search
  // itself, so only a sink that shows lines asks for it.
  bool countLines = false;
  // Hand the first record of a record file (scanned from its start) to the sink as its header
  // (UnitOrigin::header), never tested.
  bool header = false;
  // Tell the sink which keywords each matching unit holds (UnitOrigin::keywords).
  bool unitKeywords = false;
};

struct ScanResult {
  std::int64_t matches = 0;  // units handed to the sink, also when stopped
  bool stopped = false;      // the callback answered false
  // Where the unit after the last one scanned begins: the range's end, or past it when the
  // range's last unit runs on beyond it (a record with a line break in a quoted field).
  std::int64_t next = 0;
  // The line breaks from where the scan began to `next`, once it ran to its end, when lines are
  // counted: the lines the units after it are below that start.
  std::int64_t lines = 0;
};

class LineScanner {
 public:
  // Called before the first read and then at least every pumpInterval, with the bytes of the
  // file scanned so far; answering false stops the scan at once, also while a matching unit
  // longer than the buffer is being copied: the sink is then told to abandon that unit, as it is
  // when reading the unit fails, so no half unit is left.
  using KeepGoing = std::function<bool(std::int64_t scanned)>;

  // `query` holds at least one keyword. `forms`: the byte forms of query.ForScan(), built once for
  // the scanners of several workers (KeywordForms is read-only); none: built here.
  LineScanner(const SearchQuery& query, const CodePage& legacy, ScanOptions options = {},
              std::shared_ptr<const KeywordForms> forms = nullptr);
  ~LineScanner();

  // Scans the first `size` bytes of `file`, records with `delimiter` (0: lines). With `found`,
  // every keyword a unit handed over holds is marked there. Throws IoError (kReadBeyondEndOfFile
  // when the file holds fewer than `size` bytes, after handing over every unit that ends before
  // its end; an UnsearchableFile without a name when the first bytes mark no text, before any
  // unit), or whatever the sink throws.
  ScanResult Scan(InputFile& file, std::int64_t size, const KeepGoing& keepGoing, MatchSink& sink,
                  char delimiter = 0, FoundKeywords* found = nullptr);

  // Tests every unit of `units` as a line of a UTF-8 file (NUL as space) and hands the matching
  // ones to the sink. The callback gets units.Done(); `next` in the result is units.Done() too.
  // Throws whatever the source or the sink throws; units handed over before stay with the sink.
  ScanResult ScanUnits(UnitSource& units, const KeepGoing& keepGoing, MatchSink& sink,
                       FoundKeywords* found = nullptr);

  // Scans the units of `file` (`size` bytes, of `form`) that begin in [begin, end), as if they
  // were a file of their own: `begin` is where a unit begins (for a UTF-16 file a unit boundary
  // past the mark), and the last unit is read to its end even past `end`. The callback gets file
  // offsets. This is how several scanners share one file.
  ScanResult ScanRange(InputFile& file, std::int64_t size, std::int64_t begin, std::int64_t end,
                       const FileForm& form, const KeepGoing& keepGoing, MatchSink& sink,
                       FoundKeywords* found = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lumvex
