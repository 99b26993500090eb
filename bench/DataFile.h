#pragma once
// DataFile: one data file of the benchmark being written. Bytes go to "<path>.part" through a large
// buffer; Commit() renames it to its real name, so an interrupted generator never leaves a file
// that looks complete. An uncommitted file is removed when the object goes away.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumvex {

class DataFile {
 public:
  explicit DataFile(std::string path);
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Throws IoError when a write fails.
  void Write(std::string_view bytes);
  void Commit();

  std::int64_t Size() const { return size_; }
  const std::string& Path() const { return path_; }

 private:
  void Flush();

  std::string path_;
  std::string partPath_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::int64_t size_ = 0;
};

}  // namespace lumvex
