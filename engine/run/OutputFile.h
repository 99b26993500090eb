#pragma once
// OutputFile: the result file, a buffered writer that appends to what the file already holds.
// It is held for one run alone from opening to closing: no other program writes to it meanwhile.

#include <cstdint>
#include <string_view>

namespace lumvex {

class OutputFile {
 public:
  // Closes the file if Close() was not called, ignoring errors (it runs during unwinding).
  virtual ~OutputFile() = default;

  // Appends bytes (buffered). Throws IoError when a flush of the buffer fails.
  virtual void Write(std::string_view bytes) = 0;

  // Where the next Write lands: the file's length, buffered bytes included.
  virtual std::int64_t Size() const = 0;
  // The bytes that surely reached the file (the buffered ones not).
  virtual std::int64_t Written() const = 0;
  // Writes out the buffered bytes. Throws IoError; then the bytes that reached the file stay.
  virtual void Flush() = 0;

  // Makes the file end after its first `size` bytes (at most Size()), buffered bytes included:
  // takes back a line that could not be completed. Throws IoError.
  virtual void CutBack(std::int64_t size) = 0;

  // Deletes the file when it holds no bytes (buffered ones included), while it is still held, so
  // a file another program has opened since is never deleted. False when it was kept.
  virtual bool RemoveIfEmpty() = 0;

  // Flushes and closes. Throws IoError when the flush or the close fails, so a full disk is
  // reported instead of silently losing results. Calling it again does nothing.
  virtual void Close() = 0;
};

}  // namespace lumvex
