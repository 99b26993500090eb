#include "engine/parallel/PieceCutter.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "engine/find/ByteFinder.h"
#include "engine/find/Utf16Finder.h"
#include "engine/scan/IoError.h"
#include "engine/text/Utf16.h"

namespace lumvex {

namespace {

// Reads from `at`, a character boundary, up to `stop` in blocks of whole characters of `width`
// bytes, for the first line end `findLineEnd` finds in a block; the offset just after that line
// end, or `size` when there is none or the bytes cannot be read.
template <typename FindLineEnd>
std::int64_t AfterFirstLineEnd(InputFile& file, std::int64_t size, std::int64_t at,
                               std::int64_t stop, std::vector<char>& buffer, std::int64_t width,
                               FindLineEnd findLineEnd) {
  const auto room = static_cast<std::int64_t>(buffer.size()) / width * width;
  while (stop - at >= width) {
    const auto want = static_cast<std::size_t>(std::min(room, (stop - at) / width * width));
    std::int64_t got = 0;
    try {
      got = static_cast<std::int64_t>(file.ReadAt(at, std::span<char>(buffer.data(), want)));
    } catch (const IoError&) {
      return size;
    }
    got = got / width * width;
    if (got == 0) return size;
    const char* first = buffer.data();
    const char* end = findLineEnd(first, first + got);
    if (end != first + got) return at + (end - first) + width;
    at += got;
  }
  return size;
}

}  // namespace

std::int64_t PieceCutter::LineStartAtOrAfter(InputFile& file, std::int64_t size, std::int64_t from,
                                             std::int64_t limit, std::vector<char>& buffer,
                                             std::optional<ByteOrder> utf16) {
  const std::int64_t stop = std::min(size, from + limit);
  // A line starts at `from` when the character before it ends a line.
  if (!utf16) {
    return AfterFirstLineEnd(file, size, from - 1, stop, buffer, 1, ByteFinder::FindLineEnd);
  }
  // Units sit at even offsets, the mark being the first of them.
  const Utf16Finder finder(*utf16);
  const std::int64_t at = std::max<std::int64_t>(from + (from & 1) - 2, Utf16::kMarkSize);
  return AfterFirstLineEnd(
      file, size, at, stop, buffer, 2,
      [&finder](const char* a, const char* b) { return finder.FindLineEnd(a, b); });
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
