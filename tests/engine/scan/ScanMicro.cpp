// scan_micro: times LineScanner over one file and prints the throughput, for tuning the scanner.
// A file named *.csv or *.tsv is cut into records, as the program cuts it.
// Usage: scan_micro KEYWORD FILE [ENCODING [BUFFER_BYTES [noprefilter] [lines]]]
// "lines" counts lines, as a scan whose sink shows each unit's line does.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/scan/IoError.h"
#include "engine/scan/LineScanner.h"
#include "engine/source/SourceKind.h"
#include "engine/text/CodePage.h"
#include "engine/text/Utf8.h"

namespace {

class FdFile : public lumvex::InputFile {
 public:
  explicit FdFile(const char* path) : fd_(open(path, O_RDONLY)) {
    if (fd_ < 0) throw lumvex::IoError::ForPath(errno, path);
  }
  ~FdFile() override { close(fd_); }
  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    const ssize_t got = pread(fd_, into.data(), into.size(), offset);
    if (got < 0) throw lumvex::IoError(errno, "read");
    return static_cast<std::size_t>(got);
  }
  std::int64_t Size() const {
    struct stat st {};
    fstat(fd_, &st);
    return st.st_size;
  }

 private:
  int fd_;
};

// Counts bytes like a result file would receive them, and keeps one checksum so nothing is elided.
class CountingSink : public lumvex::MatchSink {
 public:
  void Write(std::string_view bytes) override {
    bytes_ += bytes.size();
    if (!bytes.empty()) sum_ += static_cast<unsigned char>(bytes[0]);
  }
  void EndLine() override { bytes_ += 2; }
  std::uint64_t bytes_ = 0;
  std::uint64_t sum_ = 0;
};

std::u16string FromUtf8(const std::string& text) {
  std::u16string out;
  bool valid = true;
  lumvex::Utf8::DecodeSome(text, true, out, valid);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: scan_micro KEYWORD FILE [ENCODING [BUFFER [noprefilter] [lines]]]\n");
    return 2;
  }
  const auto openStart = std::chrono::steady_clock::now();
  const lumvex::CodePage legacy = lumvex::CodePage::Open(argc > 3 ? argv[3] : "GBK");
  const auto openEnd = std::chrono::steady_clock::now();
  lumvex::ScanOptions options;
  if (argc > 4) options.bufferSize = std::strtoul(argv[4], nullptr, 10);
  for (int i = 5; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "lines") {
      options.countLines = true;
    } else {
      options.prefilter = false;
    }
  }
  FdFile file(argv[2]);
  lumvex::LineScanner scanner(FromUtf8(argv[1]), legacy, options);
  CountingSink sink;
  long calls = 0;
  const auto start = std::chrono::steady_clock::now();
  const lumvex::ScanResult result = scanner.Scan(
      file, file.Size(), [&](std::int64_t) { return ++calls > 0; }, sink,
      lumvex::SourceKind::ForName(argv[2]).delimiter);
  const auto end = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(end - start).count();
  std::printf("matches %lld  output %llu bytes  callbacks %ld  code page open %.1f ms\n",
              static_cast<long long>(result.matches), static_cast<unsigned long long>(sink.bytes_),
              calls, std::chrono::duration<double, std::milli>(openEnd - openStart).count());
  std::printf("scan %.3f s  %.0f MiB/s\n", seconds,
              static_cast<double>(file.Size()) / (1 << 20) / seconds);
  return 0;
}
