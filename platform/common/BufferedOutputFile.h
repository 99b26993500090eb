#pragma once
// BufferedOutputFile: the buffering every appending writer shares: bytes are collected so each
// matching line is not a system call of its own, a failed write keeps what did not go out, and a
// close reports the first failure. Each system supplies the two calls that touch the file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/OutputFile.h"

namespace lumvex {

class BufferedOutputFile : public OutputFile {
 public:
  void Write(std::string_view bytes) override;
  void Close() override;

 protected:
  // `name` stands for the file in error messages.
  BufferedOutputFile(std::string name, std::size_t bufferSize);

  // Writes all of `bytes` to the file; answers 0 or the system's error code, and in `written`
  // how many bytes went out before a failure.
  virtual int WriteAll(std::string_view bytes, std::size_t& written) = 0;
  // Releases the file; answers 0 or the system's error code. Called once.
  virtual int CloseTarget() = 0;
  // Whether the file is still open for writing.
  virtual bool IsOpen() const = 0;
  // The system's code for a write to a file that is already closed.
  virtual int ClosedCode() const = 0;

  // For the destructors of the writers: closes, ignoring errors (it may run during unwinding).
  void CloseQuietly() noexcept;

  const std::string& Name() const { return name_; }

 private:
  void Flush();

  std::string name_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

}  // namespace lumvex
