// lumvex-bench-data: writes the benchmark's data files into one folder, the same bytes on every
// run (fixed seeds), and finally a manifest naming each file with its size and how many of its
// lines hold each keyword. bench/compare.sh regenerates only when the manifest and the files
// disagree.
//
//   corpus-gbk.csv   ~1 GiB of CSV order records in GBK, CR LF line ends
//   corpus-utf8.csv  the same records in UTF-8, LF line ends
//   longlines.txt    200 MiB of ~10 KiB lines (records joined by " | "), GBK, CR LF line ends
//   noeol.bin        2 GiB of GBK records without any CR or LF; the rare keyword near its end
//   corpus-utf16.csv the corpus's records in UTF-16LE with a byte order mark, CR LF line ends
//   excel-gbk.csv    256 MiB of the same kind of records as Excel saves them, in GBK: rows end
//                    CR LF, every other row's remark is a quoted cell of several lines parted by
//                    a lone LF; its counts are of records
//
//   lumvex-bench-data --utf16-only FOLDER adds only corpus-utf16.csv (made from corpus-utf8.csv)
//   to data made before it existed, and its line to the manifest; --excel-only FOLDER the same
//   for excel-gbk.csv.
//
//   lumvex-bench-data --excel-like FOLDER writes an export as Excel saves a sheet whose cells now
//   and then hold a comma or a line break, and its own manifest excel-like.txt (counts of records):
//   excel-like-gbk.csv    512 MiB of records, rows ending CR LF; 14% of them with a quoted cell
//                         holding a comma, 1% with an Alt+Enter break (a lone LF) in a quoted
//                         cell, one quoted cell in eight with a doubled quote ""
//   excel-like-utf8.csv   the same records in UTF-8
//   excel-like-utf16.csv  the same in UTF-16LE with a byte order mark (Excel's "Unicode text")

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/DataFile.h"
#include "bench/RecordMaker.h"
#include "bench/SplitMix64.h"
#include "bench/TwinText.h"
#include "bench/Vocabulary.h"
#include "engine/text/Utf16.h"
#include "engine/text/Utf8.h"

namespace lumvex {
namespace {

constexpr int kManifestVersion = 1;
constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kCorpusSize = 1024 * kMiB;
constexpr std::int64_t kLongLinesSize = 200 * kMiB;
constexpr std::int64_t kExcelSize = 256 * kMiB;
constexpr std::int64_t kExcelLikeSize = 512 * kMiB;
constexpr std::int64_t kNoEolChunk = kMiB;
constexpr std::int64_t kNoEolChunks = 2048;

struct FileStats {
  std::string name;
  std::int64_t size = 0;
  std::int64_t lines = 0;
  std::int64_t rareLines = 0;
  std::int64_t commonLines = 0;
};

std::vector<FileStats> MakeCorpora(const std::string& dir, const Vocabulary& words) {
  SplitMix64 random(20260101);
  RecordMaker maker(words, random);
  DataFile gbk(dir + "/corpus-gbk.csv");
  DataFile utf8(dir + "/corpus-utf8.csv");
  gbk.Write(words.header.gbk + "\r\n");
  utf8.Write(words.header.utf8 + "\n");
  FileStats stats{"", 0, 1, 0, 0};
  TwinText record;
  for (std::int64_t id = 100000001; gbk.Size() < kCorpusSize; ++id) {
    const bool rare = random.OneIn(10000);
    const bool common = random.OneIn(10);
    record.Clear();
    maker.Append(record, id, rare, common);
    gbk.Write(record.gbk + "\r\n");
    utf8.Write(record.utf8 + "\n");
    stats.lines++;
    stats.rareLines += rare;
    stats.commonLines += common;
  }
  gbk.Commit();
  utf8.Commit();
  FileStats gbkStats = stats, utf8Stats = stats;
  gbkStats.name = "corpus-gbk.csv";
  gbkStats.size = gbk.Size();
  utf8Stats.name = "corpus-utf8.csv";
  utf8Stats.size = utf8.Size();
  return {gbkStats, utf8Stats};
}

// One line of about `target` bytes; each keyword, when asked for, goes into one record chosen
// among the first forty, so it may sit anywhere from the start to the middle of the line.
std::string MakeLongLine(RecordMaker& maker, SplitMix64& random, std::int64_t& id,
                         std::size_t target, bool rare, bool common) {
  const int rareAt = rare ? static_cast<int>(random.Below(40)) : -1;
  const int commonAt = common ? static_cast<int>(random.Below(40)) : -1;
  TwinText line;
  for (int i = 0; line.gbk.size() < target || i <= std::max(rareAt, commonAt); ++i) {
    if (i > 0) line.AppendAscii(" | ");
    maker.Append(line, id++, i == rareAt, i == commonAt);
  }
  return line.gbk;
}

FileStats MakeLongLines(const std::string& dir, const Vocabulary& words) {
  SplitMix64 random(20260202);
  RecordMaker maker(words, random);
  DataFile file(dir + "/longlines.txt");
  FileStats stats{"longlines.txt", 0, 0, 0, 0};
  std::int64_t id = 1;
  while (file.Size() < kLongLinesSize) {
    const std::size_t target = 8192 + random.Below(4096);
    const bool rare = random.OneIn(100);
    const bool common = random.OneIn(10);
    file.Write(MakeLongLine(maker, random, id, target, rare, common) + "\r\n");
    stats.lines++;
    stats.rareLines += rare;
    stats.commonLines += common;
  }
  file.Commit();
  stats.size = file.Size();
  return stats;
}

// A chunk of exactly kNoEolChunk bytes: records joined by " | ", padded with spaces; with `rare`,
// its last record carries the rare keyword.
std::string MakeNoEolChunk(RecordMaker& maker, const std::string& rareRecord) {
  TwinText record;
  std::string chunk;
  const std::size_t limit = kNoEolChunk - rareRecord.size() - 3;
  for (std::int64_t id = 1;; ++id) {
    record.Clear();
    maker.Append(record, id, false, false);
    if (chunk.size() + 3 + record.gbk.size() > limit) break;
    chunk += " | " + record.gbk;
  }
  if (!rareRecord.empty()) chunk += " | " + rareRecord;
  chunk.resize(kNoEolChunk, ' ');
  return chunk;
}

FileStats MakeNoEol(const std::string& dir, const Vocabulary& words) {
  SplitMix64 random(20260303);
  RecordMaker maker(words, random);
  TwinText rareRecord;
  maker.Append(rareRecord, 0, true, false);
  const std::string plain = MakeNoEolChunk(maker, "");
  const std::string last = MakeNoEolChunk(maker, rareRecord.gbk);
  DataFile file(dir + "/noeol.bin");
  for (std::int64_t i = 1; i < kNoEolChunks; ++i) file.Write(plain);
  file.Write(last);
  file.Commit();
  return FileStats{"noeol.bin", file.Size(), 1, 1, 0};
}

// The UTF-8 corpus's records as spreadsheet programs save "Unicode text": UTF-16 little-endian
// with a byte order mark and CR LF line ends. Made from corpus-utf8.csv, so it can be added to
// data that predates it without making the rest again.
FileStats MakeUtf16Corpus(const std::string& dir, const FileStats& utf8) {
  std::ifstream in(dir + "/" + utf8.name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + dir + "/" + utf8.name);
  DataFile out(dir + "/corpus-utf16.csv");
  out.Write("\xFF\xFE");
  std::string chunk(4 << 20, '\0');
  std::string pending;  // the bytes of a character cut off at the chunk's end, then the chunk
  std::u16string text;
  std::u16string units;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    pending.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    text.clear();
    bool valid = true;
    pending.erase(0, Utf8::DecodeSome(pending, !in, text, valid));
    if (!valid) throw std::runtime_error(utf8.name + " is not UTF-8");
    units.clear();
    for (const char16_t unit : text) {
      if (unit == u'\n') units += u'\r';
      units += unit;
    }
    out.Write(Utf16::Encode(units, ByteOrder::kLittleEndian));
  }
  out.Commit();
  FileStats stats = utf8;
  stats.name = "corpus-utf16.csv";
  stats.size = out.Size();
  return stats;
}

FileStats MakeExcel(const std::string& dir, const Vocabulary& words) {
  SplitMix64 random(20261215);
  RecordMaker maker(words, random);
  DataFile file(dir + "/excel-gbk.csv");
  file.Write(words.header.gbk + "\r\n");
  FileStats stats{"excel-gbk.csv", 0, 1, 0, 0};
  TwinText record;
  for (std::int64_t id = 200000001; file.Size() < kExcelSize; ++id) {
    const bool rare = random.OneIn(10000);
    const bool common = random.OneIn(10);
    record.Clear();
    maker.Append(record, id, rare, common,
                 id % 2 == 0 ? RecordMaker::Remark::kMultiLine : RecordMaker::Remark::kPlain);
    file.Write(record.gbk + "\r\n");
    stats.lines++;
    stats.rareLines += rare;
    stats.commonLines += common;
  }
  file.Commit();
  stats.size = file.Size();
  return stats;
}

std::string Utf16Le(const std::string& utf8) {
  std::u16string text;
  bool valid = true;
  Utf8::DecodeSome(utf8, true, text, valid);
  if (!valid) throw std::runtime_error("a record is not UTF-8");
  return Utf16::Encode(text, ByteOrder::kLittleEndian);
}

std::vector<FileStats> MakeExcelLike(const std::string& dir, const Vocabulary& words) {
  SplitMix64 random(20270104);
  RecordMaker maker(words, random);
  DataFile gbk(dir + "/excel-like-gbk.csv");
  DataFile utf8(dir + "/excel-like-utf8.csv");
  DataFile utf16(dir + "/excel-like-utf16.csv");
  gbk.Write(words.header.gbk + "\r\n");
  utf8.Write(words.header.utf8 + "\r\n");
  utf16.Write("\xFF\xFE" + Utf16Le(words.header.utf8 + "\r\n"));
  FileStats stats{"", 0, 1, 0, 0};
  TwinText record;
  for (std::int64_t id = 300000001; gbk.Size() < kExcelLikeSize; ++id) {
    const bool rare = random.OneIn(10000);
    const bool common = random.OneIn(10);
    const std::uint64_t style = random.Below(100);
    const RecordMaker::Remark remark = style == 0   ? RecordMaker::Remark::kMultiLine
                                       : style < 15 ? RecordMaker::Remark::kQuotedComma
                                                    : RecordMaker::Remark::kPlain;
    record.Clear();
    maker.Append(record, id, rare, common, remark);
    record.AppendAscii("\r\n");
    gbk.Write(record.gbk);
    utf8.Write(record.utf8);
    utf16.Write(Utf16Le(record.utf8));
    stats.lines++;
    stats.rareLines += rare;
    stats.commonLines += common;
  }
  std::vector<FileStats> files;
  for (DataFile* file : {&gbk, &utf8, &utf16}) {
    file->Commit();
    FileStats one = stats;
    one.name = file->Path().substr(file->Path().rfind('/') + 1);
    one.size = file->Size();
    files.push_back(one);
  }
  return files;
}

// Written whole under another name first: a benchmark reading the manifest meanwhile (the data is
// shared) must never see half of it and take the data for broken.
void WriteManifest(const std::string& dir, const std::vector<FileStats>& files,
                   const std::string& name = "manifest.txt") {
  DataFile out(dir + "/" + name);
  out.Write("lumvex-bench-data " + std::to_string(kManifestVersion) + "\n");
  out.Write("# file size lines rare-keyword-lines common-keyword-lines\n");
  for (const FileStats& f : files) {
    out.Write(f.name + ' ' + std::to_string(f.size) + ' ' + std::to_string(f.lines) + ' ' +
              std::to_string(f.rareLines) + ' ' + std::to_string(f.commonLines) + "\n");
  }
  out.Commit();
}

std::vector<FileStats> ReadManifest(const std::string& dir) {
  std::ifstream in(dir + "/manifest.txt");
  std::string line;
  if (!std::getline(in, line) || line != "lumvex-bench-data " + std::to_string(kManifestVersion)) {
    throw std::runtime_error(dir + "/manifest.txt is missing or of another version");
  }
  std::vector<FileStats> files;
  while (std::getline(in, line)) {
    if (line.starts_with("#")) continue;
    std::istringstream fields(line);
    FileStats f;
    if (fields >> f.name >> f.size >> f.lines >> f.rareLines >> f.commonLines) files.push_back(f);
  }
  return files;
}

const FileStats& Utf8Corpus(const std::vector<FileStats>& files) {
  for (const FileStats& f : files) {
    if (f.name == "corpus-utf8.csv") return f;
  }
  throw std::runtime_error("the manifest names no corpus-utf8.csv");
}

int Run(const std::string& dir) {
  const Vocabulary words;
  std::remove((dir + "/manifest.txt").c_str());
  std::vector<FileStats> files = MakeCorpora(dir, words);
  files.push_back(MakeLongLines(dir, words));
  files.push_back(MakeNoEol(dir, words));
  files.push_back(MakeUtf16Corpus(dir, Utf8Corpus(files)));
  files.push_back(MakeExcel(dir, words));
  WriteManifest(dir, files);
  return 0;
}

// Adds one file to data made before it existed.
int Add(const std::string& dir, const std::string& name) {
  std::vector<FileStats> files = ReadManifest(dir);
  std::erase_if(files, [&](const FileStats& f) { return f.name == name; });
  files.push_back(name == "excel-gbk.csv" ? MakeExcel(dir, Vocabulary())
                                          : MakeUtf16Corpus(dir, Utf8Corpus(files)));
  WriteManifest(dir, files);
  return 0;
}

}  // namespace
}  // namespace lumvex

int main(int argc, char** argv) {
  const std::string option = argc == 3 ? argv[1] : "";
  if (option == "--excel-like") {
    try {
      lumvex::WriteManifest(argv[2], lumvex::MakeExcelLike(argv[2], lumvex::Vocabulary()),
                            "excel-like.txt");
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "lumvex-bench-data: %s\n", e.what());
      return 1;
    }
  }
  const bool addOne = option == "--utf16-only" || option == "--excel-only";
  if (argc != 2 && !addOne) {
    std::fprintf(stderr,
                 "usage: lumvex-bench-data [--utf16-only | --excel-only | --excel-like] FOLDER\n");
    return 2;
  }
  try {
    if (!addOne) return lumvex::Run(argv[1]);
    return lumvex::Add(argv[2], option == "--excel-only" ? "excel-gbk.csv" : "corpus-utf16.csv");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumvex-bench-data: %s\n", e.what());
    return 1;
  }
}
