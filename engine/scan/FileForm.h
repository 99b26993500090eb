#pragma once
// FileForm: how one file's text is stored and cut into units, decided once per file from its
// name (through SourceKind) and its first bytes, so that every piece of a file cut for several
// workers reads it alike.
//
// - A file that begins with a UTF-16 byte order mark is UTF-16 text in the mark's byte order.
// - A UTF-8 file begins with a UTF-8 mark, or its first 64 KiB are valid UTF-8 (a character cut
//   at the 64 KiB mark allowed) holding at least 8 characters beyond ASCII. Its lines that are
//   valid UTF-8 are read as UTF-8 only: 山 (E5 B1 B1) is never read as the GBK 北 (B1 B1) in it.
//   Any other file is read in the legacy code page and, line by line where valid, also as UTF-8,
//   since a short GBK line can pass for UTF-8 by chance (about one in fifty), and then only the
//   legacy reading finds the name in it (Utf8Evidence).
// - A file whose name's kind has a delimiter (*.csv, *.tsv) is cut into records: a line break
//   inside a double-quoted field belongs to the record (see RecordWalker).
// - First bytes that mark a file as no text (a compound file, a zip, an image...) are noted: such
//   a file is not scanned (see SourceKind).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/scan/InputFile.h"
#include "engine/source/SourceKind.h"
#include "engine/text/Utf16.h"
#include "engine/text/Utf8Evidence.h"

namespace lumvex {

struct FileForm {
  // The bytes the UTF-8 test looks at, and how many characters beyond ASCII it wants in them.
  static constexpr std::size_t kSniffSize = 64 * 1024;
  static constexpr std::size_t kUtf8Characters = Utf8Evidence::kCharacters;
  static constexpr std::string_view kUtf8Mark = Utf8Evidence::kMark;

  std::optional<ByteOrder> utf16;  // the file is UTF-16 text in this byte order
  bool utf8 = false;               // a UTF-8 file (never with utf16)
  char delimiter = 0;              // records with this delimiter; 0: lines
  // The first bytes' mark of a file that is no text (kNone for text).
  SourceKind::Signature signature = SourceKind::Signature::kNone;

  bool Records() const { return delimiter != 0; }
  bool Text() const { return signature == SourceKind::Signature::kNone; }

  // The form of a file of `size` bytes whose first min(size, kSniffSize) bytes are `head`.
  static FileForm FromHead(std::string_view head, std::int64_t size, char delimiter);

  // The same, reading the head from `file`. A read that fails leaves the file as a legacy one:
  // its scan meets the failure at the same place and reports it.
  static FileForm Read(InputFile& file, std::int64_t size, char delimiter);

  bool operator==(const FileForm&) const = default;
};

}  // namespace lumvex
