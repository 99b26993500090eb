#include "platform/windows/ReadAt.h"

#include <algorithm>

#include "platform/windows/WindowsError.h"

namespace lumvex {

namespace {

// ReadFile takes a 32-bit count; a block is never near that, but a caller may ask for more.
constexpr std::size_t kLargestRead = 1u << 30;

}  // namespace

std::size_t ReadAt(HANDLE file, std::int64_t offset, std::span<char> into,
                   const std::string& name) {
  std::size_t total = 0;
  while (total < into.size()) {
    const std::uint64_t at = static_cast<std::uint64_t>(offset) + total;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD ask = static_cast<DWORD>(std::min(into.size() - total, kLargestRead));
    DWORD got = 0;
    if (!ReadFile(file, into.data() + total, ask, &got, &where)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      throw WindowsError::Last(name);
    }
    if (got == 0) break;  // end of file
    total += got;
  }
  return total;
}

}  // namespace lumvex
