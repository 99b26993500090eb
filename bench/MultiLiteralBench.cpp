// lumvex-multi-bench: how fast MultiLiteralSearcher finds keyword lists in GBK records, against
// PatternSearcher on one keyword. It loads the first MIB MiB of bench/data/corpus-gbk.csv (or,
// without that file, makes as many records with the benchmark's own generator), draws keyword
// lists from the records (Chinese names, 11-digit phone numbers, order numbers) plus keywords
// that occur nowhere, searches each keyword in its GBK and UTF-8 bytes, and prints per list
// size the build time, the searcher's memory and the throughput on one thread per vector level
// (PatternSearcher's too).
// With KEYWORD_DIR it also writes each list's byte strings there, one a line, for
// `LC_ALL=C grep -F -f` and `rg -F -f`. LISTS="FILE..." also times lists of keywords in GBK, one
// a line (bench/compare.sh makes bench/out/lists/list500.gbk and list10000.gbk), each keyword in
// its GBK and UTF-8 forms as lumvex-search searches it.
//
//   lumvex-multi-bench [MIB [RUNS [KEYWORD_DIR]]]      defaults: 256 MiB, 3 runs, no files

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/GbkEncoder.h"
#include "bench/RecordMaker.h"
#include "bench/SplitMix64.h"
#include "bench/TwinText.h"
#include "bench/Vocabulary.h"
#include "engine/find/MultiLiteralSearcher.h"
#include "engine/find/PatternSearcher.h"
#include "engine/text/CodePage.h"
#include "engine/text/Utf8.h"

namespace lumvex {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kBlock = 256 * 1024;  // the scanner's read size

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string LoadCorpus(std::size_t size, bool& generated) {
  std::string text(size, '\0');
  std::ifstream in(std::string(LUMVEX_BENCH_DATA) + "/corpus-gbk.csv", std::ios::binary);
  if (in) {
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    generated = false;
  } else {
    text.clear();
    const Vocabulary words;
    SplitMix64 random(20260101);  // the corpus's own seed: the same records
    RecordMaker maker(words, random);
    // A header line first, as in the corpus file: SplitRecords steps over the first line.
    text.append(words.header.gbk).append("\r\n");
    TwinText record;
    for (std::int64_t id = 100000001; text.size() < size; ++id) {
      const bool rare = random.OneIn(10000), common = random.OneIn(10);
      record.Clear();
      maker.Append(record, id, rare, common);
      text += record.gbk + "\r\n";
    }
    generated = true;
  }
  // Whole lines only.
  const std::size_t end = text.rfind('\n');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

struct Keyword {
  std::string gbk;
  std::string utf8;
};

// The fields of the records, split once; keywords are drawn from them.
struct Fields {
  std::vector<std::string> names;  // GBK
  std::vector<std::string> phones;
  std::vector<std::string> ids;
};

Fields SplitRecords(const std::string& text) {
  Fields fields;
  std::size_t line = text.find('\n') + 1;  // past the header
  while (line < text.size() && fields.names.size() < 200000) {
    const std::size_t end = text.find('\n', line);
    std::vector<std::string_view> cells;
    std::size_t cell = line;
    for (std::size_t i = line; i <= end; ++i) {
      if (text[i] == ',' || i == end) {
        cells.emplace_back(text.data() + cell, i - cell);
        cell = i + 1;
      }
    }
    if (cells.size() >= 4) {
      fields.ids.emplace_back(cells[0]);
      fields.names.emplace_back(cells[2]);
      fields.phones.emplace_back(cells[3]);
    }
    line = end + 1;
  }
  return fields;
}

class KeywordMaker {
 public:
  explicit KeywordMaker(const std::string& text)
      : gbk_(CodePage::Open("GBK")), fields_(SplitRecords(text)), random_(77) {}

  // `count` distinct keywords: names only, or a mix of names, phone numbers and order numbers;
  // one in ten occurs nowhere.
  std::vector<Keyword> Make(std::size_t count, bool namesOnly) {
    std::vector<Keyword> list;
    std::set<std::string> seen;
    while (list.size() < count) {
      const bool absent = random_.OneIn(10);
      const std::uint64_t kind = namesOnly ? 0 : random_.Below(10);
      std::string gbk;
      if (kind < 4) {
        gbk = absent ? AbsentName() : PresentName();
      } else if (kind < 7) {
        gbk = absent ? std::string("1") + Digits(2, 1) + Digits(8, 0) : Pick(fields_.phones);
        if (absent) gbk[1] = '2';  // no generated phone has 12 as its prefix
      } else {
        gbk = absent || random_.OneIn(2) ? std::string("DD2024") + Digits(8, 0) : Pick(fields_.ids);
      }
      if (gbk.empty() || !seen.insert(gbk).second) continue;
      list.push_back({gbk, *Utf8::Encode(gbk_.Decode(gbk))});
    }
    return list;
  }

 private:
  // Names of three characters (6 GBK bytes, 9 UTF-8): a name of two is a prefix of thousands
  // of others and would find a large part of the records.
  std::string PresentName() {
    for (;;) {
      std::string name = Pick(fields_.names);
      if (name.size() == 6) return name;
    }
  }
  // Three characters the generator never uses in names.
  std::string AbsentName() {
    static const char* const kUtf8[] = {"甄", "鞠", "禹", "蔺", "覃", "隗", "阙", "邝", "燕", "仇"};
    std::string utf8;
    for (int i = 0; i < 3; ++i) utf8 += kUtf8[random_.Below(10)];
    return encoder_.Encode(utf8);
  }
  std::string Digits(int count, int first) {
    std::string digits;
    for (int i = 0; i < count; ++i)
      digits += static_cast<char>('0' + first + random_.Below(10 - first));
    return digits;
  }
  const std::string& Pick(const std::vector<std::string>& list) {
    return list[random_.Below(list.size())];
  }

  CodePage gbk_;
  GbkEncoder encoder_;
  Fields fields_;
  SplitMix64 random_;
};

// A list file's keywords, GBK bytes one a line (CR LF or LF), with their UTF-8 forms.
std::vector<Keyword> ReadList(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const CodePage gbk = CodePage::Open("GBK");
  std::vector<Keyword> list;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) list.push_back({line, *Utf8::Encode(gbk.Decode(line))});
  }
  return list;
}

std::vector<std::string> ByteStrings(const std::vector<Keyword>& keywords) {
  std::vector<std::string> strings;
  for (const Keyword& k : keywords) {
    strings.push_back(k.gbk);
    if (k.utf8 != k.gbk) strings.push_back(k.utf8);
  }
  return strings;
}

// Searches the text as the scanner does: block by block, each block ending at a line end, and
// past a hit on to the next line. Returns the number of lines with a hit.
std::size_t CountLines(const std::string& text,
                       const std::function<const char*(const char*, const char*)>& find) {
  std::size_t lines = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* blockEnd = std::min(end, p + kBlock);
    while (blockEnd < end && blockEnd[-1] != '\n') --blockEnd;
    while (p < blockEnd) {
      const char* hit = find(p, blockEnd);
      if (hit == blockEnd) break;
      ++lines;
      const void* eol = std::memchr(hit, '\n', static_cast<std::size_t>(blockEnd - hit));
      p = eol == nullptr ? blockEnd : static_cast<const char*>(eol) + 1;
    }
    p = blockEnd;
  }
  return lines;
}

// Best of `runs` timings: GB/s over the text, and the line count.
// Timed on the thread's own processor time: the development machine is shared, and a wall clock
// would count the time other programs hold the core.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class Find>
std::pair<double, std::size_t> Throughput(const std::string& text, int runs, Find find) {
  double best = 1e30;
  std::size_t lines = 0;
  for (int run = 0; run < runs; ++run) {
    const double start = ThreadSeconds();
    lines = CountLines(text, find);
    best = std::min(best, ThreadSeconds() - start);
  }
  return {static_cast<double>(text.size()) / best / 1e9, lines};
}

void WriteList(const std::string& dir, std::size_t size, const std::vector<std::string>& strings) {
  std::ofstream out(dir + "/keywords-" + std::to_string(size) + ".txt", std::ios::binary);
  for (const std::string& s : strings) out << s << '\n';
}

int Run(std::size_t mib, int runs, const char* keywordDir) {
  bool generated = false;
  const std::string text = LoadCorpus(mib * kMiB, generated);
  std::printf(
      "text: %.1f MiB of %s, best of %d runs, one thread, timed on its processor time\n",
      static_cast<double>(text.size()) / kMiB,
      generated ? "generated records (no bench/data/corpus-gbk.csv)" : "bench/data/corpus-gbk.csv",
      runs);
  KeywordMaker maker(text);

  std::vector<SimdLevel> levels = {SimdLevel::kPortable, SimdLevel::kSse2, SimdLevel::kAvx2,
                                   SimdLevel::kAvx512};
  if (const char* only = std::getenv("LEVELS")) {  // e.g. LEVELS="avx2 avx512"
    std::erase_if(levels, [&](SimdLevel level) {
      return std::string_view(only).find(SimdLevels::Name(level)) == std::string_view::npos;
    });
  }

  // The one keyword is also the list of one below.
  const std::vector<Keyword> one = maker.Make(1, true);
  std::printf("PatternSearcher, 1 keyword (2 strings), GB/s:");
  std::size_t oneLines = 0;
  for (const SimdLevel level : levels) {
    if (SimdLevels::Clamp(level) != level) continue;
    const PatternSearcher searcher({one[0].gbk, one[0].utf8}, level);
    const auto [gbps, lines] =
        Throughput(text, runs, [&](const char* f, const char* l) { return searcher.Find(f, l); });
    std::printf(" %s %.2f", SimdLevels::Name(level), gbps);
    oneLines = lines;
  }
  std::printf(", %zu lines\n\n", oneLines);
  std::printf("%8s %8s %9s %10s", "keywords", "strings", "build ms", "memory KiB");
  for (const SimdLevel level : levels) std::printf(" %9s", SimdLevels::Name(level));
  std::printf("  (GB/s)  lines\n");
  std::vector<std::size_t> sizes = {1, 2, 50, 500, 2000, 10000};
  if (const char* only = std::getenv("SIZES")) {  // e.g. SIZES="500 10000"
    sizes.clear();
    for (char* p = const_cast<char*>(only); *p != '\0';) {
      const std::size_t size = std::strtoul(p, &p, 10);
      if (size == 0) break;
      sizes.push_back(size);
    }
  }
  const auto row = [&](std::size_t size, const std::vector<std::string>& strings) {
    const auto start = Clock::now();
    const MultiLiteralSearcher built(strings);
    const double buildMs = Seconds(Clock::now() - start) * 1e3;
    std::printf("%8zu %8zu %9.2f %10.1f", size, strings.size(), buildMs,
                static_cast<double>(built.MemoryBytes()) / 1024);
    std::vector<std::size_t> counts;
    for (const SimdLevel level : levels) {
      if (SimdLevels::Clamp(level) != level) {
        std::printf(" %9s", "-");
        continue;
      }
      const MultiLiteralSearcher searcher(strings, false, level);
      const auto [gbps, lines] = Throughput(
          text, runs, [&](const char* f, const char* l) { return searcher.Find(f, l).at; });
      std::printf(" %9.2f", gbps);
      counts.push_back(lines);
    }
    const bool same = std::all_of(counts.begin(), counts.end(),
                                  [&](std::size_t c) { return c == counts.front(); });
    std::printf("          %zu%s", counts.front(), same ? "" : " (levels DISAGREE)");
  };
  for (const std::size_t size : sizes) {
    const std::vector<std::string> strings =
        ByteStrings(size == 1 ? one : maker.Make(size, size <= 500));
    if (keywordDir != nullptr) WriteList(keywordDir, size, strings);
    row(size, strings);
    std::printf("\n");
  }
  if (const char* lists = std::getenv("LISTS")) {
    std::istringstream names(lists);
    for (std::string path; names >> path;) {
      const std::vector<Keyword> list = ReadList(path);
      row(list.size(), ByteStrings(list));
      std::printf("  %s\n", path.c_str());
    }
  }
  return 0;
}

}  // namespace
}  // namespace lumvex

int main(int argc, char** argv) {
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  try {
    return lumvex::Run(mib, runs, argc > 3 ? argv[3] : nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumvex-multi-bench: %s\n", e.what());
    return 1;
  }
}
