#include "engine/parallel/PieceCutter.h"

#include <algorithm>
#include <span>

#include "engine/find/UnitFinder.h"
#include "engine/scan/IoError.h"
#include "engine/text/Utf16.h"

namespace lumvex {

namespace {

// Reads from `at`, a unit boundary, up to `stop` in blocks of whole units, for the first line
// break that `wanted` accepts; the offset just after it, or `size` when there is none or the bytes
// cannot be read. `wanted(p, last)` may look at the units after p up to last; a break whose
// follower lies past the block is looked at again at the front of the next one.
template <typename Wanted>
std::int64_t AfterLineBreak(InputFile& file, std::int64_t size, std::int64_t at, std::int64_t stop,
                            std::vector<char>& buffer, const UnitFinder& finder, Wanted wanted) {
  const auto width = static_cast<std::int64_t>(finder.Width());
  const auto room = static_cast<std::int64_t>(buffer.size()) / width * width;
  while (stop - at >= width) {
    const auto want = static_cast<std::size_t>(std::min(room, (size - at) / width * width));
    std::int64_t got = 0;
    try {
      got = static_cast<std::int64_t>(file.ReadAt(at, std::span<char>(buffer.data(), want)));
    } catch (const IoError&) {
      return size;
    }
    got = got / width * width;
    if (got == 0) return size;
    const char* first = buffer.data();
    const char* last = first + got;
    const char* blockStop = first + std::min(got, stop - at);
    for (const char* p = finder.FindLineEnd(first, blockStop); p != blockStop;
         p = finder.FindLineEnd(p + width, blockStop)) {
      // Its follower not read yet: read again from this break.
      if (p + width == last && at + got < size && p != first) {
        got = p - first;
        break;
      }
      if (wanted(p, last)) return at + (p - first) + width;
    }
    at += got;
  }
  return size;
}

}  // namespace

std::int64_t PieceCutter::LineStartAtOrAfter(InputFile& file, std::int64_t size, std::int64_t from,
                                             std::int64_t limit, std::vector<char>& buffer,
                                             const FileForm& form) {
  const UnitFinder finder = form.utf16 ? UnitFinder(*form.utf16) : UnitFinder();
  const auto width = static_cast<std::int64_t>(finder.Width());
  // A unit starts at `from` when the unit before it ends a line. Units sit at even offsets in a
  // UTF-16 file, the mark being the first of them.
  const std::int64_t at =
      form.utf16 ? std::max<std::int64_t>(from + (from & 1) - 2, Utf16::kMarkSize) : from - 1;
  const std::int64_t stop = std::min(size, from + limit);
  if (form.Records()) {
    // After a CR whose follower is LF: the LF is the break cut after.
    const std::int64_t afterCrLf = AfterLineBreak(
        file, size, at, std::min(stop, from + kCrLfSearch), buffer, finder,
        [&](const char* p, const char* last) {
          return finder.UnitAt(p) == u'\r' && p + width < last && finder.UnitAt(p + width) == u'\n';
        });
    if (afterCrLf != size) return afterCrLf + width;
  }
  return AfterLineBreak(file, size, at, stop, buffer, finder,
                        [](const char*, const char*) { return true; });
}

}  // namespace lumvex
