#pragma once
// ReadAt: a read at a 64-bit offset from a Windows file handle, shared by every input that is read
// by offset.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace lumvex {

// Reads up to into.size() bytes of `file` from `offset`; fewer only at the end of the file.
// Throws IoError naming `name`.
std::size_t ReadAt(HANDLE file, std::int64_t offset, std::span<char> into, const std::string& name);

}  // namespace lumvex
