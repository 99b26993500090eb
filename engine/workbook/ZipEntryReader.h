#pragma once
// ZipEntryReader: one entry of a zip archive as a stream of its inflated bytes. The compressed
// bytes are read in blocks by offset and inflated by zlib (raw deflate) straight into the
// caller's buffer, so a part of any size needs only the block and zlib's 32 KiB window. The
// entry's CRC-32 and size are checked as it ends; the limits of WorkbookLimits.h are enforced
// before and while it inflates. A damaged entry's error is thrown by the read after the last
// bytes that inflated before it, whatever the sizes of the reads.

#include <cstdint>
#include <exception>
#include <vector>

#include <zlib.h>

#include "engine/workbook/ByteSource.h"
#include "engine/workbook/ZipArchive.h"

namespace lumvex {

class ZipEntryReader : public ByteSource {
 public:
  ZipEntryReader(const ZipArchive& archive, const ZipEntry& entry);
  ~ZipEntryReader() override;

  ZipEntryReader(const ZipEntryReader&) = delete;
  ZipEntryReader& operator=(const ZipEntryReader&) = delete;

  std::size_t Read(std::span<char> into) override;
  // The entry's bytes read from the file so far (compressed, for a deflated entry).
  std::uint64_t CompressedRead() const { return entry_.method == 0 ? produced_ : consumed_; }

 private:
  std::size_t ReadStored(std::span<char> into);
  std::size_t Inflate(std::span<char> into);
  // Refills zlib's input from the file; false when the entry's compressed bytes are all read.
  bool Refill();
  // At the end of the data: checks that nothing more inflates, then the CRC.
  void Finish();

  InputFile& file_;
  const ZipEntry& entry_;
  std::int64_t data_;           // the file offset of the entry's data
  std::uint64_t consumed_ = 0;  // compressed bytes read from the file
  std::uint64_t produced_ = 0;  // bytes handed out
  std::uint32_t crc_ = 0;
  bool finished_ = false;
  std::exception_ptr failure_;  // thrown by the next Read(), after the bytes before it
  z_stream zlib_{};
  bool zlibOpen_ = false;
  std::vector<char> input_;
};

}  // namespace lumvex
