#include "engine/PieceCutter.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "engine/ByteFinder.h"
#include "engine/IoError.h"
#include "engine/Utf16.h"
#include "engine/Utf16Finder.h"

namespace lumvex {

namespace {

// Units sit at even offsets, the mark being the first of them.
std::int64_t UnitLineStartAtOrAfter(InputFile& file, std::int64_t size, std::int64_t from,
                                    std::int64_t limit, std::vector<char>& buffer,
                                    ByteOrder order) {
  const Utf16Finder finder(order);
  // A line starts at the first boundary at or after `from` when the unit before it ends a line.
  std::int64_t at = std::max<std::int64_t>(from + (from & 1) - 2, Utf16::kMarkSize);
  const std::int64_t stop = std::min(size, from + limit);
  const std::size_t room = buffer.size() & ~std::size_t{1};
  while (stop - at >= 2) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(room), (stop - at) & ~std::int64_t{1}));
    std::size_t got = 0;
    try {
      got = file.ReadAt(at, std::span<char>(buffer.data(), want)) & ~std::size_t{1};
    } catch (const IoError&) {
      return size;
    }
    if (got == 0) return size;
    const char* first = buffer.data();
    const char* end = finder.FindLineEnd(first, first + got);
    if (end != first + got) return at + (end - first) + 2;
    at += static_cast<std::int64_t>(got);
  }
  return size;
}

}  // namespace

std::int64_t PieceCutter::LineStartAtOrAfter(InputFile& file, std::int64_t size, std::int64_t from,
                                             std::int64_t limit, std::vector<char>& buffer,
                                             std::optional<ByteOrder> utf16) {
  if (utf16) return UnitLineStartAtOrAfter(file, size, from, limit, buffer, *utf16);
  std::int64_t at = from - 1;  // a line starts at `from` when the byte before it ends a line
  const std::int64_t stop = std::min(size, from + limit);
  while (at < stop) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), stop - at));
    std::size_t got = 0;
    try {
      got = file.ReadAt(at, std::span<char>(buffer.data(), want));
    } catch (const IoError&) {
      return size;
    }
    if (got == 0) return size;
    const char* first = buffer.data();
    const char* end = ByteFinder::FindLineEnd(first, first + got);
    if (end != first + got) return at + (end - first) + 1;
    at += static_cast<std::int64_t>(got);
  }
  return size;
}

std::optional<ByteOrder> PieceCutter::MarkOrder(InputFile& file, std::int64_t size) {
  if (size < 2) return std::nullopt;
  char bytes[2] = {};
  std::size_t got = 0;
  while (got < 2) {  // a read may give fewer bytes than asked for
    const std::size_t more =
        file.ReadAt(static_cast<std::int64_t>(got), std::span<char>(bytes + got, 2 - got));
    if (more == 0) break;
    got += more;
  }
  return Utf16::MarkOrder(std::string_view(bytes, got));
}

}  // namespace lumvex
