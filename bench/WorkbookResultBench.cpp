// Times writing a search's result on one core: the same records as a CSV result (each record's
// bytes and CR LF, what standard output and the window's result file get) and as a workbook
// (cells cut at the commas, XML, zlib's deflate at level 1, the zip), from UTF-8 records and from
// GBK ones (converted to UTF-8 first, as the search does); then the CSV result with the source
// fields before each record (--with-source: the file, the line, the keyword), from GBK records
// written as they are and from UTF-8 ones written in UTF-8. Prints rows per second of each.
//
//   lumvex-result-bench [ROWS [RUNS [FOLDER]]]   (1000000 rows, 3 runs, /tmp)

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/RecordMaker.h"
#include "bench/SplitMix64.h"
#include "bench/TwinText.h"
#include "bench/Vocabulary.h"
#include "engine/run/ResultEncoder.h"
#include "engine/run/ResultSink.h"
#include "engine/run/SourceFields.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/CodePage.h"
#include "engine/workbook_out/WorkbookSink.h"
#include "engine/workbook_out/WorkbookWriter.h"
#include "platform/posix/AppendingFile.h"

namespace lumvex {
namespace {

using Clock = std::chrono::steady_clock;

struct Records {
  std::vector<std::string> utf8;
  std::vector<std::string> gbk;
  std::size_t bytes = 0;  // of the UTF-8 ones
};

Records Make(std::size_t rows) {
  const Vocabulary words;
  SplitMix64 random(20260101);
  RecordMaker maker(words, random);
  Records records;
  TwinText record;
  for (std::size_t i = 0; i < rows; ++i) {
    record.Clear();
    // Now and then a remark typed with Alt+Enter, quoted, as Excel exports it.
    maker.Append(record, static_cast<std::int64_t>(100000001 + i), false, random.OneIn(10),
                 random.OneIn(20) ? RecordMaker::Remark::kMultiLine : RecordMaker::Remark::kPlain);
    records.bytes += record.utf8.size();
    records.utf8.push_back(record.utf8);
    records.gbk.push_back(record.gbk);
  }
  return records;
}

// Hands every record to `sink` as the scan does, through the encoder the search puts in front;
// with `sourced`, each told its file, its line (one in ten) and the one keyword it holds.
void Feed(const std::vector<std::string>& records, MatchSink& sink, LineEncoding reading,
          bool sourced = false) {
  static constexpr std::uint32_t kKeyword[] = {0};
  UnitOrigin origin;
  if (sourced) {
    origin.name = "/data/2026-01 订单导出.csv";
    origin.shown = "2026-01 订单导出.csv";
    origin.keywords = kKeyword;
  }
  for (const std::string& record : records) {
    if (sourced) origin.line += 10;
    sink.StartLine(reading, origin);
    sink.Write(record);
    sink.EndLine();
  }
}

struct Timing {
  double seconds = 0;
  long long size = 0;
};

Timing Best(int runs, const std::string& path, const std::function<void(OutputFile&)>& write) {
  Timing best{1e30, 0};
  for (int run = 0; run < runs; ++run) {
    std::remove(path.c_str());
    const auto start = Clock::now();
    AppendingFile file(path);
    write(file);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds < best.seconds) best = {seconds, file.Size()};
  }
  std::remove(path.c_str());
  return best;
}

void Print(const char* what, const Timing& t, std::size_t rows, std::size_t bytes) {
  std::printf("%-34s %7.3f s  %10.0f rows/s  %7.1f MB/s of records  %8.1f MB written\n", what,
              t.seconds, static_cast<double>(rows) / t.seconds,
              static_cast<double>(bytes) / t.seconds / 1e6, static_cast<double>(t.size) / 1e6);
}

int Run(int argc, char** argv) {
  const std::size_t rows = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string folder = argc > 3 ? argv[3] : "/tmp";
  const Records records = Make(rows);
  const CodePage gbk = CodePage::Open("GBK");
  std::printf("%zu records, %.1f MB in UTF-8, best of %d runs, one thread\n", rows,
              static_cast<double>(records.bytes) / 1e6, runs);

  const Timing csv = Best(runs, folder + "/lumvex-result-bench.csv", [&](OutputFile& file) {
    ResultSink lines(file);
    ResultEncoder original(lines, ResultEncoding::kOriginal, gbk, {});
    Feed(records.utf8, original, LineEncoding::kUtf8);
    file.Close();
  });
  Print("CSV result", csv, rows, records.bytes);
  const auto sourced = [&](const std::vector<std::string>& input, LineEncoding reading,
                           ResultEncoding encoding) {
    return [&, reading, encoding](OutputFile& file) {
      ResultSink lines(file);
      ResultEncoder encoder(lines, encoding, gbk, {});
      RecordLayout layout;
      layout.withSource = true;
      encoder.Lay(layout, SearchQuery(u"已冻结"));
      Feed(input, encoder, reading, true);
      file.Close();
    };
  };
  const Timing csvGbk = Best(runs, folder + "/lumvex-result-bench.csv", [&](OutputFile& file) {
    ResultSink lines(file);
    ResultEncoder original(lines, ResultEncoding::kOriginal, gbk, {});
    Feed(records.gbk, original, LineEncoding::kLegacy);
    file.Close();
  });
  Print("CSV result, GBK records", csvGbk, rows, records.bytes);
  const Timing sourcedGbk =
      Best(runs, folder + "/lumvex-result-bench.csv",
           sourced(records.gbk, LineEncoding::kLegacy, ResultEncoding::kOriginal));
  Print("  with source fields", sourcedGbk, rows, records.bytes);
  const Timing sourcedUtf8 =
      Best(runs, folder + "/lumvex-result-bench.csv",
           sourced(records.utf8, LineEncoding::kUtf8, ResultEncoding::kOriginal));
  Print("CSV result, UTF-8, source fields", sourcedUtf8, rows, records.bytes);
  std::printf("source fields / CSV time: %.2fx (GBK), %.2fx (UTF-8); %.1f ns a record more (GBK)\n",
              sourcedGbk.seconds / csvGbk.seconds, sourcedUtf8.seconds / csv.seconds,
              (sourcedGbk.seconds - csvGbk.seconds) / static_cast<double>(rows) * 1e9);

  const auto workbook = [&](const std::vector<std::string>& input, LineEncoding reading) {
    return [&, reading](OutputFile& file) {
      WorkbookWriter book(file);
      WorkbookSink cells(book);
      ResultEncoder utf8(cells, ResultEncoding::kUtf8, gbk, {});
      Feed(input, utf8, reading);
      book.Close();
    };
  };
  const Timing fromUtf8 =
      Best(runs, folder + "/lumvex-result-bench.xlsx", workbook(records.utf8, LineEncoding::kUtf8));
  Print("workbook result, UTF-8 records", fromUtf8, rows, records.bytes);
  const Timing fromGbk = Best(runs, folder + "/lumvex-result-bench.xlsx",
                              workbook(records.gbk, LineEncoding::kLegacy));
  Print("workbook result, GBK records", fromGbk, rows, records.bytes);
  std::printf("workbook / CSV time: %.1fx (UTF-8), %.1fx (GBK)\n", fromUtf8.seconds / csv.seconds,
              fromGbk.seconds / csv.seconds);
  return 0;
}

}  // namespace
}  // namespace lumvex

int main(int argc, char** argv) { return lumvex::Run(argc, argv); }
