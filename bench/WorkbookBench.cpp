// lumvex-workbook-bench: times the workbook reader against its floor, zlib's inflate. A deflate
// stream cannot be split, so one sheet is one worker's work, and inflating the sheet parts
// (with the CRC check every read makes) is the least any reading of them can take. Prints the
// best of RUNS for the inflate alone and for reading every record, both in MB/s of sheet XML,
// their ratio (target: at most 2), the peak memory of one reader, and then THREADS readers of the
// same workbook at once (several workbooks on all cores). Last, what the reading thread does once
// the inflate is on a thread of its own: the shared strings' inflate alone, and the parse of the
// shared strings and of the sheets from XML already inflated into memory (held whole for this,
// so it comes after the peak memory is printed). The shared strings must be whole before a
// sheet's first row, so however the inflates overlap the parses, a workbook read on one thread
// takes no less than the sum of the two parses.
//
//   lumvex-workbook-bench FILE [RUNS [THREADS]]      (defaults: 3 runs, one thread per processor)
// bench/make-workbook.py makes a big workbook to time.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/workbook/ByteSource.h"
#include "engine/workbook/CellStyles.h"
#include "engine/workbook/SharedStrings.h"
#include "engine/workbook/SheetReader.h"
#include "engine/workbook/WorkbookIndex.h"
#include "engine/workbook/WorkbookReader.h"
#include "engine/workbook/ZipArchive.h"
#include "engine/workbook/ZipEntryReader.h"
#include "platform/posix/PosixInputFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Totals {
  double seconds = 0;
  double opening = 0;       // of a reader: the shared strings and styles read
  std::uint64_t bytes = 0;  // inflated sheet XML, or record text
  std::uint64_t records = 0;
};

// Bytes already in memory, handed out as a part's inflated bytes would be.
class MemorySource : public lumvex::ByteSource {
 public:
  explicit MemorySource(const std::string& bytes) : bytes_(bytes) {}
  std::size_t Read(std::span<char> into) override {
    const std::size_t count = std::min(into.size(), bytes_.size() - at_);
    std::memcpy(into.data(), bytes_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

// Inflates a part, handing each piece of its bytes to `use`, and returns its size (0 when there
// is no such part).
template <typename Use>
std::uint64_t InflatePart(const lumvex::ZipArchive& archive, const std::string& name, Use use) {
  const lumvex::ZipEntry* entry = name.empty() ? nullptr : archive.Find(name);
  if (entry == nullptr) return 0;
  lumvex::ZipEntryReader part(archive, *entry);
  std::vector<char> buffer(256 * 1024);
  std::uint64_t size = 0;
  for (std::size_t got; (got = part.Read(buffer)) != 0; size += got)
    use(std::span<const char>(buffer.data(), got));
  return size;
}

// A part's inflated bytes, whole; empty when there is no such part.
std::string InflatedPart(const lumvex::ZipArchive& archive, const std::string& name) {
  std::string bytes;
  InflatePart(archive, name,
              [&](std::span<const char> piece) { bytes.append(piece.data(), piece.size()); });
  return bytes;
}

Totals InflateSheets(const std::string& path, std::int64_t size) {
  const auto start = Clock::now();
  lumvex::PosixInputFile file(path);
  lumvex::ZipArchive archive(file, size);
  lumvex::WorkbookIndex index(archive);
  Totals totals;
  for (const lumvex::WorkbookSheet& sheet : index.sheets())
    totals.bytes += InflatePart(archive, sheet.part, [](std::span<const char>) {});
  totals.seconds = Seconds(start);
  return totals;
}

Totals InflateStrings(const std::string& path, std::int64_t size) {
  const auto start = Clock::now();
  lumvex::PosixInputFile file(path);
  lumvex::ZipArchive archive(file, size);
  lumvex::WorkbookIndex index(archive);
  Totals totals;
  totals.bytes = InflatePart(archive, index.sharedStringsPart(), [](std::span<const char>) {});
  totals.seconds = Seconds(start);
  return totals;
}

// The parses alone: `opening` is the shared strings' and styles', `seconds` the sheets'.
struct Parses {
  std::string strings, styles;
  std::vector<std::string> sheets;
  bool date1904 = false;

  Parses(const std::string& path, std::int64_t size) {
    lumvex::PosixInputFile file(path);
    lumvex::ZipArchive archive(file, size);
    lumvex::WorkbookIndex index(archive);
    strings = InflatedPart(archive, index.sharedStringsPart());
    styles = InflatedPart(archive, index.stylesPart());
    for (const lumvex::WorkbookSheet& sheet : index.sheets())
      sheets.push_back(InflatedPart(archive, sheet.part));
    date1904 = index.date1904();
  }

  Totals Run() const {
    const auto start = Clock::now();
    MemorySource stringsXml(strings), stylesXml(styles);
    const lumvex::SharedStrings table =
        strings.empty() ? lumvex::SharedStrings() : lumvex::SharedStrings(stringsXml);
    const lumvex::CellStyles cellStyles =
        styles.empty() ? lumvex::CellStyles() : lumvex::CellStyles(stylesXml);
    Totals totals;
    totals.opening = Seconds(start);
    const auto sheetsStart = Clock::now();
    for (const std::string& sheet : sheets) {
      MemorySource xml(sheet);
      lumvex::SheetReader rows(xml, table, cellStyles, date1904);
      while (rows.NextRow()) ++totals.records;
    }
    totals.seconds = Seconds(sheetsStart);
    return totals;
  }
};

Totals ReadRecords(const std::string& path, std::int64_t size, bool inflateAhead = false) {
  const auto start = Clock::now();
  lumvex::PosixInputFile file(path);
  lumvex::WorkbookReader reader(file, size, inflateAhead);
  Totals totals;
  totals.opening = Seconds(start);
  for (lumvex::WorkbookRecord record; reader.Next(record);) {
    totals.bytes += record.text.size();
    ++totals.records;
  }
  totals.seconds = Seconds(start);
  return totals;
}

template <typename Run>
Totals Best(int runs, Run run) {
  Totals best = run();
  for (int i = 1; i < runs; ++i) {
    const Totals next = run();
    if (next.seconds < best.seconds) best = next;
  }
  return best;
}

long PeakMib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: lumvex-workbook-bench FILE [RUNS [THREADS]]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const int threads = argc > 3
                          ? std::max(1, std::atoi(argv[3]))
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  try {
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    const Totals inflate = Best(runs, [&] { return InflateSheets(path, size); });
    const Totals read = Best(runs, [&] { return ReadRecords(path, size); });
    const double xmlMb = static_cast<double>(inflate.bytes) / 1e6;
    std::printf("workbook            %.1f MB, sheet XML %.1f MB\n", static_cast<double>(size) / 1e6,
                xmlMb);
    std::printf("inflate sheets      %.3f s  %7.1f MB/s of sheet XML\n", inflate.seconds,
                xmlMb / inflate.seconds);
    std::printf(
        "read all records    %.3f s  %7.1f MB/s of sheet XML  (%llu records, %.1f MB; %.3f s of it "
        "opening: shared strings, styles)\n",
        read.seconds, xmlMb / read.seconds, static_cast<unsigned long long>(read.records),
        static_cast<double>(read.bytes) / 1e6, read.opening);
    std::printf("reader / inflate    %.2fx (target: at most 2x)\n", read.seconds / inflate.seconds);
    const Totals ahead = Best(runs, [&] { return ReadRecords(path, size, true); });
    std::printf(
        "inflating ahead     %.3f s  %7.1f MB/s of sheet XML, %.2fx the inflate (a core each "
        "for the inflate and the reading; %.3f s opening)\n",
        ahead.seconds, xmlMb / ahead.seconds, ahead.seconds / inflate.seconds, ahead.opening);
    std::printf("peak memory         %ld MiB (one reader at a time)\n", PeakMib());

    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) workers.emplace_back([&] { ReadRecords(path, size); });
    for (std::thread& worker : workers) worker.join();
    const double seconds = Seconds(start);
    std::printf("%d readers at once   %.3f s  %7.1f MB/s of sheet XML in all, %.1f per reader\n",
                threads, seconds, xmlMb * threads / seconds, xmlMb / seconds);
    std::printf("peak memory         %ld MiB (all readers)\n", PeakMib());

    const Totals strings = Best(runs, [&] { return InflateStrings(path, size); });
    std::printf("inflate strings     %.3f s  (shared strings: %.1f MB of XML)\n", strings.seconds,
                static_cast<double>(strings.bytes) / 1e6);
    const Parses parses(path, size);
    Totals parse = parses.Run();
    for (int i = 1; i < runs; ++i) {
      const Totals next = parses.Run();
      parse.opening = std::min(parse.opening, next.opening);
      parse.seconds = std::min(parse.seconds, next.seconds);
    }
    std::printf(
        "parse alone         %.3f s shared strings and styles + %.3f s sheets = %.3f s, %.2fx the "
        "sheets' inflate (from XML inflated into memory beforehand)\n",
        parse.opening, parse.seconds, parse.opening + parse.seconds,
        (parse.opening + parse.seconds) / inflate.seconds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.what());
    return 1;
  }
  return 0;
}
