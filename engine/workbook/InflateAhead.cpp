/*
 * Inflates an entry on a second thread into a ring of blocks while the caller reads those already
 * filled. The counters filled_ and taken_, guarded by the mutex, decide which side owns a block,
 * and block n uses slot n % kBlocks. A block that is not full, or carries an error, is the last
 * one.
 */
#include "engine/workbook/InflateAhead.h"

#include <algorithm>
#include <cstring>

namespace lumvex {

InflateAhead::InflateAhead(const ZipArchive& archive, const ZipEntry& entry)
    : entry_(archive, entry), blocks_(kBlocks) {
  for (Block& block : blocks_) block.bytes.resize(kBlockSize);
  // Started last, since the thread uses the blocks at once.
  thread_ = std::thread([this] { Inflate(); });
}

InflateAhead::~InflateAhead() {
  {
    const std::lock_guard lock(mutex_);
    // The flag is looked at only between blocks, so the join waits for the block in progress.
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void InflateAhead::Inflate() {
  for (std::uint64_t n = 0;; ++n) {
    {
      std::unique_lock lock(mutex_);
      // Waits until the reader has released the slot's previous block; overwriting it earlier
      // would change bytes still being read.
      changed_.wait(lock, [&] { return stop_ || n - taken_ < kBlocks; });
      if (stop_) return;
    }
    // The block is the inflater's alone until it is counted as filled.
    Block& block = blocks_[n % kBlocks];
    block.size = 0;
    block.error = nullptr;
    try {
      // Short reads are gathered until the block is full, so a block with room left can only mean
      // the end or an error.
      for (std::size_t got = 1; got != 0 && block.size < block.bytes.size(); block.size += got)
        got = entry_.Read(std::span(block.bytes).subspan(block.size));
    } catch (...) {
      block.error = std::current_exception();
    }
    block.compressedRead = entry_.CompressedRead();
    const bool last = block.error != nullptr || block.size < block.bytes.size();
    {
      const std::lock_guard lock(mutex_);
      ++filled_;
    }
    changed_.notify_all();
    if (last) return;
  }
}

void InflateAhead::NextBlock() {
  std::unique_lock lock(mutex_);
  if (current_ != nullptr) {
    // Gives the slot back to the inflater, so the old block must not be touched after this.
    ++taken_;
    current_ = nullptr;
    changed_.notify_all();
  }
  changed_.wait(lock, [&] { return filled_ > taken_; });
  current_ = &blocks_[taken_ % kBlocks];
  at_ = 0;
}

std::size_t InflateAhead::Read(std::span<char> into) {
  if (into.empty() || ended_) return 0;
  while (current_ == nullptr || at_ == current_->size) {
    // Checked once the block's bytes are used up, so data inflated before an error is delivered
    // first. An entry that exactly fills its blocks ends with an empty one.
    if (current_ != nullptr && (current_->error || current_->size < current_->bytes.size())) {
      // Set before the rethrow: the error is raised once, and later reads return 0.
      ended_ = true;  // the entry's last block, handed out
      if (current_->error) std::rethrow_exception(current_->error);
      return 0;
    }
    NextBlock();
    compressedRead_ = current_->compressedRead;
  }
  const std::size_t count = std::min(into.size(), current_->size - at_);
  std::memcpy(into.data(), current_->bytes.data() + at_, count);
  at_ += count;
  return count;
}

}  // namespace lumvex
