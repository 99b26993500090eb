#pragma once
// InflateAhead: a zip entry inflated on a thread of its own, a few blocks ahead of its reader.
// One deflate stream cannot be split, so inflating is one sheet's floor; reading the XML beside
// it on another core takes the inflate off the reader's way: the sheet takes about the longer of
// the two instead of their sum. Memory: kBlocks blocks of kBlockSize bytes.
//
// Bytes come out as ZipEntryReader gives them; what it throws (a damaged part, a failing read) is
// thrown by the Read() that reaches the place where it was thrown. Destroying it early stops the
// thread.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/workbook/ByteSource.h"
#include "engine/workbook/ZipEntryReader.h"

namespace lumvex {

class InflateAhead : public ByteSource {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;
  static constexpr std::size_t kBlocks = 4;

  InflateAhead(const ZipArchive& archive, const ZipEntry& entry);
  ~InflateAhead() override;

  InflateAhead(const InflateAhead&) = delete;
  InflateAhead& operator=(const InflateAhead&) = delete;

  std::size_t Read(std::span<char> into) override;
  // The entry's bytes read from the file up to what Read() has handed out.
  std::uint64_t CompressedRead() const { return compressedRead_; }

 private:
  struct Block {
    std::vector<char> bytes;
    std::size_t size = 0;
    std::uint64_t compressedRead = 0;
    std::exception_ptr error;  // thrown once its bytes are handed out
  };

  void Inflate();
  // Gives the block handed out back to the inflater and waits for the next one.
  void NextBlock();

  ZipEntryReader entry_;
  std::vector<Block> blocks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t filled_ = 0;  // blocks inflated (guarded)
  std::uint64_t taken_ = 0;   // blocks handed out whole (guarded)
  bool stop_ = false;         // guarded
  // The reader's side: the block being handed out (taken_ of them before it).
  Block* current_ = nullptr;
  std::size_t at_ = 0;
  bool ended_ = false;
  std::uint64_t compressedRead_ = 0;
  std::thread thread_;
};

}  // namespace lumvex
