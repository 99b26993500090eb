#pragma once
// BlockReader: reads a stretch of one file through one buffer, a block at a time, for a scanner
// that cuts the bytes into units (lines or records). What its fields promise:
// - Data()[0, Filled()) holds the file's bytes from offset Next() - Filled() on;
// - Carry(from) keeps the bytes [from, Filled()) that the scanner could not use yet (a unit whose
//   end was not read) and moves them to the front; the next Fill() appends a block behind them;
// - the file may shrink while it is read: a block that comes up short of the size the file
//   promised ends where the file now ends (at a whole unit); the scanner hands over the units
//   that end before the new end, then fails with FailIfShrank(), IoError kReadBeyondEndOfFile.
//   ReadExactly fails at once.
// With two-byte units (UTF-16), blocks hold whole units: an odd last byte of the file becomes,
// with one byte of padding, the unit U+FFFD, so End() is the size rounded up to even.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/scan/ByteBuffer.h"
#include "engine/scan/InputFile.h"
#include "engine/text/Utf16.h"

namespace lumvex {

class BlockReader {
 public:
  explicit BlockReader(std::size_t capacity);

  // Starts reading `file`, `size` bytes long, at `begin`; `utf16` for a file of UTF-16 units.
  void Start(InputFile& file, std::int64_t size, std::int64_t begin,
             std::optional<ByteOrder> utf16 = std::nullopt);

  // Reads the next block behind the carried bytes, up to `limit` (at most End()), or up to
  // where the file now ends when it shrank.
  void Fill(std::int64_t limit);
  // Keeps [from, Filled()) for the next Fill, at the front.
  void Carry(std::size_t from);

  char* Data() { return buffer_.data(); }
  std::size_t Capacity() const { return buffer_.size(); }
  std::size_t Filled() const { return filled_; }
  // Bytes at the front that came from before the last Fill.
  std::size_t Carried() const { return carried_; }
  // The file offset of the next byte to read, and of the buffer's first byte.
  std::int64_t Next() const { return next_; }
  std::int64_t Start() const { return next_ - static_cast<std::int64_t>(filled_); }
  // Where the file's units end: its size, rounded up to whole units.
  std::int64_t End() const { return end_; }
  bool AtEnd() const { return next_ == end_; }
  // The size the file promised.
  std::int64_t Size() const { return size_; }
  // Throws IoError kReadBeyondEndOfFile when the last Fill came up short: the file shrank.
  void FailIfShrank() const;

  // Reads exactly into.size() bytes at `offset` (up to End(), padding as Fill does).
  void ReadExactly(std::int64_t offset, std::span<char> into) const;
  // Reads what the file holds at `offset`, up to into.size() bytes, without padding and without
  // failing at its end (nor where it ends before Size()): for looking ahead. Throws IoError when
  // reading fails.
  std::size_t ReadAhead(std::int64_t offset, std::span<char> into) const;

 private:
  // Reads into `into` from `offset` as ReadExactly does, but stops where the file now ends when
  // it shrank: the bytes placed, whole units only.
  std::size_t ReadUpTo(std::int64_t offset, std::span<char> into) const;

  ByteBuffer buffer_;
  InputFile* file_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t end_ = 0;
  std::optional<ByteOrder> utf16_;
  std::int64_t next_ = 0;
  std::size_t filled_ = 0;
  std::size_t carried_ = 0;
  bool shrank_ = false;  // the last Fill came up short
};

}  // namespace lumvex
