#include "platform/common/BufferedOutputFile.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/scan/IoError.h"

namespace lumvex {

// The blocks waiting to be written behind, and the thread that writes them, front first. After a
// failed write the thread writes nothing more until the caller has written what is left itself.
class BufferedOutputFile::Behind {
 public:
  struct Block {
    ByteBuffer bytes;
    std::size_t from = 0;  // bytes[from, size) have not gone out
    std::size_t size = 0;
    std::string_view Rest() const { return {bytes.data() + from, size - from}; }
  };

  Behind(BufferedOutputFile& file, std::size_t blocks)
      : file_(file), blocks_(std::max<std::size_t>(blocks, 1)) {}
  ~Behind() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Queues the first `size` bytes of `block`, waiting for room (or for a failure); answers the
  // block to fill next.
  ByteBuffer Hand(ByteBuffer block, std::size_t size) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.size() < blocks_ || error_ != 0; });
    const std::size_t blockSize = block.size();
    waiting_.push_back({std::move(block), 0, size});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    changed_.notify_all();
    if (free_.empty()) return ByteBuffer(blockSize);
    ByteBuffer next = std::move(free_.back());
    free_.pop_back();
    return next;
  }

  bool Failed() {
    std::lock_guard lock(mutex_);
    return error_ != 0;
  }

  // Waits until the thread writes nothing: every block is out, or one failed. The thread stays
  // idle while the lock is held, and after a failure until Resume.
  std::unique_lock<std::mutex> Settle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !writing_ && (waiting_.empty() || error_ != 0); });
    return lock;
  }

  // Under the lock Settle answered.
  std::deque<Block>& Waiting() { return waiting_; }
  void Done() {
    free_.push_back(std::move(waiting_.front().bytes));
    waiting_.pop_front();
  }
  // Nothing a failure left is waiting any more: the thread may write again.
  void Resume() {
    if (waiting_.empty()) error_ = 0;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || (error_ == 0 && !waiting_.empty()); });
      if (stop_) return;
      // The caller only adds blocks behind this one meanwhile, which leaves it where it is.
      Block& block = waiting_.front();
      writing_ = true;
      lock.unlock();
      std::size_t written = 0;
      const int error = file_.WriteAll(block.Rest(), written);
      file_.flushed_.fetch_add(static_cast<std::int64_t>(written), std::memory_order_acq_rel);
      lock.lock();
      writing_ = false;
      block.from += written;
      if (error != 0) {
        error_ = error;
      } else {
        Done();
      }
      changed_.notify_all();
    }
  }

  BufferedOutputFile& file_;
  const std::size_t blocks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> waiting_;
  std::vector<ByteBuffer> free_;
  bool writing_ = false;  // the thread writes waiting_.front() without the lock
  int error_ = 0;         // the failure that stopped the thread
  bool stop_ = false;
  std::thread thread_;
};

BufferedOutputFile::BufferedOutputFile(std::string name, std::size_t bufferSize)
    : name_(std::move(name)), buffer_(bufferSize == 0 ? 1 : bufferSize) {}

BufferedOutputFile::~BufferedOutputFile() = default;

void BufferedOutputFile::WriteBehind(std::size_t blocks) {
  if (!behind_) behind_ = std::make_unique<Behind>(*this, blocks);
}

void BufferedOutputFile::Write(std::string_view bytes) {
  if (!IsOpen()) throw IoError::ForPath(ClosedCode(), name_);
  // Behind, every block goes out full: the fewer system calls, the sooner the thread is done.
  while (behind_ && bytes.size() > buffer_.size() - used_) {
    const std::size_t room = buffer_.size() - used_;
    std::memcpy(buffer_.data() + used_, bytes.data(), room);
    used_ += room;
    bytes.remove_prefix(room);
    Pass();
  }
  if (bytes.size() > buffer_.size() - used_) Pass();
  if (bytes.size() >= buffer_.size()) {
    WriteThrough(bytes);  // larger than the buffer: copying it first would gain nothing
    return;
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void BufferedOutputFile::CutBack(std::int64_t size) {
  if (!IsOpen()) throw IoError::ForPath(ClosedCode(), name_);
  if (size >= base_) {
    used_ = std::min(used_, static_cast<std::size_t>(size - base_));
    return;
  }
  used_ = 0;
  if (behind_) {
    // The blocks waiting hold the bytes from the written length on: those past `size` go.
    const auto lock = behind_->Settle();
    std::int64_t keep = size - Written();
    for (Behind::Block& block : behind_->Waiting()) {
      const auto rest = static_cast<std::int64_t>(block.size - block.from);
      const std::int64_t kept = std::clamp<std::int64_t>(keep, 0, rest);
      block.size = block.from + static_cast<std::size_t>(kept);
      keep -= kept;
    }
    auto& waiting = behind_->Waiting();
    while (!waiting.empty() && waiting.back().from == waiting.back().size) {
      waiting.pop_back();
    }
    behind_->Resume();
  }
  base_ = size;
  if (size >= Written()) return;
  const int error = Truncate(size);
  if (error != 0) throw IoError::ForPath(error, name_);
  flushed_.store(size, std::memory_order_release);
}

void BufferedOutputFile::Close() {
  if (!IsOpen()) return;
  int error = 0;
  try {
    Flush();
  } catch (const IoError& e) {
    error = e.code();
  }
  behind_.reset();  // its thread is idle: every block is out, or the flush failed
  // The file is released even when that reports an error, so it is never retried.
  const int closeError = CloseTarget();
  if (error == 0) error = closeError;
  used_ = 0;
  if (error != 0) throw IoError::ForPath(error, name_);
}

void BufferedOutputFile::CloseQuietly() noexcept {
  try {
    Close();
  } catch (const IoError&) {
    // Unwinding or abandoned: whoever cared about the outcome called Close() first.
  }
}

// Writes out the buffer. Bytes that reached the file leave it; on a failure the rest stays, so
// a later Close() tries once more and nothing is written twice.
void BufferedOutputFile::Flush() {
  CatchUp();
  std::size_t written = 0;
  const int error = WriteAll(std::string_view(buffer_.data(), used_), written);
  std::memmove(buffer_.data(), buffer_.data() + written, used_ - written);
  used_ -= written;
  Wrote(written);
  if (error != 0) throw IoError::ForPath(error, name_);
}

void BufferedOutputFile::Pass() {
  if (!behind_) {
    Flush();
    return;
  }
  if (used_ == 0) return;
  // A failure behind is the caller's to hear of, unless writing the rest here works out.
  if (behind_->Failed()) CatchUp();
  buffer_ = behind_->Hand(std::move(buffer_), used_);
  base_ += static_cast<std::int64_t>(used_);
  used_ = 0;
}

void BufferedOutputFile::CatchUp() {
  if (!behind_) return;
  const auto lock = behind_->Settle();
  auto& waiting = behind_->Waiting();
  while (!waiting.empty()) {
    Behind::Block& block = waiting.front();
    std::size_t written = 0;
    const int error = WriteAll(block.Rest(), written);
    block.from += written;
    flushed_.fetch_add(static_cast<std::int64_t>(written), std::memory_order_acq_rel);
    if (error != 0) throw IoError::ForPath(error, name_);
    behind_->Done();
  }
  behind_->Resume();
}

void BufferedOutputFile::WriteThrough(std::string_view bytes) {
  CatchUp();  // what waits behind comes first
  std::size_t written = 0;
  const int error = WriteAll(bytes, written);
  Wrote(written);
  if (error != 0) throw IoError::ForPath(error, name_);
}

void BufferedOutputFile::Wrote(std::size_t written) {
  flushed_.fetch_add(static_cast<std::int64_t>(written), std::memory_order_acq_rel);
  base_ += static_cast<std::int64_t>(written);
}

}  // namespace lumvex
