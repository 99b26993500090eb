// lumvex-list-bench: how long a keyword list takes to prepare before a search can start.
// It reads a list (UTF-8, one keyword a line, as lumvex-search -f takes it), opens the GBK code
// page and times, over several runs, making the query from the list's text and building the
// parallel scan for it with WORKERS workers (each worker builds its own scanner): the delay
// between starting lumvex-search -f LIST and the first file being read, less the program's start
// and the reading of the list file. Usage: lumvex-list-bench LIST [WORKERS [RUNS]]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/parallel/ParallelScan.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/CodePage.h"
#include "engine/text/Utf8.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::u16string ReadList(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lumvex-list-bench: cannot open %s\n", path);
    std::exit(2);
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string text;
  bool valid = true;
  lumvex::Utf8::DecodeSome(bytes, true, text, valid);
  if (!valid) {
    std::fprintf(stderr, "lumvex-list-bench: %s is not UTF-8\n", path);
    std::exit(2);
  }
  return text;
}

void PrintTimes(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("  %-34s median %8.2f ms, min %8.2f ms, max %8.2f ms\n", what,
              times[times.size() / 2], times.front(), times.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lumvex-list-bench LIST [WORKERS [RUNS]]\n");
    return 2;
  }
  const std::u16string text = ReadList(argv[1]);
  const unsigned workers = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 0;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const lumvex::CodePage gbk = lumvex::CodePage::Open("GBK");
  lumvex::ParallelOptions options;
  options.workers = workers;

  std::vector<double> queryTimes;
  std::vector<double> scanTimes;
  std::size_t keywords = 0;
  unsigned built = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    lumvex::SearchQuery query;
    query.AddLines(text);
    const auto made = Clock::now();
    const lumvex::ParallelScan scan(query, gbk, options);
    const auto ready = Clock::now();
    queryTimes.push_back(Milliseconds(made - start));
    scanTimes.push_back(Milliseconds(ready - made));
    keywords = query.Size();
    built = workers == 0 ? lumvex::ParallelScan::DefaultWorkers() : workers;
  }
  std::printf("%zu keywords (GBK code page), %u workers, %d runs:\n", keywords, built, runs);
  PrintTimes("query made from the list's text", queryTimes);
  PrintTimes("parallel scan built (all workers)", scanTimes);
  std::vector<double> total;
  for (std::size_t i = 0; i < queryTimes.size(); ++i) total.push_back(queryTimes[i] + scanTimes[i]);
  PrintTimes("both", total);
  return 0;
}
