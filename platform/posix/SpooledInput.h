#pragma once
// SpooledInput: an input read from its start to its end, whatever its directory entry says:
// standard input, a FIFO, a character device, a /proc file whose size shows as 0. Such an input
// cannot be read by offset, nor its size known before its end, so its bytes are copied as they
// arrive into an unnamed temporary file, which the scanner then reads by offset like any file
// (a long matching line is read twice). Memory stays at one copy buffer. A descriptor that is a
// regular file with a size (standard input redirected from a file) is read in place instead,
// from its current offset.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/scan/InputFile.h"

namespace lumvex {

class SpooledInput : public InputFile {
 public:
  // No bound on what is read.
  static constexpr std::int64_t kAll = INT64_MAX;

  // Reads `fd` (left open) to its end; `name` stands for it in error messages. Throws IoError.
  // Copying stops once more than `most` bytes have come (a device that never ends): Size() then
  // tells that the input held more.
  static std::unique_ptr<SpooledInput> FromDescriptor(int fd, const std::string& name,
                                                      std::int64_t most = kAll);
  // Opens `path` (waiting for a FIFO's writer, as any reader does) and reads it to its end, or
  // beyond `most` bytes.
  static std::unique_ptr<SpooledInput> FromPath(const std::string& path, std::int64_t most = kAll);

  ~SpooledInput() override;
  SpooledInput(const SpooledInput&) = delete;
  SpooledInput& operator=(const SpooledInput&) = delete;

  // The number of bytes the input held.
  std::int64_t Size() const { return size_; }
  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override;

 private:
  SpooledInput(int spool, std::string name);
  static std::unique_ptr<SpooledInput> InPlace(int fd, const std::string& name);
  void CopyFrom(int fd, std::int64_t most);

  int spool_;  // the temporary file, or a duplicate of a regular file's descriptor
  std::string name_;
  std::int64_t base_ = 0;  // where the input begins in spool_
  std::int64_t size_ = 0;
};

}  // namespace lumvex
