#pragma once
// RecordWalker: finds where the records of a CSV or TSV file end. A record ends at a line break
// (LF, CR, or CR LF, whose LF then begins an empty record) outside a quoted field. A field is
// quoted when its first unit is '"', at the record's start or just after a delimiter; inside it
// '""' stands for one quote, and it ends at the next lone '"'. A quote anywhere else is an
// ordinary character (显示屏 5"寸). A quoted field that does not close within 128 KiB of its
// opening quote (Excel holds 32,767 characters in a cell) is no field: the record ends at the
// first line break after that quote, so a stray quote never swallows the file.
//
// Whether a quote opens a field that closes in time is decided from the file's bytes alone (the
// walker reads ahead when the close lies past the buffer), so every reader of a file, whatever
// its buffer and wherever its pieces begin, cuts the same records from the same record start.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/find/UnitFinder.h"
#include "engine/scan/BlockReader.h"

namespace lumvex {

class RecordWalker {
 public:
  // `reader` is where the walker reads ahead of the buffer; a quoted field closes within
  // `longestField` bytes of its opening quote (a setting for tests; the program's is 128 KiB).
  RecordWalker(const UnitFinder& finder, char16_t delimiter, const BlockReader& reader,
               std::int64_t longestField);

  // A new file (or stretch of one) begins with a record.
  void Reset();
  // A record begins with the next unit walked.
  void StartRecord();

  // Walks [first, last), whose first unit is at file offset `offset`, continuing the current
  // record: the position of the line break that ends it, or last when it goes on past last (as
  // it does when the file ends before its size where a field's close is looked for: the scan's
  // next read then comes up short).
  const char* FindEnd(const char* first, const char* last, std::int64_t offset);

 private:
  // The file offset of the quote that closes a field opened at `open` (the quote at p in the
  // buffer, which holds the file up to `last`), -1 when none comes within the limit, or
  // kCloseUnknown when the file ended before its size (it shrank) while the close was looked for.
  static constexpr std::int64_t kCloseUnknown = -2;
  std::int64_t FindClose(const char* p, const char* last, std::int64_t open);
  // Goes on with FindClose's search in the file from `from`; `pending`: the unit before `from`
  // was a quote, at `pendingAt`, whose partner was not seen yet.
  std::int64_t FindCloseAhead(std::int64_t from, std::int64_t limit, bool pending,
                              std::int64_t pendingAt);
  // Walks one stretch of a search for the closing quote: the closing quote's offset, -1 when
  // the stretch holds none; `pending`/`pendingAt` as above, carried across stretches.
  std::int64_t CloseIn(const char* first, const char* last, std::int64_t offset, std::int64_t limit,
                       bool& pending, std::int64_t& pendingAt, bool& past);

  const UnitFinder& finder_;
  const char16_t delimiter_;
  const BlockReader& reader_;
  const std::int64_t width_;
  const std::int64_t longestField_;

  // Where the walk is: inside a quoted field closing at this offset (-1: not inside one); a
  // record that ends at its next line break whatever follows; the unit before the next one
  // walked (kRecordStart at a record's start).
  static constexpr char32_t kRecordStart = 0xFFFFFFFF;
  std::int64_t quotedUntil_ = -1;
  bool breakOnly_ = false;
  char32_t previous_ = kRecordStart;

  // The last field's opening and closing offsets: a record carried over to the next buffer is
  // walked again, and its fields need not be looked for again.
  std::int64_t lastOpen_ = -1;
  std::int64_t lastClose_ = -1;
  std::vector<char> ahead_;  // for reading ahead
};

}  // namespace lumvex
