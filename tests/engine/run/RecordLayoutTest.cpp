// Records laid out for a spreadsheet: the three source fields before each record (file, line,
// keywords) and record files' headers before their first match, against the exact bytes of the
// result file, scanned on one thread and by three workers that cut the bigger files, with buffers
// small enough that records cross reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/parallel/ParallelScan.h"
#include "engine/run/ResultEncoder.h"
#include "engine/run/ResultSink.h"
#include "engine/run/SourceFields.h"
#include "engine/text/Utf16.h"
#include "tests/engine/run/FakePlatform.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

// Its parent folder must be in the platform's set before the file is opened, or opening fails with
// ENOENT.
const std::string kPath = "/results/r.csv";
const std::string kMark = "\xEF\xBB\xBF";

// GBK bytes, as iconv writes them.
const std::string kGbkWangWei = "\xCD\xF5\xCE\xB0";                  // 王伟
const std::string kGbkZhangSan = "\xD5\xC5\xC8\xFD";                 // 张三
const std::string kGbkHeader = "\xD0\xD5\xC3\xFB,\xB5\xE7\xBB\xB0";  // 姓名,电话
const std::string kGbkJoin = "\xA1\xA2";                             // 、
// The field names of kNames in GBK. Both end in a comma, so a file's own header can be appended
// directly.
const std::string kGbkNames =
    "\xC0\xB4\xD4\xB4\xCE\xC4\xBC\xFE,\xCE\xBB\xD6\xC3,\xC3\xFC\xD6\xD0\xB9\xD8\xBC\xFC\xD7\xD6,";
const std::string kNames = "来源文件,位置,命中关键字,";

// The mark is written by hand because Encode is given only the text and the byte order.
std::string Utf16Le(std::u16string_view text) {
  return "\xFF\xFE" + Utf16::Encode(text, ByteOrder::kLittleEndian);
}

RecordLayout Layout(bool withSource, bool header) {
  RecordLayout layout;
  layout.withSource = withSource;
  layout.header = header;
  return layout;
}

// A big record file cut into pieces: a header, then rows of which every seventh from `firstHit`
// on holds 王伟 and some a cell of two lines; and the result --with-source --header writes of it
// (`expected`), and of its matches alone (`hits`).
struct BigFile {
  std::string bytes;
  std::string expected;
  // Kept apart from `expected` so that a case can join the matches of a second file with the same
  // layout, whose header must not come again.
  std::string hits;
};

BigFile CutRecords(const std::string& name, const std::string& header = "姓名,备注",
                   int firstHit = 0) {
  BigFile file{header + "\r\n", kNames + header + "\r\n", ""};
  std::int64_t line = 2;
  for (int i = 0; i < 300; ++i) {
    // `firstHit` is only a lower bound: from 200 the first hit is row 206, since 206 leaves 3 when
    // divided by 7.
    const bool hit = i >= firstHit && i % 7 == 3;
    std::string record = (hit ? "王伟," : "李四,") + std::to_string(i);
    if (i % 5 == 0) record += ",\"two\nlines\"";
    if (hit) file.hits += name + "," + std::to_string(line) + ",王伟," + record + "\r\n";
    file.bytes += record + "\r\n";
    // The LF inside the quoted cell counts as a line of its own, though it ends no record.
    line += i % 5 == 0 ? 2 : 1;
  }
  file.expected += file.hits;
  return file;
}

// `laidOut` without its source fields: each line's first three fields dropped.
std::string Bare(const std::string& laidOut) {
  std::string bare;
  std::size_t at = 0;
  while (at < laidOut.size()) {
    // Every record must end CR LF; without one, npos + 2 would wrap to 1. The lone LF inside a
    // two-line cell is not taken for an end, so such a record stays whole.
    const std::size_t end = laidOut.find("\r\n", at) + 2;
    std::size_t fields = at;
    // Skips past three commas without regard to quotes, so no source field may itself hold one.
    // "late.csv,250,王伟,王伟,206" becomes "王伟,206", and a header loses its three field names in the
    // same way.
    for (int i = 0; i < 3; ++i) fields = laidOut.find(',', fields) + 1;
    bare += laidOut.substr(fields, end - fields);
    at = end;
  }
  return bare;
}

// One run's input and its exact result. `files` and `names` run in parallel, and the order of
// `keywords` is the order in which a record's matched keywords are listed. `ignoreCase` comes last
// with a default, so that the cases can leave it out.
struct LayoutCase {
  const char* name;
  std::vector<std::string> files;
  std::vector<std::string> names;
  std::vector<std::u16string> keywords;
  RecordLayout layout;
  ResultEncoding encoding;
  std::string expected;
  bool ignoreCase = false;
};

// The result file; with `tally`, what the encoder counted of the lines.
std::string Written(const LayoutCase& c, unsigned workers, std::size_t buffer,
                    ResultEncoder::Tally* tally = nullptr) {
  // Runs the whole chain in memory: the scan hands its units to the encoder, the encoder writes to
  // the sink, and the sink writes to the fake result file. The query is used twice, by the encoder
  // for the keywords it shows and by the scan for matching, so both must get the same one.
  SearchQuery query;
  query.ignoreCase = c.ignoreCase;
  for (const std::u16string& keyword : c.keywords) query.Add(keyword);
  ParallelOptions options;
  options.workers = workers;
  options.scan.bufferSize = buffer;
  // Line numbers and matched keywords are asked of the scan only when the layout shows them in
  // source fields.
  options.scan.countLines = c.layout.withSource;
  options.scan.unitKeywords = c.layout.withSource;
  options.scan.header = c.layout.header;
  // Small enough that the 300-row files, each well over 512 bytes, are cut when several workers
  // run, while the short files of the other cases stay below the limit.
  options.pieces.pieceSize = 256;
  options.pieces.splitAt = 512;
  options.pieces.capacity = 64;
  options.pieces.flushSize = 16;
  FakePlatform platform;
  platform.folders.insert("/results");
  platform.files[kPath] = "";
  const std::unique_ptr<OutputFile> file = platform.OpenForAppending(kPath);
  ResultSink lines(*file);
  // The size is read when the encoder asks, not now. The lambda holds `file` by reference, which
  // works because `file` is declared earlier and so outlives the encoder.
  ResultEncoder encoder(lines, c.encoding, test::GbkPage(), [&file] { return file->Size() == 0; });
  encoder.Lay(c.layout, query);
  ParallelScan scan(query, test::GbkPage(), options);
  test::MemoryFiles source(c.files, c.names);
  test::QuietListener listener;
  scan.Run(source, listener, encoder);
  // Must come before Close and before the content is read back, or bytes still waiting in the sink
  // would be absent from the result.
  lines.Flush();
  file->Close();
  if (tally != nullptr) *tally = encoder.Counts();
  return platform.files.at(kPath);
}

TEST(RecordLayout, SourceFieldsAndHeadersAreWrittenExactly) {
  const std::string utf8File = "姓名,电话\r\n张三,1\r\n王伟,2\r\n";
  const std::string gbkFile = kGbkHeader + "\r\n" + kGbkWangWei + ",3\r\n";
  const BigFile big = CutRecords("big.csv");
  // The first hits are far into the files, at row 206 here, row 150 in `late2` and row 255 in
  // `other`, so a cut file's early pieces have none.
  const BigFile late = CutRecords("late.csv", "姓名,备注", 200);
  const BigFile late2 = CutRecords("late2.csv", "姓名,备注", 150);
  // The second column differs from the other big files, which makes this a new layout: its header
  // is written, and the header of `late` has to be written again after it.
  const BigFile other = CutRecords("other.csv", "姓名,工号", 250);
  const std::vector<LayoutCase> cases = {
      {"with-source alone: file, first line of a two-line record, keyword",
       {"a\r\nx 王伟\r\n\r\n\"王\n伟\",王伟\r\n" + std::string(70, 'x') + "王伟\r\n"},
       {"a.csv"},
       {u"王伟"},
       Layout(true, false),
       ResultEncoding::kOriginal,
       "a.csv,2,王伟,x 王伟\r\na.csv,4,王伟,\"王\n伟\",王伟\r\na.csv,6,王伟," +
           std::string(70, 'x') + "王伟\r\n"},
      {"header alone: one header for two files of one layout, none for a file without a hit",
       {utf8File, "姓名,电话\r\n李四,9\r\n", "姓名,电话\r\n王伟,5\r\n"},
       {"1.csv", "2.csv", "3.csv"},
       {u"王伟"},
       Layout(false, true),
       ResultEncoding::kOriginal,
       "姓名,电话\r\n王伟,2\r\n王伟,5\r\n"},
      {"header alone: a second layout gets its header, and the first comes again after it",
       {utf8File, "工号,姓名\r\n7,王伟\r\n", utf8File},
       {"1.csv", "2.csv", "3.csv"},
       {u"王伟"},
       Layout(false, true),
       ResultEncoding::kOriginal,
       "姓名,电话\r\n王伟,2\r\n工号,姓名\r\n7,王伟\r\n姓名,电话\r\n王伟,2\r\n"},
      {"the header of a file without a match is not written before the next file's lines",
       {"姓名,电话\r\n李四,1\r\n", "王伟 line\r\n"},
       {"a.csv", "t.txt"},
       {u"王伟"},
       Layout(false, true),
       ResultEncoding::kOriginal,
       "王伟 line\r\n"},
      {"a header that holds the keyword is no match; a text file has no header",
       {"王伟,电话\r\n王伟,1\r\n", "王伟 line\r\n"},
       {"h.csv", "t.txt"},
       {u"王伟"},
       Layout(false, true),
       ResultEncoding::kOriginal,
       "王伟,电话\r\n王伟,1\r\n王伟 line\r\n"},
      {"both: the field names begin the header; a .tsv record follows its fields after a comma",
       {utf8File, "姓名\t电话\r\n王伟\t8\r\n"},
       {"a.csv", "b.tsv"},
       {u"王伟"},
       Layout(true, true),
       ResultEncoding::kOriginal,
       kNames + "姓名,电话\r\na.csv,3,王伟,王伟,2\r\n" + kNames +
           "姓名\t电话\r\nb.tsv,2,王伟,王伟\t8\r\n"},
      {"fields that hold the separator or a quote are quoted",
       {"王伟\r\n"},
       {"a,\"b\".txt"},
       {u"王伟"},
       Layout(true, false),
       ResultEncoding::kOriginal,
       "\"a,\"\"b\"\".txt\",1,王伟,王伟\r\n"},
      {"the keywords a record of a UTF-8 file holds, in the list's order, -i showing the list's "
       "spelling",
       {"姓名,单位,地址,备注\r\nx,王伟,abc\r\ny,ABC\r\nz,张三 王伟\r\n"},
       {"k.csv"},
       {u"张三", u"abc", u"王伟"},
       Layout(true, false),
       ResultEncoding::kOriginal,
       "k.csv,2,abc、王伟,x,王伟,abc\r\nk.csv,3,abc,y,ABC\r\nk.csv,4,张三、王伟,z,张三 王伟\r\n",
       true},
      {"original: a GBK record gets GBK fields, a UTF-8 record UTF-8 fields",
       {gbkFile, "王伟,张三\r\n"},
       {"g.csv", "u.txt"},
       {u"王伟", u"张三"},
       Layout(true, true),
       ResultEncoding::kOriginal,
       kGbkNames + kGbkHeader + "\r\ng.csv,2," + kGbkWangWei + "," + kGbkWangWei + ",3\r\n" +
           "u.txt,1,王伟、张三,王伟,张三\r\n"},
      {"UTF-8: GBK and UTF-16 records and their headers all in UTF-8, one header for both",
       {gbkFile, Utf16Le(u"姓名,电话\r\n张三,4\r\n")},
       {"g.csv", "w.csv"},
       {u"王伟", u"张三"},
       Layout(true, true),
       ResultEncoding::kUtf8,
       kNames + "姓名,电话\r\ng.csv,2,王伟,王伟,3\r\nw.csv,2,张三,张三,4\r\n"},
      {"UTF-8 with the mark: the mark once, before the header; a file's own mark dropped",
       {kMark + utf8File, kMark + "姓名,电话\r\n王伟,6\r\n"},
       {"m.csv", "n.csv"},
       {u"王伟"},
       Layout(true, true),
       ResultEncoding::kUtf8Bom,
       kMark + kNames + "姓名,电话\r\nm.csv,3,王伟,王伟,2\r\nn.csv,2,王伟,王伟,6\r\n"},
      {"legacy: UTF-8 and UTF-16 records, their fields and headers in GBK",
       {utf8File, Utf16Le(u"姓名,电话\r\n\r\n张三,4\r\n")},
       {"u.csv", "w.csv"},
       {u"王伟", u"张三"},
       Layout(true, true),
       ResultEncoding::kLegacy,
       kGbkNames + kGbkHeader + "\r\nu.csv,2," + kGbkZhangSan + "," + kGbkZhangSan +
           ",1\r\nu.csv,3," + kGbkWangWei + "," + kGbkWangWei + ",2\r\nw.csv,3," + kGbkZhangSan +
           "," + kGbkZhangSan + ",4\r\n"},
      {"a big record file cut into pieces: its header once, its lines those of the whole file",
       {big.bytes},
       {"big.csv"},
       {u"王伟"},
       Layout(true, true),
       ResultEncoding::kOriginal,
       big.expected},
      {"cut files of one layout, matches only past their first pieces: the header waits for "
       "them, is written once, and again only after another layout's",
       {late.bytes, kMark + late2.bytes, other.bytes, late.bytes},
       {"late.csv", "late2.csv", "other.csv", "late.csv"},
       {u"王伟"},
       Layout(true, true),
       ResultEncoding::kOriginal,
       late.expected + late2.hits + other.expected + late.expected},
      {"the same files with headers alone",
       {late.bytes, kMark + late2.bytes, other.bytes, late.bytes},
       {"late.csv", "late2.csv", "other.csv", "late.csv"},
       {u"王伟"},
       Layout(false, true),
       ResultEncoding::kOriginal,
       Bare(late.expected + late2.hits + other.expected + late.expected)},
      {"a file's mark stays before a record with headers alone",
       {kMark + "王伟 1\r\n", kMark + "王伟 2\r\n"},
       {"m.txt", "n.txt"},
       {u"王伟"},
       Layout(false, true),
       ResultEncoding::kOriginal,
       kMark + "王伟 1\r\n" + kMark + "王伟 2\r\n"},
      {"a file's mark goes behind source fields",
       {kMark + "王伟 1\r\n", kMark + "王伟 2\r\n"},
       {"m.txt", "n.txt"},
       {u"王伟"},
       Layout(true, false),
       ResultEncoding::kOriginal,
       "m.txt,1,王伟,王伟 1\r\nn.txt,1,王伟,王伟 2\r\n"},
  };
  // Each case has a single expected string for every combination, so neither the number of workers
  // nor the size of the buffer may change a byte of the result.
  for (const LayoutCase& c : cases) {
    for (const unsigned workers : {1u, 3u}) {
      // A buffer of 48 bytes is shorter than the record with 70 x's, so that record cannot arrive
      // in one read; with 64 KiB every short file fits into one.
      for (const std::size_t buffer : {std::size_t{48}, std::size_t{64 * 1024}}) {
        SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers) + ", buffer " +
                     std::to_string(buffer));
        EXPECT_EQ(Written(c, workers, buffer), c.expected);
      }
    }
  }
}

// The lines are told apart by their own bytes, which say whether the result mixes readings: a
// file's name beyond ASCII in the fields before a record of ASCII makes it no GBK or UTF-8 line,
// and a header (here one alone, one in UTF-8 and one in GBK) is no line at all.
TEST(RecordLayout, TheFieldsAndHeadersDoNotMakeALineOneBeyondAscii) {
  // The expected string stays empty because this test looks at parts of the result and at the
  // tally, not at the whole output.
  const LayoutCase c = {"",
                        {"abc,1\r\n", "王伟,x\r\nabc,2\r\n", kGbkHeader + "\r\nabc,3\r\n"},
                        {"一月.csv", "二月.csv", "三月.csv"},
                        {u"abc"},
                        Layout(true, true),
                        ResultEncoding::kOriginal,
                        ""};
  for (const unsigned workers : {1u, 3u}) {
    SCOPED_TRACE(workers);
    ResultEncoder::Tally tally;
    const std::string written = Written(c, workers, 64 * 1024, &tally);
    EXPECT_NE(written.find(",2,abc,abc,2\r\n"), std::string::npos);
    // Three files but two lines: "abc,1" is the first file's header, so it is no match although it
    // holds the keyword.
    EXPECT_EQ(tally.lines, 2);
    // Both flags must stay false even though the output holds Chinese file names, field names and
    // headers, since the two matched records are pure ASCII.
    EXPECT_FALSE(tally.legacyLines);
    EXPECT_FALSE(tally.utf8Lines);
  }
}

// A workbook's row is placed by its sheet and row; a sheet name with the separator is quoted.
TEST(RecordLayout, AWorkbooksRowIsPlacedBySheetAndRow) {
  SearchQuery query;
  query.Add(u"王伟");
  SourceFields fields(query, test::GbkPage());
  // An index into the query's keywords, so 0 stands for 王伟. The origins below only point at this
  // variable through a span, so it has to outlive them.
  const std::uint32_t keyword = 0;
  struct SheetCase {
    const char* sheet;
    char separator;
    std::string expected;
  };
  // Sheet and row form one field, so the quotes enclose "a,b!5" as a whole. With a tab as
  // separator the comma is ordinary text, and the same name stays unquoted.
  const std::vector<SheetCase> cases = {
      {"一月", ',', "book.xlsx,一月!5,王伟,"},
      {"a,b", ',', "book.xlsx,\"a,b!5\",王伟,"},
      {"a,b", '\t', "book.xlsx\ta,b!5\t王伟\t"},
  };
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.sheet);
    UnitOrigin origin;
    origin.name = "/in/book.xlsx";
    // The output carries this short form, not the full path set in `name`.
    origin.shown = "book.xlsx";
    origin.sheet = c.sheet;
    origin.row = 5;
    origin.keywords = std::span<const std::uint32_t>(&keyword, 1);
    std::string out;
    fields.Of(origin, c.separator, LineEncoding::kUtf8, out);
    EXPECT_EQ(out, c.expected);
  }
}

// The position is the line number in decimal, whatever its number of digits.
TEST(RecordLayout, TheLineNumberIsWrittenInFullAtEveryLength) {
  SearchQuery query;
  query.Add(u"王伟");
  SourceFields fields(query, test::GbkPage());
  const std::uint32_t keyword = 0;
  struct LineCase {
    // Needs 64 bits: the last case, 12345678901234, is far beyond the range of a 32-bit integer.
    std::int64_t line;
    const char* expected;
  };
  // The values sit on both sides of a change in length, such as 9999 and 10000 or 99999999 and
  // 100000000, and some have zeros inside. Losing those zeros would show at once: 10001 must not
  // turn into 11, nor 9097990 into a shorter number.
  const std::vector<LineCase> cases = {
      {1, "a.csv,1,王伟,"},
      {9, "a.csv,9,王伟,"},
      {10, "a.csv,10,王伟,"},
      {100, "a.csv,100,王伟,"},
      {9999, "a.csv,9999,王伟,"},
      {10000, "a.csv,10000,王伟,"},
      {10001, "a.csv,10001,王伟,"},
      {1000000, "a.csv,1000000,王伟,"},
      {9097990, "a.csv,9097990,王伟,"},
      {99999999, "a.csv,99999999,王伟,"},
      {100000000, "a.csv,100000000,王伟,"},
      {12345678901234, "a.csv,12345678901234,王伟,"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    UnitOrigin origin;
    origin.name = "/in/a.csv";
    origin.shown = "a.csv";
    // Sheet and row keep their defaults here, and the position is then the plain line number
    // without a "!" part.
    origin.line = c.line;
    origin.keywords = std::span<const std::uint32_t>(&keyword, 1);
    // A new string for each case, so digits left from a longer number cannot hide a mistake in the
    // next one.
    std::string out;
    fields.Of(origin, ',', LineEncoding::kUtf8, out);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace lumvex
