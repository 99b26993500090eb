#pragma once
// OffsetReader: reads a Windows file handle at 64-bit offsets, from several threads at once.
//
// A read moves a handle's file position and reads from there (SetFilePointerEx, then ReadFile
// without an OVERLAPPED). A ReadFile given its offset in an OVERLAPPED also posts a completion
// for the read, and under Wine every posting is a round trip to the Wine server, one per block.
// Since a handle has one position, a thread reads through a handle no other thread is using: the
// file's own handle, or another one opened on the same file (ReOpenFile) and kept for later reads.
// Where the file cannot be opened again (a temporary file nobody may share, a file deleted
// meanwhile), the threads take turns on its own handle, as Windows would make them do anyway.

#include <windows.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/windows/UniqueHandle.h"

namespace lumvex {

class OffsetReader {
 public:
  // Reads `file`, which the caller keeps open while this reader lives; `name` stands for the file
  // in error messages.
  OffsetReader(HANDLE file, std::string name);

  // Reads up to into.size() bytes from `offset`; fewer only at the end of the file. Throws IoError
  // naming the file.
  std::size_t ReadAt(std::int64_t offset, std::span<char> into);

 private:
  class Lease;

  HANDLE Borrow();
  void GiveBack(HANDLE handle);

  HANDLE file_;
  std::string name_;
  std::mutex mutex_;
  std::condition_variable handedBack_;
  std::vector<HANDLE> idle_;          // handles no thread is reading through
  std::vector<UniqueHandle> opened_;  // the handles opened again on the file
  bool reopenable_ = true;            // false once ReOpenFile failed
};

}  // namespace lumvex
