// lumvex-read-floor: the least time any search of the files can take on this machine once they
// are in the page cache: a loop of pread(2) calls copying every byte into a 256 KiB buffer, with
// N threads taking 4 MiB stretches in turn, and nothing else. bench/compare.sh prints
// lumvex-search's time as a ratio to it.
//
//   lumvex-read-floor [-j N] FILE...      (N: threads, default 1)

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBlock = 256 * 1024;
constexpr std::int64_t kStretch = 4 << 20;

struct Input {
  int fd = -1;
  std::int64_t size = 0;
};

// The stretches of all files, numbered in order; threads take the next free number.
struct Work {
  std::vector<Input> inputs;
  std::vector<std::int64_t> firstStretch;  // of each input
  std::atomic<std::int64_t> next{0};
  std::atomic<std::uint64_t> checksum{0};
};

void ReadStretches(Work& work) {
  std::vector<char> buffer(kBlock);
  std::uint64_t sum = 0;
  for (;;) {
    const std::int64_t stretch = work.next.fetch_add(1);
    std::size_t file = 0;
    while (file + 1 < work.inputs.size() && work.firstStretch[file + 1] <= stretch) ++file;
    if (file >= work.inputs.size() || stretch >= work.firstStretch.back()) break;
    const Input& input = work.inputs[file];
    std::int64_t at = (stretch - work.firstStretch[file]) * kStretch;
    const std::int64_t end = std::min(input.size, at + kStretch);
    while (at < end) {
      const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kBlock, end - at));
      const ssize_t got = ::pread(input.fd, buffer.data(), want, at);
      if (got <= 0) {
        std::perror("pread");
        std::exit(2);
      }
      sum += static_cast<unsigned char>(buffer[0]);  // the bytes are looked at, not just moved
      at += got;
    }
  }
  work.checksum += sum;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = 1;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-j") == 0) {
    threads = std::max(1, std::atoi(argv[2]));
    first = 3;
  }
  if (first >= argc) {
    std::fputs("usage: lumvex-read-floor [-j N] FILE...\n", stderr);
    return 2;
  }
  Work work;
  std::int64_t stretches = 0;
  for (int i = first; i < argc; ++i) {
    Input input;
    input.fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
    if (input.fd < 0) {
      std::fprintf(stderr, "%s: %s\n", argv[i], std::strerror(errno));
      return 2;
    }
    input.size = ::lseek(input.fd, 0, SEEK_END);
    work.inputs.push_back(input);
    work.firstStretch.push_back(stretches);
    stretches += (input.size + kStretch - 1) / kStretch;
  }
  work.firstStretch.push_back(stretches);
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) pool.emplace_back([&work] { ReadStretches(work); });
  for (std::thread& thread : pool) thread.join();
  for (const Input& input : work.inputs) ::close(input.fd);
  // Printed so the reads cannot be left out; compare.sh sends it to /dev/null.
  std::printf("%llu\n", static_cast<unsigned long long>(work.checksum.load()));
  return 0;
}
