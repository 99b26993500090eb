#pragma once
// BufferedOutputFile: the buffering every appending writer shares: bytes are collected so each
// matching line is not a system call of its own, a failed write keeps what did not go out, and a
// close reports the first failure, and the file's length is known so a partial line can be taken
// back. Each system supplies the calls that touch the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/run/OutputFile.h"
#include "engine/scan/ByteBuffer.h"

namespace lumvex {

class BufferedOutputFile : public OutputFile {
 public:
  void Write(std::string_view bytes) override;
  // The file's length (a pipe or terminal counts the bytes written through this writer).
  std::int64_t Size() const override { return flushed_ + static_cast<std::int64_t>(used_); }
  std::int64_t Written() const override { return flushed_; }
  void Flush() override;
  void CutBack(std::int64_t size) override;
  void Close() override;

 protected:
  // `name` stands for the file in error messages.
  BufferedOutputFile(std::string name, std::size_t bufferSize);

  // Writes all of `bytes` to the file; answers 0 or the system's error code, and in `written`
  // how many bytes went out before a failure.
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
  void StartAt(std::int64_t length) { flushed_ = length; }

 private:
  void WriteThrough(std::string_view bytes);

  std::string name_;
  ByteBuffer buffer_;
  std::size_t used_ = 0;
  std::int64_t flushed_ = 0;  // the file's length without the buffer
};

}  // namespace lumvex
