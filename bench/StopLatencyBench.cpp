// lumvex-stop-bench: how soon a stop takes effect while a very long matching line is copied into
// the result file, and what the result file holds afterwards. It scans FILE for KEYWORD with the
// window's scanner and result writer; 300 ms after the copy of a long matching line has begun it
// answers "stop" and measures the time until the scan returns (the cut-back included).
// Usage: lumvex-stop-bench KEYWORD FILE [ENCODING [RESULT]]   (e.g. bench/data/noeol.bin, a
// 2 GiB line holding the rare keyword near its end).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/run/ResultSink.h"
#include "engine/scan/IoError.h"
#include "engine/scan/LineScanner.h"
#include "engine/text/CodePage.h"
#include "engine/text/Utf8.h"
#include "platform/posix/AppendingFile.h"
#include "platform/posix/PosixPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Notes when the first piece of a line longer than one read arrives.
class WatchedSink : public lumvex::ResultSink {
 public:
  explicit WatchedSink(lumvex::OutputFile& out) : ResultSink(out) {}
  void Write(std::string_view bytes) override {
    if (bytes.size() >= 128 * 1024 && copyStart == Clock::time_point{}) copyStart = Clock::now();
    ResultSink::Write(bytes);
  }
  Clock::time_point copyStart{};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumvex-stop-bench KEYWORD FILE [ENCODING [RESULT]]\n");
    return 2;
  }
  try {
    std::u16string keyword;
    bool valid = true;
    lumvex::Utf8::DecodeSome(argv[1], true, keyword, valid);
    const lumvex::CodePage legacy = lumvex::CodePage::Open(argc > 3 ? argv[3] : "GBK");
    const std::string resultPath = argc > 4 ? argv[4] : "/tmp/lumvex-stop-bench.csv";
    ::unlink(resultPath.c_str());
    lumvex::PosixPlatform platform;
    const std::int64_t size = platform.FileSize(argv[2]);
    const auto input = platform.OpenForReading(argv[2]);
    lumvex::AppendingFile result(resultPath);
    WatchedSink sink(result);
    lumvex::LineScanner scanner(keyword, legacy);

    const auto start = Clock::now();
    Clock::time_point stopAsked{};
    const auto keepGoing = [&](std::int64_t) {
      if (sink.copyStart == Clock::time_point{}) return true;
      if (Clock::now() - sink.copyStart < std::chrono::milliseconds(300)) return true;
      if (stopAsked == Clock::time_point{}) stopAsked = Clock::now();
      return false;
    };
    const lumvex::ScanResult scan = scanner.Scan(*input, size, keepGoing, sink);
    const auto end = Clock::now();
    const std::int64_t kept = result.Size();
    result.Close();

    std::printf("scan of %lld bytes: %s after %.0f ms, %lld whole lines written\n",
                static_cast<long long>(size), scan.stopped ? "stopped" : "completed",
                Milliseconds(end - start), static_cast<long long>(scan.matches));
    if (stopAsked != Clock::time_point{}) {
      std::printf("copy of the long line began at %.0f ms; stop answered at %.0f ms\n",
                  Milliseconds(sink.copyStart - start), Milliseconds(stopAsked - start));
      std::printf("stop took effect (scan returned, line cut back) %.2f ms later\n",
                  Milliseconds(end - stopAsked));
    }
    std::printf("result file: %lld bytes\n", static_cast<long long>(kept));
    ::unlink(resultPath.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumvex-stop-bench: %s\n", e.what());
    return 2;
  }
  return 0;
}
