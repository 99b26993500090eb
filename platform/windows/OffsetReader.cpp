#include "platform/windows/OffsetReader.h"

#include <algorithm>
#include <utility>

#include "platform/windows/WindowsError.h"

namespace lumvex {

namespace {

// ReadFile takes a 32-bit count; a block is never near that, but a caller may ask for more.
constexpr std::size_t kLargestRead = 1u << 30;

std::size_t ReadThrough(HANDLE handle, std::int64_t offset, std::span<char> into,
                        const std::string& name) {
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  if (!SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) throw WindowsError::Last(name);
  std::size_t total = 0;
  while (total < into.size()) {
    const DWORD ask = static_cast<DWORD>(std::min(into.size() - total, kLargestRead));
    DWORD got = 0;
    if (!ReadFile(handle, into.data() + total, ask, &got, nullptr)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      throw WindowsError::Last(name);
    }
    if (got == 0) break;  // end of file
    total += got;
  }
  return total;
}

}  // namespace

// A handle borrowed for one read, handed back however the read ends.
class OffsetReader::Lease {
 public:
  explicit Lease(OffsetReader& reader) : reader_(reader), handle_(reader.Borrow()) {}
  ~Lease() { reader_.GiveBack(handle_); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  HANDLE Get() const { return handle_; }

 private:
  OffsetReader& reader_;
  HANDLE handle_;
};

OffsetReader::OffsetReader(HANDLE file, std::string name)
    : file_(file), name_(std::move(name)), idle_{file} {}

std::size_t OffsetReader::ReadAt(std::int64_t offset, std::span<char> into) {
  const Lease lease(*this);
  return ReadThrough(lease.Get(), offset, into, name_);
}

HANDLE OffsetReader::Borrow() {
  std::unique_lock lock(mutex_);
  while (idle_.empty()) {
    if (!reopenable_) {
      handedBack_.wait(lock);
      continue;
    }
    // Opened without the lock, so that the other threads go on reading meanwhile.
    lock.unlock();
    UniqueHandle another(ReOpenFile(file_, GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    FILE_FLAG_SEQUENTIAL_SCAN));
    lock.lock();
    if (another.Valid()) {
      opened_.push_back(std::move(another));
      return opened_.back().Get();
    }
    reopenable_ = false;
  }
  const HANDLE handle = idle_.back();
  idle_.pop_back();
  return handle;
}

void OffsetReader::GiveBack(HANDLE handle) {
  {
    const std::lock_guard lock(mutex_);
    idle_.push_back(handle);
  }
  handedBack_.notify_one();
}

}  // namespace lumvex
