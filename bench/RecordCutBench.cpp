// lumvex-cut-bench: how fast the record ends of a file in memory are found, on one thread, in
// windows of 256 KiB as the scanner reads them: the line ends alone (the line path's pass), the
// record walker that follows one quote at a time, and the vector pass at each level the processor
// runs. Prints GB/s and the records each found (they must agree).
//
//   lumvex-cut-bench FILE [MIB [RUNS]]   FILE's first MIB MiB (default 256); a UTF-16 file is
//                                        told by its mark; the delimiter is a comma

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

class MemoryInput : public InputFile {
 public:
  explicit MemoryInput(const std::string& bytes) : bytes_(bytes) {}
  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    if (offset >= static_cast<std::int64_t>(bytes_.size())) return 0;
    const std::size_t n = std::min(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes_.data() + offset, n, into.data());
    return n;
  }

 private:
  const std::string& bytes_;
};

// Cuts a window, beginning where a unit begins, and returns where its complete units end; counts
// them into `units` when that is not null (not while timed).
using Cut = std::function<const char*(const char* first, const char* last, std::int64_t offset,
                                      bool atEnd, std::int64_t* units)>;

// Cuts the text window by window, each window beginning after the last unit the cut answered.
std::int64_t CutAll(const std::string& text, std::size_t begin, const Cut& cut, bool count) {
  std::int64_t records = 0;
  std::size_t at = begin;
  while (at < text.size()) {
    const std::size_t take = std::min(kWindow, text.size() - at);
    const bool atEnd = at + take == text.size();
    const char* first = text.data() + at;
    const char* done =
        cut(first, first + take, static_cast<std::int64_t>(at), atEnd, count ? &records : nullptr);
    if (atEnd) break;
    // A window with no complete unit is taken whole, as the scanner follows a long unit.
    at += done == first ? take : static_cast<std::size_t>(done - first);
  }
  return records;
}

void Time(const char* name, const std::string& text, std::size_t begin, int runs, const Cut& cut) {
  double best = 1e9;
  const std::int64_t records = CutAll(text, begin, cut, true);
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    CutAll(text, begin, cut, false);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, s);
  }
  std::printf("  %-22s %7.2f GB/s  %10lld units  (best of %d, %.1f ms)\n", name,
              static_cast<double>(text.size() - begin) / best / 1e9,
              static_cast<long long>(records), runs, best * 1e3);
}

int Run(const char* path, std::size_t mib, int runs) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lumvex-cut-bench: cannot read %s\n", path);
    return 1;
  }
  std::string text(mib << 20, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const std::optional<ByteOrder> order = Utf16::MarkOrder(text);
  const UnitFinder finder = order ? UnitFinder(*order) : UnitFinder();
  const std::size_t width = finder.Width();
  const std::size_t begin = order ? Utf16::kMarkSize : 0;
  text.resize(text.size() - (text.size() - begin) % width);
  MemoryInput input(text);
  BlockReader reader(kWindow);
  reader.Start(input, static_cast<std::int64_t>(text.size()), 0, order);
  std::printf("%s: %.1f MiB, %s, one thread, windows of %zu KiB\n", path,
              static_cast<double>(text.size()) / (1 << 20), order ? "UTF-16" : "bytes",
              kWindow / 1024);

  // Every line end, as the line path finds them.
  Time("line ends", text, begin, runs,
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
  Time("record walker", text, begin, runs,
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
        name.c_str(), text, begin, runs,
        [&](const char* first, const char* last, std::int64_t offset, bool atEnd, std::int64_t* n) {
          const char* done = cutter.Complete(first, last, offset, atEnd);
          for (const char* p = first; n && p < done; ++*n) p = cutter.UnitEnd(p, done) + width;
          return done;
        });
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
