#pragma once
// ZipWriter: a zip archive written front to back into an OutputFile that only appends, one
// deflated entry after another: an entry's CRC and sizes follow its data (a data descriptor) and
// are repeated in the central directory at the end, so nothing is ever patched in place.
//
// An open entry can be marked whole up to a point (Checkpoint): its deflate output is flushed to
// a byte boundary there (Z_SYNC_FLUSH), so a fresh deflate stream may follow it and the two
// inflate as one. After a failed write (a full disk) the archive is cut back to the newest such
// point that reached the file (RollBack) and the entry goes on from there; or the entry is given
// up (KeepWritten). Either way Finish() then writes a central directory that matches the file.
//
// Memory: zlib's state at memLevel 8 (about 270 KiB) and a 64 KiB buffer each way, plus one
// small record per entry and the checkpoints not yet known to have reached the file (one per
// Checkpoint since the file last wrote out its buffer).

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/OutputFile.h"
#include "engine/scan/ByteBuffer.h"

namespace lumvex {

class ZipWriter {
 public:
  // The largest entry, compressed or not: sizes stay 32-bit, so readers need no zip64 data
  // descriptors. The caller keeps its entries below it.
  static constexpr std::int64_t kLargestEntry = 0xFFFFFFFFLL;

  // `level`: zlib's compression level (1, the fastest, for results written while searching).
  ZipWriter(OutputFile& out, int level);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Begins an entry named `name` (UTF-8). Throws IoError from the file.
  void StartEntry(std::string name);
  // Appends to the open entry's data. Throws IoError from the file.
  void Write(std::string_view bytes);
  // The open entry is whole up to here; `tag` is handed back by RollBack. Throws IoError.
  void Checkpoint(std::int64_t tag);
  // Ends the open entry. Throws IoError.
  void EndEntry();
  // Writes the central directory and its end record (zip64 ones when an entry begins past
  // 4 GiB). Ends an open entry first. Throws IoError; the caller then flushes and closes the file.
  void Finish();

  // After a failed write: cuts the file back to the newest checkpoint of the open entry that
  // reached it and goes on from there with a fresh deflate stream; returns that checkpoint's tag.
  // None when no checkpoint of the entry reached the file. Throws IoError when cutting fails.
  std::optional<std::int64_t> RollBack();
  // Gives up the open entry and every entry after the first `most` or whose end did not reach
  // the file: the file is cut back to where the first of them began. Returns the entries kept.
  // Throws IoError when cutting fails.
  std::size_t KeepWritten(std::size_t most);

  bool InEntry() const { return open_.has_value(); }
  // The open entry's data so far, before compression.
  std::int64_t EntrySize() const;
  std::size_t Entries() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;
    std::int64_t headerAt = 0;  // the local header's offset
    std::int64_t endAt = 0;     // just after its data descriptor
    std::uint32_t crc = 0;
    std::int64_t compressed = 0;
    std::int64_t size = 0;
  };
  struct Mark {
    std::int64_t fileSize = 0;
    std::uint32_t crc = 0;
    std::int64_t size = 0;
    std::int64_t tag = 0;
  };
  class Deflater;

  void Compress(int flush);
  void WriteOut(std::string_view bytes);
  void WriteCentralDirectory();

  OutputFile& out_;
  std::unique_ptr<Deflater> deflater_;
  ByteBuffer pending_;  // entry data not yet given to deflate
  std::size_t used_ = 0;
  ByteBuffer compressed_;
  std::vector<Entry> entries_;
  std::optional<Entry> open_;
  std::int64_t dataAt_ = 0;  // where the open entry's data begins
  std::deque<Mark> marks_;   // the first at or before what surely reached the file
  std::int64_t base_ = 0;    // where the archive begins in the file
};

}  // namespace lumvex
