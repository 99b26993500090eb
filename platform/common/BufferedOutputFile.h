#pragma once
// BufferedOutputFile: the buffering every appending writer shares: bytes are collected so each
// matching line is not a system call of its own, a failed write keeps what did not go out, and a
// close reports the first failure, and the file's length is known so a partial line can be taken
// back. Each system supplies the calls that touch the file.
//
// A writer may also write behind (WriteBehind): a full buffer is then handed to a thread of its
// own and written there while the next one fills, so whoever fills it (a parallel scan's ordered
// writer, which holds the scan's queue meanwhile) goes on instead of waiting for the system call.
// A failed write behind is thrown by the next call that would write or by Flush or Close, with
// what did not go out kept as before; the file's length and the cut back see the bytes still
// waiting as if they were buffered.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/run/OutputFile.h"
#include "engine/scan/ByteBuffer.h"

namespace lumvex {

class BufferedOutputFile : public OutputFile {
 public:
  // Stops the thread writing behind, should a writer's destructor not have closed the file.
  ~BufferedOutputFile() override;

  void Write(std::string_view bytes) override;
  // The file's length (a pipe or terminal counts the bytes written through this writer).
  std::int64_t Size() const override { return base_ + static_cast<std::int64_t>(used_); }
  std::int64_t Written() const override { return flushed_.load(std::memory_order_acquire); }
  void Flush() override;
  void CutBack(std::int64_t size) override;
  void Close() override;

  // From now on, full buffers are written behind by a thread of this writer's, at most `blocks`
  // of them waiting at a time (each the buffer's size: the memory it adds). Called before the
  // first write.
  void WriteBehind(std::size_t blocks = 4);

 protected:
  // `name` stands for the file in error messages.
  BufferedOutputFile(std::string name, std::size_t bufferSize);

  // Writes all of `bytes` to the file; answers 0 or the system's error code, and in `written`
  // how many bytes went out before a failure. Called on the thread writing behind as well, never
  // at the same time as another of these calls.
  virtual int WriteAll(std::string_view bytes, std::size_t& written) = 0;
  // Makes the file `size` bytes long, the next write landing at that end; answers 0 or the
  // system's error code.
  virtual int Truncate(std::int64_t size) = 0;
  // Releases the file; answers 0 or the system's error code. Called once.
  virtual int CloseTarget() = 0;
  // Whether the file is still open for writing.
  virtual bool IsOpen() const = 0;
  // The system's code for a write to a file that is already closed.
  virtual int ClosedCode() const = 0;

  // For the destructors of the writers: closes, ignoring errors (it may run during unwinding).
  void CloseQuietly() noexcept;

  const std::string& Name() const { return name_; }
  // The length the file had when it was opened; 0 (the default) for anything but a regular file.
  void StartAt(std::int64_t length) {
    flushed_.store(length, std::memory_order_release);
    base_ = length;
  }

 private:
  class Behind;

  void WriteThrough(std::string_view bytes);
  // Writes out the buffer: behind when the writer writes behind, else here.
  void Pass();
  // Waits for the blocks written behind; what a failure left of them is written here. Throws
  // IoError when that fails, the rest kept.
  void CatchUp();
  // The bytes in the buffer went out: they are part of the file's written length.
  void Wrote(std::size_t written);

  std::string name_;
  ByteBuffer buffer_;
  std::size_t used_ = 0;
  // The file's length without the buffer (blocks waiting behind included); written only by the
  // caller's thread.
  std::int64_t base_ = 0;
  // The bytes that reached the file, also from the thread writing behind.
  std::atomic<std::int64_t> flushed_{0};
  std::unique_ptr<Behind> behind_;
};

}  // namespace lumvex
