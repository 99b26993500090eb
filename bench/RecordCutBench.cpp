// lumvex-cut-bench: how fast the record ends of a file are found on one thread, in windows of
// 256 KiB read as the scanner reads them (pread into one buffer, not timed), only the cutting of
// each window timed: the line ends alone (the line path's pass), the record walker that follows
// one quote at a time, and the vector pass at each level the processor runs, then at the best
// level with every record end asked for (the pass finds the ends of blocks without quotes only
// then); then the count of line breaks at each level. Prints GB/s and the units each found (the
// walker and the vector levels must agree, and the line counts with the line ends).
//
//   lumvex-cut-bench FILE [MIB [RUNS]]   FILE's first MIB MiB (default 256); a UTF-16 file is
//                                        told by its mark; the delimiter is a comma

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/find/SimdLevel.h"
#include "engine/find/UnitFinder.h"
#include "engine/scan/BlockReader.h"
#include "engine/scan/RecordWalker.h"
#include "engine/scan/UnitCutter.h"
#include "engine/text/Utf16.h"

namespace lumvex {
namespace {

constexpr std::size_t kWindow = 256 * 1024;
constexpr std::int64_t kLongestField = 128 * 1024;

class FileInput : public InputFile {
 public:
  explicit FileInput(const char* path) : fd_(open(path, O_RDONLY)) {}
  ~FileInput() override {
    if (fd_ >= 0) close(fd_);
  }
  bool Open() const { return fd_ >= 0; }
  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    const ssize_t got = pread(fd_, into.data(), into.size(), offset);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

 private:
  int fd_;
};

// Cuts a window, beginning where a unit begins, and returns where its complete units end; counts
// them into `units` when that is not null (not while timed).
using Cut = std::function<const char*(const char* first, const char* last, std::int64_t offset,
                                      bool atEnd, std::int64_t* units)>;

struct Stretch {
  FileInput& file;
  std::int64_t begin;
  std::int64_t end;
};

// Cuts the stretch window by window, each window read to begin after the last unit the cut
// answered; returns the seconds the cutting took and counts the units into `units` (if any).
double CutAll(const Stretch& stretch, const Cut& cut, std::int64_t* units) {
  std::vector<char> window(kWindow);
  double seconds = 0;
  for (std::int64_t at = stretch.begin; at < stretch.end;) {
    const auto take = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(kWindow), stretch.end - at));
    stretch.file.ReadAt(at, std::span<char>(window.data(), take));
    const bool atEnd = at + static_cast<std::int64_t>(take) == stretch.end;
    const char* first = window.data();
    const auto t0 = std::chrono::steady_clock::now();
    const char* done = cut(first, first + take, at, atEnd, units);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (atEnd) break;
    // A window with no complete unit is taken whole, as the scanner follows a long unit.
    at += done == first ? static_cast<std::int64_t>(take) : done - first;
  }
  return seconds;
}

void Time(const char* name, const Stretch& stretch, int runs, const Cut& cut) {
  std::int64_t units = 0;
  CutAll(stretch, cut, &units);
  double best = 1e9;
  for (int r = 0; r < runs; ++r) best = std::min(best, CutAll(stretch, cut, nullptr));
  std::printf("  %-22s %7.2f GB/s  %10lld units  (best of %d, %.1f ms)\n", name,
              static_cast<double>(stretch.end - stretch.begin) / best / 1e9,
              static_cast<long long>(units), runs, best * 1e3);
}

int Run(const char* path, std::size_t mib, int runs) {
  FileInput file(path);
  if (!file.Open()) {
    std::fprintf(stderr, "lumvex-cut-bench: cannot read %s\n", path);
    return 1;
  }
  char head[2] = {};
  const std::size_t headSize = file.ReadAt(0, std::span<char>(head, 2));
  const std::optional<ByteOrder> order = Utf16::MarkOrder(std::string_view(head, headSize));
  const UnitFinder finder = order ? UnitFinder(*order) : UnitFinder();
  const auto width = static_cast<std::int64_t>(finder.Width());
  const std::int64_t begin = order ? static_cast<std::int64_t>(Utf16::kMarkSize) : 0;
  std::int64_t end = begin;
  std::vector<char> probe(kWindow);
  while (end < static_cast<std::int64_t>(mib << 20)) {
    const std::size_t got = file.ReadAt(end, std::span<char>(probe));
    if (got == 0) break;
    end += static_cast<std::int64_t>(got);
  }
  end = std::min<std::int64_t>(end, static_cast<std::int64_t>(mib << 20));
  end -= (end - begin) % width;
  const Stretch stretch{file, begin, end};
  BlockReader reader(kWindow);
  reader.Start(file, end, 0, order);
  std::printf("%s: %.1f MiB, %s, one thread, windows of %zu KiB\n", path,
              static_cast<double>(end) / (1 << 20), order ? "UTF-16" : "bytes", kWindow / 1024);

  // Every line end, as the line path finds them.
  Time("line ends", stretch, runs,
       [&](const char* first, const char* last, std::int64_t, bool atEnd, std::int64_t* n) {
         const char* p = first;
         const char* done = first;
         std::int64_t found = 0;
         for (;;) {
           p = finder.FindLineEnd(p, last);
           if (p == last) break;
           ++found;
           p += width;
           done = p;
         }
         if (n) *n += found + (atEnd && done != last);
         return done;
       });
  RecordWalker walker(finder, u',', reader, kLongestField);
  Time("record walker", stretch, runs,
       [&](const char* first, const char* last, std::int64_t offset, bool atEnd, std::int64_t* n) {
         const char* p = first;
         std::int64_t found = 0;
         for (;;) {
           walker.StartRecord();
           const char* end = walker.FindEnd(p, last, offset + (p - first));
           if (end == last) break;
           ++found;
           p = end + width;
         }
         if (n) *n += found + (atEnd && p != last);
         return p;
       });
  for (const SimdLevel level :
       {SimdLevel::kPortable, SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (SimdLevels::Clamp(level) != level) continue;
    UnitCutter cutter(reader, kLongestField, level);
    cutter.Use(finder, u',');
    const std::string name = std::string("vector pass, ") + SimdLevels::Name(level);
    Time(
        name.c_str(), stretch, runs,
        [&](const char* first, const char* last, std::int64_t offset, bool atEnd, std::int64_t* n) {
          const char* done = cutter.Complete(first, last, offset, atEnd);
          for (const char* p = first; n && p < done; ++*n) p = cutter.UnitEnd(p, done) + width;
          return done;
        });
  }
  // The pass leaves the ends of blocks without quotes to be found when asked for; here every end
  // is asked for, as a keyword on every record would.
  UnitCutter cutter(reader, kLongestField);
  cutter.Use(finder, u',');
  const std::string name = std::string("... every end, ") + SimdLevels::Name(SimdLevels::Best());
  Time(name.c_str(), stretch, runs,
       [&](const char* first, const char* last, std::int64_t offset, bool atEnd, std::int64_t* n) {
         const char* done = cutter.Complete(first, last, offset, atEnd);
         std::int64_t found = 0;
         for (const char* p = first; p < done; ++found) p = cutter.UnitEnd(p, done) + width;
         if (n) *n += found;
         return done;
       });
  // The line numbers of the source fields: every line break counted, a window whole (a rare
  // keyword) and in stretches of 1,000 bytes (a common one, a record in ten written).
  for (const SimdLevel level :
       {SimdLevel::kPortable, SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (SimdLevels::Clamp(level) != level) continue;
    const UnitFinder counter = order ? UnitFinder(*order, level) : UnitFinder(level);
    for (const std::ptrdiff_t stretchBytes : {std::ptrdiff_t{0}, std::ptrdiff_t{1000}}) {
      const std::string name = std::string(stretchBytes ? "lines per 1000 B, " : "line count, ") +
                               SimdLevels::Name(level);
      bool afterCr = false;
      Time(name.c_str(), stretch, runs,
           [&](const char* first, const char* last, std::int64_t, bool, std::int64_t* n) {
             std::int64_t breaks = 0;
             const std::ptrdiff_t step = stretchBytes ? stretchBytes * width : last - first;
             for (const char* p = first; p < last;) {
               const char* to = last - p > step ? p + step : last;
               breaks += counter.CountLineBreaks(p, to, afterCr);
               afterCr = counter.UnitAt(to - width) == u'\r';
               p = to;
             }
             if (n) *n += breaks;
             return last;
           });
    }
  }
  return 0;
}

}  // namespace
}  // namespace lumvex

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lumvex-cut-bench FILE [MIB [RUNS]]\n");
    return 2;
  }
  const std::size_t mib = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  return lumvex::Run(argv[1], mib, runs);
}
