// lumvex-keyword-bench: how long a very long keyword takes to prepare before a search can start.
// It builds a keyword of N Chinese characters (default 40,000, all stored in GBK),
// opens the GBK code page once, and times, over several runs, building the scanner for the keyword
// and scanning a one-line file with it: the delay a user waits between clicking Search and the
// first file being read. Usage: lumvex-keyword-bench [CHARACTERS [RUNS]]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scan/InputFile.h"
#include "engine/scan/LineScanner.h"
#include "engine/scan/MatchSink.h"
#include "engine/text/CodePage.h"

namespace {

using Clock = std::chrono::steady_clock;

class OneLine : public lumvex::InputFile {
 public:
  static constexpr std::string_view kLine = "id,\xD5\xC5\xC8\xFD,1\r\n";  // 张三 in GBK

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    if (offset >= static_cast<std::int64_t>(kLine.size())) return 0;
    const std::size_t count =
        std::min(into.size(), kLine.size() - static_cast<std::size_t>(offset));
    std::memcpy(into.data(), kLine.data() + offset, count);
    return count;
  }
};

class Discard : public lumvex::MatchSink {
 public:
  void Write(std::string_view) override {}
  void EndLine() override {}
};

// N Chinese characters, cycling through U+4E00 to U+9FA5, all of which GBK stores.
std::u16string ChineseKeyword(std::size_t count) {
  std::u16string keyword;
  for (char16_t unit = 0x4E00; keyword.size() < count; unit = unit == 0x9FA5 ? 0x4E00 : unit + 1) {
    keyword.push_back(unit);
  }
  return keyword;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t characters = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 40000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const auto openStart = Clock::now();
  const lumvex::CodePage gbk = lumvex::CodePage::Open("GBK");
  const double openMs = Milliseconds(Clock::now() - openStart);
  const std::u16string keyword = ChineseKeyword(characters);

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    lumvex::LineScanner scanner(keyword, gbk);
    OneLine file;
    Discard sink;
    scanner.Scan(
        file, static_cast<std::int64_t>(OneLine::kLine.size()), [](std::int64_t) { return true; },
        sink);
    times.push_back(Milliseconds(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  std::printf("GBK code page opened in %.2f ms (once per program start)\n", openMs);
  std::printf("keyword of %zu Chinese characters: prepared and first file scanned in\n",
              keyword.size());
  std::printf("  median %.2f ms, min %.2f ms, max %.2f ms over %d runs\n", times[times.size() / 2],
              times.front(), times.back(), runs);
  return 0;
}
