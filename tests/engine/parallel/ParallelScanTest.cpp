// The parallel scan's promises beyond equal output: a stop leaves a prefix of whole lines and
// nothing after it, failures come in their place in the order, a failed sink ends the scan,
// progress only moves forward; and where pieces are cut.

#include "engine/parallel/ParallelScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/parallel/PieceCutter.h"
#include "engine/scan/IoError.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

using Lines = std::vector<std::string>;

// Files in memory. An entry may be missing (stepped over), fail to open, or promise more bytes
// than it holds (it shrank after its size was taken).
class Files : public ScanSource {
 public:
  struct Entry {
    std::string bytes;
    std::int64_t extra = 0;  // promised beyond the bytes
    bool missing = false;
    int openError = 0;
  };
  // `names`: the entries' paths, where not "/in/<index>".
  explicit Files(std::vector<Entry> entries, std::vector<std::string> names = {})
      : entries_(std::move(entries)), names_(std::move(names)) {}

  std::size_t Count() const override { return entries_.size(); }
  Opened Open(std::size_t index) override {
    const Entry& entry = entries_[index];
    if (entry.missing) return {};
    if (entry.openError != 0) throw IoError::ForPath(entry.openError, Path(index));
    return {std::make_unique<test::SharedFile>(entry.bytes),
            static_cast<std::int64_t>(entry.bytes.size()) + entry.extra};
  }
  std::string Path(std::size_t index) const override {
    return index < names_.size() ? names_[index] : "/in/" + std::to_string(index);
  }

 private:
  std::vector<Entry> entries_;
  std::vector<std::string> names_;
};

// Writes down what the scan reports, as one text per event, and stops when told to.
class Recorder : public ScanListener {
 public:
  std::vector<std::string> events;
  bool rethrowFailures = false;
  int stopAtCall = -1;  // KeepGoing answers false at this call (0 is the first)
  std::function<void()> onStop;
  std::vector<std::pair<std::size_t, std::int64_t>> progress;

  void EntryStarted(std::size_t index) override { events.push_back("start " + Name(index)); }
  void EntryFinished(std::size_t index, std::int64_t matches) override {
    events.push_back("end " + Name(index) + " " + std::to_string(matches));
  }
  void EntryFailed(std::size_t index, std::int64_t matches, std::exception_ptr error) override {
    try {
      std::rethrow_exception(error);
    } catch (const IoError& e) {
      events.push_back("failed " + Name(index) + " " + std::to_string(matches) + " " + e.what());
    }
    if (rethrowFailures) std::rethrow_exception(error);
  }
  bool KeepGoing(std::size_t index, std::int64_t scanned) override {
    progress.emplace_back(index, scanned);
    if (calls_++ != stopAtCall) return true;
    if (onStop) onStop();
    return false;
  }

 private:
  static std::string Name(std::size_t index) { return std::to_string(index); }
  int calls_ = 0;
};

// Collects lines like the scanner's tests do and notes any line begun after `stopped` was set.
class WatchingSink : public test::LineCollector {
 public:
  void Write(std::string_view bytes) override {
    if (Unfinished().empty() && stopped) ++begunAfterStop;
    LineCollector::Write(bytes);
    if (failAfter >= 0 && static_cast<int>(lines.size()) >= failAfter)
      throw IoError(ENOSPC, "full");
  }
  bool LineOpen() const { return !Unfinished().empty(); }

  bool stopped = false;
  int begunAfterStop = 0;
  int failAfter = -1;
};

ParallelOptions SmallPieces(unsigned workers, std::int64_t pieceSize) {
  ParallelOptions options;
  options.workers = workers;
  options.scan.bufferSize = 32;
  options.scan.pumpInterval = std::chrono::milliseconds(0);
  options.pieces.pieceSize = pieceSize;
  options.pieces.splitAt = 2 * pieceSize;
  options.pieces.capacity = 48;
  options.pieces.flushSize = 16;
  return options;
}

// Numbered lines, every third of them holding the keyword; a long one now and then.
std::string Records(int count, int seed) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes += (i % 3 == 0 ? "KEY " : "row ") + std::to_string(seed) + "-" + std::to_string(i);
    if (i % 17 == 5) bytes += " KEY" + std::string(150, 'w');
    bytes += i % 2 ? "\r\n" : "\n";
  }
  return bytes;
}

Lines SingleThreaded(const std::vector<std::string>& files) {
  Lines lines;
  LineScanner scanner(u"KEY", test::GbkPage());
  for (const std::string& bytes : files) {
    test::SharedFile file(bytes);
    test::LineCollector sink;
    scanner.Scan(
        file, static_cast<std::int64_t>(bytes.size()), [](std::int64_t) { return true; }, sink);
    lines.insert(lines.end(), sink.lines.begin(), sink.lines.end());
  }
  return lines;
}

TEST(ParallelScan, StopAtRandomPointsLeavesWholeLinesInOrderAndNothingAfter) {
  const std::vector<std::string> bytes = {Records(300, 1), Records(40, 2), Records(500, 3)};
  const Lines all = SingleThreaded(bytes);
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    const unsigned workers = 1 + round % 4;
    ParallelScan scan(u"KEY", test::GbkPage(), SmallPieces(workers, 64 + round * 7));
    Files source({{bytes[0]}, {bytes[1]}, {bytes[2]}});
    Recorder recorder;
    WatchingSink sink;
    recorder.stopAtCall = static_cast<int>(rng() % 40);
    std::size_t linesAtStop = 0;
    bool openAtStop = false;
    // The writer stands still while the listener is asked, so this is where the output stood.
    recorder.onStop = [&] {
      sink.stopped = true;
      linesAtStop = sink.lines.size();
      openAtStop = sink.LineOpen();
    };
    const ParallelResult result = scan.Run(source, recorder, sink);
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_LE(sink.lines.size(), all.size());
    EXPECT_TRUE(std::equal(sink.lines.begin(), sink.lines.end(), all.begin()));
    EXPECT_FALSE(sink.LineOpen());
    EXPECT_EQ(result.matches, static_cast<std::int64_t>(sink.lines.size()));
    if (!result.stopped) {
      EXPECT_EQ(sink.lines, all);  // it ended before the call that would have stopped it
      continue;
    }
    EXPECT_EQ(sink.begunAfterStop, 0);
    // Nothing is finished after the stop: a line already begun is taken back instead.
    EXPECT_EQ(sink.lines.size(), linesAtStop);
    EXPECT_EQ(sink.abandoned, openAtStop ? 1 : 0);
    // Every entry told finished is wholly in the output, with its count.
    std::int64_t finishedLines = 0;
    for (const std::string& event : recorder.events) {
      if (event.starts_with("end ")) finishedLines += std::stoll(event.substr(event.rfind(' ')));
    }
    EXPECT_LE(finishedLines, result.matches);
  }
}

// Takes whole units in runs, each ended with CR LF, as a plain result does, besides one by one;
// notes what the runs say of their readings.
class RunSink : public WatchingSink {
 public:
  std::string_view UnitEnd() const override { return "\r\n"; }
  void WriteUnits(const UnitRun& run) override {
    EXPECT_FALSE(LineOpen()) << "a run inside a line";
    std::size_t from = 0;
    for (const std::size_t end : run.ends) {
      ASSERT_GE(end, from + 2);
      EXPECT_EQ(run.bytes.substr(end - 2, 2), "\r\n");
      if (stopped) ++begunAfterStop;
      lines.emplace_back(run.bytes.substr(from, end - 2 - from));
      from = end;
    }
    EXPECT_EQ(from, run.bytes.size());
    ++runs;
    legacyBeyondAscii = legacyBeyondAscii || run.legacyBeyondAscii;
    utf8BeyondAscii = utf8BeyondAscii || run.utf8BeyondAscii;
  }
  // A unit handed over one by one ends without the line end the piece gave it.
  void Write(std::string_view bytes) override {
    EXPECT_FALSE(bytes.ends_with("\r\n"));
    WatchingSink::Write(bytes);
  }

  int runs = 0;
  bool legacyBeyondAscii = false;
  bool utf8BeyondAscii = false;
};

// Whether a line read in `encoding` holds more than ASCII, over what one thread finds.
bool AnyBeyondAscii(const test::LineCollector& sink, LineEncoding encoding) {
  for (std::size_t i = 0; i < sink.lines.size(); ++i) {
    const std::string& line = sink.lines[i];
    if (sink.encodings[i] == encoding && std::any_of(line.begin(), line.end(), [](char c) {
          return static_cast<unsigned char>(c) >= 0x80;
        })) {
      return true;
    }
  }
  return false;
}

// Units finished in the pieces and handed over in runs come out as one thread writes them one by
// one, long ones (begun in the sink before their end was found) included, and a stop leaves whole
// units in order and nothing begun after it; the runs tell which readings hold more than ASCII.
TEST(ParallelScan, UnitsInRunsComeOutAsOneThreadWritesThemAlsoWhenStopped) {
  std::string mixed;
  for (int i = 0; i < 60; ++i) {
    mixed += "KEY \xD6\xD0\xCE\xC4 " + std::to_string(i) + "\r\nrow\r\nKEY caf\xC3\xA9\n";
  }
  const std::vector<std::string> bytes = {Records(300, 1), mixed, Records(40, 2), Records(500, 3)};
  const Lines all = SingleThreaded(bytes);
  test::LineCollector one;
  {
    LineScanner scanner(u"KEY", test::GbkPage());
    test::SharedFile file(mixed);
    scanner.Scan(
        file, static_cast<std::int64_t>(mixed.size()), [](std::int64_t) { return true; }, one);
  }
  std::mt19937 rng(11);
  int runs = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const unsigned workers = 1 + round % 4;
    ParallelScan scan(u"KEY", test::GbkPage(), SmallPieces(workers, 64 + round * 7));
    Files source({{bytes[0]}, {bytes[1]}, {bytes[2]}, {bytes[3]}});
    Recorder recorder;
    RunSink sink;
    recorder.stopAtCall = round % 3 == 0 ? -1 : static_cast<int>(rng() % 40);
    std::size_t linesAtStop = 0;
    recorder.onStop = [&] {
      sink.stopped = true;
      linesAtStop = sink.lines.size();
    };
    const ParallelResult result = scan.Run(source, recorder, sink);
    runs += sink.runs;
    ASSERT_LE(sink.lines.size(), all.size());
    EXPECT_TRUE(std::equal(sink.lines.begin(), sink.lines.end(), all.begin()));
    EXPECT_FALSE(sink.LineOpen());
    EXPECT_EQ(result.matches, static_cast<std::int64_t>(sink.lines.size()));
    if (!result.stopped) {
      EXPECT_EQ(sink.lines, all);
      EXPECT_EQ(sink.legacyBeyondAscii, AnyBeyondAscii(one, LineEncoding::kLegacy));
      EXPECT_EQ(sink.utf8BeyondAscii, AnyBeyondAscii(one, LineEncoding::kUtf8));
      continue;
    }
    EXPECT_EQ(sink.begunAfterStop, 0);
    EXPECT_EQ(sink.lines.size(), linesAtStop);
  }
  EXPECT_GT(runs, 0) << "no unit came in a run";
}

// A piece whose lines outgrow its buffer waits for its turn, and so would every piece as dense
// after it: a piece that fills its buffer or finds more than half of it makes the pieces cut
// after it shorter, and the output stays what one thread writes. Pieces whose lines take less
// keep their length, but for the first ones in flight.
TEST(ParallelScan, PiecesWhoseLinesOutgrowTheirBufferMakeTheNextOnesShorter) {
  const auto lines = [](int count, int every) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      bytes += (i % every == 0 ? "KEY " : "row ") + std::to_string(i) + "\r\n";
    }
    return bytes;
  };
  struct DenseCase {
    const char* name;
    std::string bytes;
    bool shorter;
  };
  const std::vector<DenseCase> cases = {
      {"every line found: the buffers fill", lines(40000, 1), true},
      {"one line in four found: more than half a buffer", lines(40000, 4), true},
      {"one line in forty found", lines(40000, 40), false}};
  constexpr std::int64_t kPieceSize = 4096;
  for (const DenseCase& c : cases) {
    const Lines expected = SingleThreaded({c.bytes});
    const auto fixed = static_cast<std::int64_t>(c.bytes.size()) / kPieceSize;
    for (const unsigned workers : {2u, 4u}) {
      SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers));
      ParallelOptions options = SmallPieces(workers, kPieceSize);
      options.scan.bufferSize = 256;
      options.pieces.capacity = 1024;
      options.pieces.flushSize = 256;
      options.pieces.shortestPiece = 256;
      ParallelScan scan(u"KEY", test::GbkPage(), options);
      Files source({{c.bytes}});
      Recorder recorder;
      test::LineCollector sink;
      const ParallelResult result = scan.Run(source, recorder, sink);
      EXPECT_EQ(sink.lines, expected);
      EXPECT_EQ(result.matches, static_cast<std::int64_t>(expected.size()));
      // Beyond the first pieces in flight, cut shorter before any told what it finds.
      const std::int64_t kept = fixed + 2 * static_cast<std::int64_t>(workers);
      if (c.shorter) {
        EXPECT_GT(result.cut, kept);
      } else {
        EXPECT_LE(result.cut, kept);
      }
    }
  }
}

TEST(ParallelScan, FailuresComeInTheirPlaceAndTheRestGoesOn) {
  const std::string shrunk = Records(400, 5);
  // The file promises 3000 bytes more than it holds: the reads of its last piece come up short.
  const std::vector<Files::Entry> entries = {
      {Records(50, 4)}, {"", 0, true}, {"", 0, false, EACCES}, {shrunk, 3000}, {Records(30, 6)}};
  const Lines first = SingleThreaded({entries[0].bytes});
  const Lines shrunkLines = SingleThreaded({shrunk});
  const Lines last = SingleThreaded({entries[4].bytes});
  for (const unsigned workers : {2u, 4u}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    ParallelScan scan(u"KEY", test::GbkPage(), SmallPieces(workers, 256));
    Files source(entries);
    Recorder recorder;
    test::LineCollector sink;
    const ParallelResult result = scan.Run(source, recorder, sink);
    EXPECT_FALSE(result.stopped);
    // The shrunk file keeps the lines of the pieces before the short read, and only those.
    const auto shrunkWritten = static_cast<std::size_t>(
        result.matches - static_cast<std::int64_t>(first.size() + last.size()));
    ASSERT_LE(shrunkWritten, shrunkLines.size());
    EXPECT_GT(shrunkWritten, shrunkLines.size() / 2);
    Lines expected = first;
    expected.insert(expected.end(), shrunkLines.begin(), shrunkLines.begin() + shrunkWritten);
    expected.insert(expected.end(), last.begin(), last.end());
    EXPECT_EQ(sink.lines, expected);
    const std::vector<std::string> events = {
        "start 0", "end 0 " + std::to_string(first.size()),
        "start 2", "failed 2 0 /in/2: Permission denied",
        "start 3", "failed 3 " + std::to_string(shrunkWritten) + " /in/3: Read beyond end of file",
        "start 4", "end 4 " + std::to_string(last.size())};
    EXPECT_EQ(recorder.events, events);
  }
}

// Files opened and lines written on the threads that did it.
class ThreadFiles : public Files {
 public:
  using Files::Files;
  Opened Open(std::size_t index) override {
    Note();
    return Files::Open(index);
  }
  void Note() {
    std::lock_guard lock(mutex_);
    threads.insert(std::this_thread::get_id());
  }
  std::set<std::thread::id> threads;

 private:
  std::mutex mutex_;
};

class ThreadSink : public test::LineCollector {
 public:
  explicit ThreadSink(ThreadFiles& files) : files_(files) {}
  void Write(std::string_view bytes) override {
    files_.Note();
    LineCollector::Write(bytes);
  }

 private:
  ThreadFiles& files_;
};

// One worker starts no thread: the calling thread opens, scans and writes every file, and the
// listener hears of each in its place.
TEST(ParallelScan, OneWorkerDoesAllOnTheCallingThread) {
  const std::vector<Files::Entry> entries = {
      {Records(200, 4)}, {"", 0, true}, {"", 0, false, EACCES}, {Records(900, 6)}};
  ParallelScan scan(u"KEY", test::GbkPage(), SmallPieces(1, 256));
  ThreadFiles source(entries);
  ThreadSink sink(source);
  Recorder recorder;
  const ParallelResult result = scan.Run(source, recorder, sink);
  EXPECT_EQ(source.threads, std::set<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(sink.lines, SingleThreaded({entries[0].bytes, entries[3].bytes}));
  EXPECT_FALSE(result.stopped);
  const std::vector<std::string> events = {
      "start 0", "end 0 " + std::to_string(SingleThreaded({entries[0].bytes}).size()),
      "start 2", "failed 2 0 /in/2: Permission denied",
      "start 3", "end 3 " + std::to_string(SingleThreaded({entries[3].bytes}).size())};
  EXPECT_EQ(recorder.events, events);
}

TEST(ParallelScan, AFailureTheListenerRethrowsEndsTheScanAfterTheEarlierLines) {
  const std::vector<Files::Entry> entries = {
      {Records(200, 1)}, {"", 0, false, EIO}, {Records(200, 2)}};
  ParallelScan scan(u"KEY", test::GbkPage(), SmallPieces(3, 128));
  Files source(entries);
  Recorder recorder;
  recorder.rethrowFailures = true;
  test::LineCollector sink;
  EXPECT_THROW(scan.Run(source, recorder, sink), IoError);
  EXPECT_EQ(sink.lines, SingleThreaded({entries[0].bytes}));
  EXPECT_EQ(recorder.events.back(), "failed 1 0 /in/1: Input/output error");
}

TEST(ParallelScan, AFailedSinkEndsTheScanWithItsError) {
  const std::vector<std::string> bytes = {Records(300, 1), Records(300, 2)};
  ParallelScan scan(u"KEY", test::GbkPage(), SmallPieces(2, 100));
  Files source({{bytes[0]}, {bytes[1]}});
  Recorder recorder;
  WatchingSink sink;
  sink.failAfter = 70;
  try {
    scan.Run(source, recorder, sink);
    ADD_FAILURE() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), ENOSPC);
  }
  const Lines all = SingleThreaded(bytes);
  ASSERT_EQ(sink.lines.size(), 70u);
  EXPECT_TRUE(std::equal(sink.lines.begin(), sink.lines.end(), all.begin()));
}

TEST(ParallelScan, ProgressOnlyMovesForward) {
  const std::vector<std::string> bytes = {Records(2000, 1), Records(10, 2), Records(3000, 3)};
  ParallelOptions options = SmallPieces(2, 1024);
  options.scan.pumpInterval = std::chrono::milliseconds(0);
  ParallelScan scan(u"KEY", test::GbkPage(), options);
  Files source({{bytes[0]}, {bytes[1]}, {bytes[2]}});
  Recorder recorder;
  test::LineCollector sink;
  scan.Run(source, recorder, sink);
  ASSERT_FALSE(recorder.progress.empty());
  for (std::size_t i = 1; i < recorder.progress.size(); ++i) {
    const auto& [entry, scanned] = recorder.progress[i];
    const auto& [lastEntry, lastScanned] = recorder.progress[i - 1];
    EXPECT_TRUE(entry > lastEntry || (entry == lastEntry && scanned >= lastScanned)) << i;
    if (entry < bytes.size()) {
      EXPECT_LE(scanned, static_cast<std::int64_t>(bytes[entry].size()));
    }
  }
}

// Bytes in memory that several threads may read; from read number `shrinkAt` on (counted over
// all threads) the file holds only its first `shrinkTo` bytes.
class ShrinkingFile : public InputFile {
 public:
  ShrinkingFile(std::string bytes, int shrinkAt, std::size_t shrinkTo)
      : file_(std::move(bytes)), shrinkAt_(shrinkAt), shrinkTo_(shrinkTo) {}
  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    if (++reads_ >= shrinkAt_) {
      if (offset >= static_cast<std::int64_t>(shrinkTo_)) return 0;
      into = into.first(std::min(into.size(), shrinkTo_ - static_cast<std::size_t>(offset)));
    }
    return file_.ReadAt(offset, into);
  }

 private:
  test::SharedFile file_;
  std::atomic<int> reads_{0};
  int shrinkAt_;
  std::size_t shrinkTo_;
};

class ShrinkingSource : public ScanSource {
 public:
  ShrinkingSource(std::string before, std::string shrinking, int shrinkAt)
      : before_(std::move(before)), shrinking_(std::move(shrinking)), shrinkAt_(shrinkAt) {}
  std::size_t Count() const override { return 2; }
  Opened Open(std::size_t index) override {
    if (index == 0) {
      return {std::make_unique<test::SharedFile>(before_),
              static_cast<std::int64_t>(before_.size())};
    }
    return {std::make_unique<ShrinkingFile>(shrinking_, shrinkAt_, shrinking_.size() / 2),
            static_cast<std::int64_t>(shrinking_.size())};
  }
  std::string Path(std::size_t index) const override { return "/in/" + std::to_string(index); }

 private:
  std::string before_;
  std::string shrinking_;
  int shrinkAt_;
};

// A file that shrinks while its long matching line is copied fails; the part of the line that
// reached the output is taken back, and the part still waiting in its piece is dropped too.
TEST(ParallelScan, AShrinkDuringALongLinesCopyLeavesNoHalfLine) {
  const std::string before = Records(30, 1);
  const std::string longLine = "KEY" + std::string(20000, 'a') + "\r\n";
  const Lines beforeLines = SingleThreaded({before});
  // Reading the line to its end takes about 20000 / 32 reads; the copy follows.
  for (const int shrinkAt : {700, 800, 1000, 1200}) {
    SCOPED_TRACE("shrink at read " + std::to_string(shrinkAt));
    ParallelScan scan(u"KEY", test::GbkPage(), SmallPieces(2, 4096));
    ShrinkingSource source(before, longLine, shrinkAt);
    Recorder recorder;
    WatchingSink sink;
    scan.Run(source, recorder, sink);
    EXPECT_EQ(sink.lines, beforeLines);
    EXPECT_EQ(sink.Unfinished(), "");
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back(), "failed 1 0 /in/1: Read beyond end of file");
  }
}

// Excel-like records: rows ending CR LF (or LF only), every other one with a cell of several
// lines, some holding the keyword on a later line of the cell.
std::string MultiLineRecords(int count, bool crLf) {
  const std::string end = crLf ? "\r\n" : "\n";
  std::string bytes = "编号,姓名,备注" + end;
  for (int i = 0; i < count; ++i) {
    bytes += std::to_string(i) + ",张" + std::to_string(i % 97) + ",";
    if (i % 2 == 0) {
      bytes += "\"第一行 \"\"引\"\"\n第二行" + std::string(i % 50, 'x') + "\n";
      bytes += i % 3 == 0 ? "KEY 末行\"" : "末行\"";
    } else {
      bytes += i % 5 == 0 ? "KEY" : "正常";
    }
    bytes += end;
  }
  return bytes;
}

// A file whose reads at its start wait (after the first, which tells its form) until a read at
// `release` was made: the first piece's scan waits for the second piece's, which so begins before
// the first is written, where it can only guess that a record begins.
class GatedFile : public InputFile {
 public:
  GatedFile(std::string bytes, std::int64_t release)
      : bytes_(std::move(bytes)), release_(release) {}

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    {
      std::unique_lock lock(mutex_);
      if (offset == release_) {
        released_ = true;
        opened_.notify_all();
      } else if (offset == 0 && readsAtStart_++ > 0) {
        opened_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
      }
    }
    return file_.ReadAt(offset, into);
  }

 private:
  std::string bytes_;
  test::SharedFile file_{bytes_};
  std::int64_t release_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool released_ = false;
  int readsAtStart_ = 0;
};

class GatedSource : public ScanSource {
 public:
  GatedSource(std::string bytes, std::int64_t release)
      : bytes_(std::move(bytes)), release_(release) {}
  std::size_t Count() const override { return 1; }
  Opened Open(std::size_t) override {
    return {std::make_unique<GatedFile>(bytes_, release_),
            static_cast<std::int64_t>(bytes_.size())};
  }
  std::string Path(std::size_t) const override { return "/in/导出.csv"; }

 private:
  std::string bytes_;
  std::int64_t release_;
};

// Cut after a line break inside a quoted cell, the second piece is scanned from the record
// boundary the first piece ends at once the first is written, whether it was done by then or not.
TEST(ParallelScan, APieceBegunInsideAQuotedFieldIsScannedAgain) {
  const std::string bytes = MultiLineRecords(400, false);
  const Lines expected = test::ScanLines(bytes, u"KEY", test::GbkPage(), ScanOptions{}, 0, ',');
  for (const std::int64_t pieceSize : {1000, 3001, 5000}) {
    SCOPED_TRACE("piece " + std::to_string(pieceSize));
    ParallelOptions options = SmallPieces(2, pieceSize);
    std::vector<char> buffer(1024);
    test::SharedFile plain(bytes);
    FileForm records;
    records.delimiter = ',';
    const std::int64_t cut = PieceCutter::LineStartAtOrAfter(
        plain, static_cast<std::int64_t>(bytes.size()), pieceSize, pieceSize, buffer, records);
    ParallelScan scan(u"KEY", test::GbkPage(), options);
    GatedSource source(bytes, cut);
    Recorder recorder;
    test::LineCollector sink;
    const ParallelResult result = scan.Run(source, recorder, sink);
    EXPECT_EQ(sink.lines, expected);
    EXPECT_GE(result.rescanned, 1);
  }
}

// A big file of multi-line records comes out the same on several workers as on one, its pieces
// cut after a CR LF where rows end so, or after any line break where they end LF.
TEST(ParallelScan, MultiLineRecordsOnSeveralWorkersAsOnOne) {
  for (const bool crLf : {true, false}) {
    const std::string bytes = MultiLineRecords(20000, crLf);
    const Lines expected = test::ScanLines(bytes, u"KEY", test::GbkPage(), ScanOptions{}, 0, ',');
    for (const unsigned workers : {2u, 3u, 5u}) {
      SCOPED_TRACE(std::string(crLf ? "CR LF" : "LF") + " workers " + std::to_string(workers));
      ParallelOptions options;
      options.workers = workers;
      options.pieces.pieceSize = 8 * 1024;
      options.pieces.splitAt = 16 * 1024;
      options.scan.bufferSize = 4 * 1024;
      ParallelScan scan(u"KEY", test::GbkPage(), options);
      Files source({{bytes}}, {"/in/导出.csv"});
      Recorder recorder;
      test::LineCollector sink;
      const ParallelResult result = scan.Run(source, recorder, sink);
      EXPECT_EQ(sink.lines, expected);
      EXPECT_EQ(result.matches, static_cast<std::int64_t>(expected.size()));
      if (crLf) {
        EXPECT_EQ(result.rescanned, 0);  // every cut lands where a row ends
      }
    }
  }
}

struct CutCase {
  const char* name;
  std::string bytes;
  std::int64_t from;
  std::int64_t limit;
  std::int64_t promised;  // the size the file is taken to have; -1: its bytes
  std::int64_t expected;
};

TEST(PieceCutter, APieceEndsJustAfterTheFirstLineEndAtOrAfterItsLength) {
  const std::vector<CutCase> cases = {
      {"AlreadyAtALineStart", "ab\ncd\n", 3, 100, -1, 3},
      {"InsideALine", "ab\ncdef\ngh", 4, 100, -1, 8},
      {"AtTheLineEnd", "ab\ncd\ngh", 5, 100, -1, 6},
      {"CrOfCrLfEndsIt", "abcd\r\nef", 2, 100, -1, 5},
      {"LoneCr", "abcd\ref", 1, 100, -1, 5},
      {"NoLineEndToTheEnd", "abcdef", 2, 100, -1, 6},
      {"NoLineEndWithinTheLimit", std::string(50, 'x') + "\nyy", 5, 20, -1, 53},
      {"LineEndJustWithinTheLimit", std::string(20, 'x') + "\nyy", 5, 20, -1, 21},
      {"FileShorterThanPromised", "abcdef", 2, 100, 40, 40},
      {"LineEndFarBeyondTheBuffer", std::string(40000, 'x') + "\nyy", 10, 1 << 20, -1, 40001},
  };
  std::vector<char> buffer(16 * 1024);
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::SharedFile file(c.bytes);
    const std::int64_t size =
        c.promised < 0 ? static_cast<std::int64_t>(c.bytes.size()) : c.promised;
    EXPECT_EQ(PieceCutter::LineStartAtOrAfter(file, size, c.from, c.limit, buffer), c.expected);
  }
}

TEST(PieceCutter, AUtf16FileIsCutJustAfterALineEndUnit) {
  const auto le = [](std::u16string_view text) {
    return "\xFF\xFE" + Utf16::Encode(text, ByteOrder::kLittleEndian);
  };
  const auto be = [](std::u16string_view text) {
    return "\xFE\xFF" + Utf16::Encode(text, ByteOrder::kBigEndian);
  };
  struct Utf16Cut {
    const char* name;
    std::string bytes;
    ByteOrder order;
    std::int64_t from;
    std::int64_t limit;
    std::int64_t expected;
  };
  // U+0A0D is one unit whose bytes are a CR and an LF: a byte-wise cut would end a line inside
  // it. U+0D00 and U+000D read in the other byte order are each other's look-alikes.
  const std::vector<Utf16Cut> cases = {
      {"AtALineStart", le(u"ab\ncd"), ByteOrder::kLittleEndian, 8, 100, 8},
      {"InsideALine", le(u"ab\ncdef\ngh"), ByteOrder::kLittleEndian, 9, 100, 18},
      {"OddFromRoundsUpToAUnit", le(u"ab\ncd\nef"), ByteOrder::kLittleEndian, 7, 100, 8},
      {"LineEndBytesInsideAUnit", le(u"a\u0A0Dbc\nd"), ByteOrder::kLittleEndian, 3, 100, 12},
      {"CrOfCrLfEndsIt", le(u"abcd\r\nef"), ByteOrder::kLittleEndian, 4, 100, 12},
      {"BigEndian", be(u"a\u0D00b\rc"), ByteOrder::kBigEndian, 3, 100, 10},
      {"NoLineEndWithinTheLimit", le(std::u16string(30, u'x') + u"\ny"), ByteOrder::kLittleEndian,
       4, 20, 66},
      {"OddLastByteWithoutLineEnd", le(u"abc") + "z", ByteOrder::kLittleEndian, 3, 100, 9},
  };
  std::vector<char> buffer(16);  // small, so the search goes on over several reads
  for (const Utf16Cut& c : cases) {
    SCOPED_TRACE(c.name);
    test::SharedFile file(c.bytes);
    EXPECT_EQ(PieceCutter::LineStartAtOrAfter(file, static_cast<std::int64_t>(c.bytes.size()),
                                              c.from, c.limit, buffer, FileForm{.utf16 = c.order}),
              c.expected);
  }
}

}  // namespace
}  // namespace lumvex
