#pragma once
// Test doubles for the line scanner: a file held in memory that can shrink while it is read or
// deliver its bytes in small reads, one that several threads may read at once, files in memory
// and a listener for the parallel scan, a sink that collects the matching lines, a scan of a
// whole file held in memory, each scan setting in turn, a parallel scan at settings drawn at
// random, the bytes of a UTF-16 file, and the keywords a scan found.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parallel/ParallelScan.h"
#include "engine/parallel/ScanListener.h"
#include "engine/parallel/ScanSource.h"
#include "engine/scan/FoundKeywords.h"
#include "engine/scan/InputFile.h"
#include "engine/scan/LineScanner.h"
#include "engine/scan/MatchSink.h"
#include "engine/text/CodePage.h"
#include "engine/text/Utf16.h"

namespace lumvex::test {

class MemoryFile : public InputFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    ++reads_;
    if (reads_ == shrinkAtRead_) bytes_.resize(shrinkTo_);
    if (offset >= static_cast<std::int64_t>(bytes_.size())) return 0;
    std::size_t count = std::min(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
    if (readLimit_ > 0) count = std::min(count, readLimit_);
    std::memcpy(into.data(), bytes_.data() + offset, count);
    return count;
  }

  // From read number `read` (1-based) on, the file holds only its first `size` bytes.
  void ShrinkAt(int read, std::size_t size) {
    shrinkAtRead_ = read;
    shrinkTo_ = size;
  }
  // Every read delivers at most `bytes` bytes (0: no limit), as a read may.
  void LimitReads(std::size_t bytes) { readLimit_ = bytes; }
  int reads() const { return reads_; }
  std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
  int reads_ = 0;
  int shrinkAtRead_ = 0;
  std::size_t shrinkTo_ = 0;
  std::size_t readLimit_ = 0;
};

// Bytes in memory for several readers at once; it keeps no count, so reads never race.
class SharedFile : public InputFile {
 public:
  explicit SharedFile(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    if (offset >= static_cast<std::int64_t>(bytes_.size())) return 0;
    const std::size_t count =
        std::min(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(into.data(), bytes_.data() + offset, count);
    return count;
  }

 private:
  const std::string bytes_;
};

// A listener for parallel scans that only need the lines: every failure ends the scan.
class QuietListener : public ScanListener {
 public:
  void EntryStarted(std::size_t) override {}
  void EntryFinished(std::size_t, std::int64_t) override {}
  void EntryFailed(std::size_t, std::int64_t, std::exception_ptr error) override {
    std::rethrow_exception(error);
  }
  bool KeepGoing(std::size_t, std::int64_t) override { return true; }
};

// Files in memory for the parallel scan, named "f<index>" unless named.
class MemoryFiles : public ScanSource {
 public:
  explicit MemoryFiles(std::vector<std::string> files, std::vector<std::string> names = {})
      : files_(std::move(files)), names_(std::move(names)) {}
  std::size_t Count() const override { return files_.size(); }
  Opened Open(std::size_t index) override {
    return {std::make_unique<SharedFile>(files_[index]),
            static_cast<std::int64_t>(files_[index].size())};
  }
  std::string Path(std::size_t index) const override {
    if (index < names_.size()) return names_[index];
    std::string name = "f";  // appended: GCC 12 misreads "f" + string at -O3 (-Wrestrict)
    return name.append(std::to_string(index));
  }

 private:
  std::vector<std::string> files_;
  std::vector<std::string> names_;
};

class LineCollector : public MatchSink {
 public:
  // Every line is started once, with the reading it matched in and where it comes from.
  void StartLine(LineEncoding encoding, const UnitOrigin& origin) override {
    EXPECT_FALSE(started_) << "a line started twice";
    started_ = true;
    encodings.push_back(encoding);
    origins.push_back({origin.input, std::string(origin.name), origin.line});
  }
  void Write(std::string_view bytes) override {
    EXPECT_TRUE(started_) << "bytes of a line not started";
    current_.append(bytes);
  }
  void EndLine() override {
    EXPECT_TRUE(started_) << "a line ended that was not started";
    started_ = false;
    lines.push_back(current_);
    current_.clear();
  }
  void AbandonLine() override {
    ++abandoned;
    if (started_) {
      encodings.pop_back();
      origins.pop_back();
    }
    started_ = false;
    current_.clear();
  }
  // Pieces of a line neither ended nor abandoned: what a half line would leave in a file.
  const std::string& Unfinished() const { return current_; }
  std::vector<std::string> lines;
  std::vector<LineEncoding> encodings;
  // Where each line (and a line begun) comes from: its input's index and name, and its line.
  struct Origin {
    std::size_t input;
    std::string name;
    std::int64_t line;
    bool operator==(const Origin&) const = default;
    friend void PrintTo(const Origin& origin, std::ostream* os) {
      *os << origin.input << " " << origin.name << ":" << origin.line;
    }
  };
  std::vector<Origin> origins;
  int abandoned = 0;

 private:
  std::string current_;
  bool started_ = false;
};

// Scans all of `bytes` (records with `delimiter`) and answers the units handed over, checking that
// the scan ran to the end and counted what it handed over.
inline std::vector<std::string> ScanLines(const std::string& bytes, const std::u16string& keyword,
                                          const CodePage& legacy, const ScanOptions& options,
                                          std::size_t readLimit = 0, char delimiter = 0) {
  LineScanner scanner(keyword, legacy, options);
  MemoryFile file(bytes);
  file.LimitReads(readLimit);
  LineCollector sink;
  const ScanResult result = scanner.Scan(
      file, file.size(), [](std::int64_t) { return true; }, sink, delimiter);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.matches, static_cast<std::int64_t>(sink.lines.size()));
  return sink.lines;
}

// The numbers of the keywords `found` holds, in the query's order.
inline std::vector<std::uint32_t> FoundNumbers(const FoundKeywords& found) {
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t k = 0; k < found.Size(); ++k) {
    if (found.Has(k)) numbers.push_back(k);
  }
  return numbers;
}

// Runs `check` with each of `bufferSizes`, the search for candidates on and off, under a trace
// that names `name` and the setting.
template <typename Check>
void ForEachScanSetting(std::string_view name, std::initializer_list<std::size_t> bufferSizes,
                        Check check) {
  for (const std::size_t bufferSize : bufferSizes) {
    for (const bool prefilter : {true, false}) {
      SCOPED_TRACE(std::string(name) + " buffer " + std::to_string(bufferSize) +
                   (prefilter ? " prefilter" : ""));
      ScanOptions options;
      options.bufferSize = bufferSize;
      options.prefilter = prefilter;
      check(options);
    }
  }
}

// What a scan handed over, in order, and the numbers of the keywords it found.
struct ScannedFound {
  std::vector<std::string> lines;
  std::vector<std::uint32_t> found;
};

// Scans `files` (named by `names`, or "f<index>" where it has none) on two to four workers, with
// buffers, pieces and splits drawn from `rng` small enough that units cross every boundary the
// workers meet.
inline ScannedFound ScanOnRandomWorkers(const SearchQuery& query, const CodePage& legacy,
                                        std::vector<std::string> files,
                                        std::vector<std::string> names, std::mt19937& rng) {
  ParallelOptions options;
  options.workers = static_cast<unsigned>(rng() % 3 + 2);
  options.scan.bufferSize = rng() % 60 + 1;
  options.scan.pumpInterval = std::chrono::milliseconds(0);
  options.pieces.pieceSize = static_cast<std::int64_t>(rng() % 40 + 1);
  options.pieces.splitAt = static_cast<std::int64_t>(rng() % 100);
  options.pieces.capacity = rng() % 64 + 1;
  ParallelScan scan(query, legacy, options);
  MemoryFiles source(std::move(files), std::move(names));
  QuietListener listener;
  LineCollector sink;
  FoundKeywords found(query.Size());
  scan.Run(source, listener, sink, &found);
  return {sink.lines, FoundNumbers(found)};
}

// The mark of `order`, the units of `text`, then `tail` as raw bytes.
inline std::string Utf16File(ByteOrder order, std::u16string_view text,
                             const std::string& tail = "") {
  const std::string mark = order == ByteOrder::kLittleEndian ? "\xFF\xFE" : "\xFE\xFF";
  return mark + Utf16::Encode(text, order) + tail;
}

}  // namespace lumvex::test
