// The workbook result as openpyxl reads it back: records cut into text cells at their delimiter,
// headers in bold, the first row frozen, sheets of a limited number of rows, cells cut at Excel's
// limit, and a workbook that opens, or no file, whatever write fails.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scan/IoError.h"
#include "engine/workbook_out/WorkbookSink.h"
#include "engine/workbook_out/WorkbookWriter.h"
#include "platform/common/BufferedOutputFile.h"
#include "platform/posix/AppendingFile.h"
#include "tests/engine/workbook_out/WorkbookReadBack.h"
#include "tests/support/TempFolder.h"

namespace lumvex::test {
namespace {

#define SKIP_WITHOUT_OPENPYXL()                                                             \
  if (!OpenpyxlPresent()) {                                                                 \
    GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps.sh installs it): the " \
                    "workbook cannot be read back";                                         \
  }

struct Record {
  char delimiter;
  std::string bytes;
  CellValues cells;  // what the row must hold
};

// One record through the sink, as the scan hands it over.
void Send(WorkbookSink& sink, const Record& record, bool header = false) {
  sink.UseDelimiter(record.delimiter);
  if (header) sink.NextIsHeader();
  sink.StartLine(LineEncoding::kUtf8, {});
  sink.Write(record.bytes);
  sink.EndLine();
}

// The dump's line for a row, padded with empty cells to the sheet's width as openpyxl pads it.
std::string DumpLine(CellValues cells, std::size_t width, bool bold) {
  cells.resize(width);
  std::string types;
  std::string weights;
  for (const auto& cell : cells) {
    types += cell ? "s" : "-";
    weights += cell && bold ? "b" : "-";
  }
  return JsonRow(cells) + " " + types + " " + weights + "\n";
}

std::size_t Width(const CellValues& cells) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i]) width = i + 1;
  }
  return width;
}

TEST(WorkbookWriterTest, RecordsBecomeTextCellsSplitAtTheirOwnDelimiter) {
  SKIP_WITHOUT_OPENPYXL();
  const Record header{',', "姓名,身份证号,区号", {"姓名", "身份证号", "区号"}};
  const std::vector<Record> records = {
      {',', "a,b,c", {"a", "b", "c"}},
      {',', "\"x,y\",z", {"x,y", "z"}},
      {',', "\"he said \"\"hi\"\"\",2", {"he said \"hi\"", "2"}},
      {',', "\"line1\nline2\",3", {"line1\nline2", "3"}},
      {',', "\"cr\r\nlf\"", {"cr\r\nlf"}},
      {',', "5\"寸,x", {"5\"寸", "x"}},
      {',', "\"ab\"c,d", {"abc", "d"}},
      {',', "\"unclosed,x", {"\"unclosed", "x"}},
      {',', "510107199001011234,0571,1.5E+3,00", {"510107199001011234", "0571", "1.5E+3", "00"}},
      {',', "a,,c,", {"a", std::nullopt, "c"}},
      {'\t', "a\tb,c\t\"d\te\"", {"a", "b,c", "d\te"}},
      {0, "a,b,\"c\"\tz", {"a,b,\"c\"\tz"}},
      {',', "<b>&amp;</b>, x ", {"<b>&amp;</b>", " x "}},
      {',', "a_b,_x00,_x12G_", {"a_b", "_x00", "_x12G_"}},
      {',', "bad \xFF byte,\xE4\xB8", {"bad \xEF\xBF\xBD byte", "\xEF\xBF\xBD\xEF\xBF\xBD"}},
      {',', "张三,\"李,四\"", {"张三", "李,四"}},
  };
  TempFolder folder;
  const std::string path = folder / "result.xlsx";
  {
    AppendingFile file(path);
    WorkbookWriter book(file);
    WorkbookSink sink(book);
    Send(sink, header, true);
    for (const Record& record : records) Send(sink, record);
    book.Close();
  }
  std::size_t width = Width(header.cells);
  for (const Record& record : records) width = std::max(width, Width(record.cells));
  std::string expected = "sheet Sheet1 frozen=A2\n" + DumpLine(header.cells, width, true);
  for (const Record& record : records) expected += DumpLine(record.cells, width, false);
  EXPECT_EQ(DumpWorkbook(path), expected);
}

// XML cannot hold control characters: they go as Excel's _xHHHH_, and a '_' of the text that
// would read as one as _x005F_. Excel and LibreOffice read both back as the text was (openpyxl
// does not decode them, so LibreOffice judges).
TEST(WorkbookWriterTest, ControlCharactersAndEscapeLookalikesReadBackAsTheyWere) {
  if (!LibreOfficePresent()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const std::string row =
      "_x0041_,\x01"
      "bell\x07,a_x_b,_X004a_";
  TempFolder folder;
  const std::string path = folder / "escapes.xlsx";
  {
    AppendingFile file(path);
    WorkbookWriter book(file);
    WorkbookSink sink(book);
    Send(sink, {',', row, {}});
    book.Close();
  }
  EXPECT_EQ(LibreOfficeCsv(path, folder.Path()), row + "\n");
}

// A record handed over in pieces cut anywhere (a long record, a UTF-8 character split) gives the
// cells it gives whole.
TEST(WorkbookWriterTest, RecordsInPiecesGiveTheSameCells) {
  SKIP_WITHOUT_OPENPYXL();
  const std::string record = "\"q,\"\"uo\"\"te\",张三,\"unclosed,x\ty";
  TempFolder folder;
  const std::string path = folder / "pieces.xlsx";
  {
    AppendingFile file(path);
    WorkbookWriter book(file);
    WorkbookSink sink(book);
    for (std::size_t cut = 0; cut <= record.size(); ++cut) {
      sink.StartLine(LineEncoding::kUtf8, {});
      sink.Write(record.substr(0, cut));
      sink.Write(record.substr(cut));
      sink.EndLine();
    }
    book.Close();
  }
  std::string expected = "sheet Sheet1 frozen=A2\n";
  for (std::size_t cut = 0; cut <= record.size(); ++cut) {
    expected += DumpLine({"q,\"uo\"te", "张三", "\"unclosed", "x\ty"}, 4, false);
  }
  EXPECT_EQ(DumpWorkbook(path), expected);
}

TEST(WorkbookWriterTest, ANewSheetBeginsAtTheRowLimit) {
  SKIP_WITHOUT_OPENPYXL();
  struct Case {
    std::int64_t rowsPerSheet;
    int rows;
    std::vector<int> sheets;  // rows per sheet
  };
  const Case cases[] = {{3, 7, {3, 3, 1}}, {3, 6, {3, 3}}, {1, 2, {1, 1}}, {5, 1, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rowsPerSheet) + " rows a sheet, " + std::to_string(c.rows));
    TempFolder folder;
    const std::string path = folder / "sheets.xlsx";
    {
      AppendingFile file(path);
      WorkbookWriter book(file, {.rowsPerSheet = c.rowsPerSheet});
      WorkbookSink sink(book);
      for (int i = 0; i < c.rows; ++i) Send(sink, {',', "row " + std::to_string(i), {}});
      book.Close();
      EXPECT_EQ(book.Rows(), c.rows);
    }
    std::string expected;
    int row = 0;
    for (std::size_t s = 0; s < c.sheets.size(); ++s) {
      expected += "sheet Sheet" + std::to_string(s + 1) + " frozen=A2\n";
      for (int i = 0; i < c.sheets[s]; ++i) {
        expected += DumpLine({"row " + std::to_string(row++)}, 1, false);
      }
    }
    EXPECT_EQ(DumpWorkbook(path), expected);
  }
}

std::string Repeat(const std::string& unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

TEST(WorkbookWriterTest, CellsAreCutAtExcelsLimitOfCharacters) {
  SKIP_WITHOUT_OPENPYXL();
  struct Case {
    std::string name;
    std::string text;
    std::string kept;
    bool cut;
  };
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 code units
  const Case cases[] = {
      {"ASCII at the limit", Repeat("a", 32767), Repeat("a", 32767), false},
      {"ASCII past it", Repeat("a", 40000), Repeat("a", 32767), true},
      {"Chinese within it", Repeat("中", 20000), Repeat("中", 20000), false},
      {"Chinese past it", Repeat("中", 40000), Repeat("中", 32767), true},
      {"a pair across the limit", Repeat("a", 32766) + emoji, Repeat("a", 32766), true},
      {"a pair at the limit", Repeat("a", 32765) + emoji, Repeat("a", 32765) + emoji, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder / "long.xlsx";
    AppendingFile file(path);
    WorkbookWriter book(file);
    WorkbookSink sink(book);
    Send(sink, {0, c.text, {}});
    book.Close();
    EXPECT_EQ(book.CutCells(), c.cut ? 1 : 0);
    EXPECT_EQ(DumpWorkbook(path), "sheet Sheet1 frozen=A2\n" + DumpLine({c.kept}, 1, false));
  }
}

// Excel has 16,384 columns (A to XFD): a cell past the last is left out and counted, the row's
// others kept.
TEST(WorkbookWriterTest, CellsPastColumnXfdAreLeftOut) {
  SKIP_WITHOUT_OPENPYXL();
  TempFolder folder;
  const std::string path = folder / "wide.xlsx";
  std::string record;
  CellValues cells;
  for (std::size_t i = 0; i < WorkbookWriter::kExcelColumns + 2; ++i) {
    if (i > 0) record += ',';
    record += std::to_string(i);
    if (i < WorkbookWriter::kExcelColumns) cells.push_back(std::to_string(i));
  }
  {
    AppendingFile file(path);
    WorkbookWriter book(file);
    WorkbookSink sink(book);
    Send(sink, {',', record, {}});
    Send(sink, {',', "next,row", {}});
    book.Close();
    EXPECT_EQ(book.DroppedCells(), 2);
  }
  CellValues next = {"next", "row"};
  next.resize(WorkbookWriter::kExcelColumns);
  TempFolder::WriteFile(folder / "expected.jsonl", JsonRow(cells) + "\n" + JsonRow(next) + "\n");
  EXPECT_EQ(PrefixVerdicts(folder / "expected.jsonl", {path}), std::vector<std::string>{"ok 2"});
}

// A file that takes `capacity` bytes in all, then fails with ENOSPC, as a full disk does: what is
// cut off it makes room again. Buffered like the program's files, so bytes written may not have
// reached it yet when a write fails.
class FullDisk : public BufferedOutputFile {
 public:
  FullDisk(std::string& bytes, std::size_t capacity, bool& removed)
      : BufferedOutputFile("full.xlsx", 4096),
        bytes_(bytes),
        capacity_(capacity),
        removed_(removed) {}
  ~FullDisk() override { CloseQuietly(); }

  bool RemoveIfEmpty() override {
    if (Size() != 0) return false;
    removed_ = true;
    return true;
  }

 private:
  int WriteAll(std::string_view bytes, std::size_t& written) override {
    const std::size_t room = capacity_ > bytes_.size() ? capacity_ - bytes_.size() : 0;
    written = std::min(room, bytes.size());
    bytes_.append(bytes.substr(0, written));
    return written < bytes.size() ? ENOSPC : 0;
  }
  int Truncate(std::int64_t size) override {
    bytes_.resize(static_cast<std::size_t>(size));
    return 0;
  }
  int CloseTarget() override {
    open_ = false;
    return 0;
  }
  bool IsOpen() const override { return open_; }
  int ClosedCode() const override { return EBADF; }

  std::string& bytes_;
  std::size_t capacity_;
  bool& removed_;
  bool open_ = true;
};

// Rows of text that compresses little, so a few hundred of them fill checkpoints and sheets.
CellValues NumberedRow(int i) {
  std::string text;
  std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(i + 1);
  for (int k = 0; k < 1500; ++k) {
    state = state * 1103515245u + 12345u;
    text.push_back(static_cast<char>('a' + (state >> 16) % 26));
  }
  return {std::to_string(i), text};
}

constexpr int kRowsPerSheet = 300;

struct FullDiskRun {
  std::string bytes;
  bool removed = false;
  std::int64_t rows = 0;  // what the writer says it kept
  bool threw = false;
};

FullDiskRun WriteUntilFull(std::size_t capacity, int rows) {
  FullDiskRun run;
  FullDisk file(run.bytes, capacity, run.removed);
  WorkbookWriter book(file, {.rowsPerSheet = kRowsPerSheet});
  WorkbookSink sink(book);
  try {
    for (int i = 0; i < rows; ++i) {
      const CellValues row = NumberedRow(i);
      Send(sink, {',', *row[0] + "," + *row[1], {}});
    }
  } catch (const IoError&) {
    run.threw = true;
  }
  try {
    book.Close();
  } catch (const IoError&) {
    run.threw = true;
  }
  run.rows = book.Rows();
  return run;
}

// Whatever write fails, in a sheet, between sheets, in the parts written last or in the central
// directory, the file is a workbook holding the first rows, as many as the writer says, or no
// file at all.
TEST(WorkbookWriterTest, AFullDiskLeavesAWorkbookOfTheFirstRowsOrNoFile) {
  SKIP_WITHOUT_OPENPYXL();
  constexpr int kRows = 700;
  TempFolder folder;
  const std::string expectedPath = folder / "expected.jsonl";
  {
    std::ofstream expected(expectedPath, std::ios::binary);
    for (int i = 0; i < kRows; ++i) expected << JsonRow(NumberedRow(i)) << "\n";
  }
  const FullDiskRun whole = WriteUntilFull(SIZE_MAX, kRows);
  ASSERT_FALSE(whole.threw);
  ASSERT_EQ(whole.rows, kRows);
  std::vector<std::size_t> capacities = {0,
                                         100,
                                         whole.bytes.size() - 1,
                                         whole.bytes.size() - 30,
                                         whole.bytes.size() - 300,
                                         whole.bytes.size()};
  for (int k = 1; k < 24; ++k) capacities.push_back(whole.bytes.size() * k / 24);
  std::vector<std::string> paths;
  std::vector<FullDiskRun> runs;
  for (const std::size_t capacity : capacities) {
    runs.push_back(WriteUntilFull(capacity, kRows));
    paths.push_back(folder / ("full-" + std::to_string(capacity) + ".xlsx"));
    if (!runs.back().removed) TempFolder::WriteFile(paths.back(), runs.back().bytes);
  }
  const std::vector<std::string> verdicts = PrefixVerdicts(expectedPath, paths);
  ASSERT_EQ(verdicts.size(), capacities.size());
  bool somePartial = false;
  for (std::size_t i = 0; i < capacities.size(); ++i) {
    SCOPED_TRACE("capacity " + std::to_string(capacities[i]) + " of " +
                 std::to_string(whole.bytes.size()));
    const FullDiskRun& run = runs[i];
    EXPECT_EQ(run.threw, capacities[i] < whole.bytes.size());
    if (run.rows == 0) {
      EXPECT_TRUE(run.removed);
      EXPECT_EQ(verdicts[i], "missing");
    } else {
      EXPECT_FALSE(run.removed);
      EXPECT_EQ(verdicts[i], "ok " + std::to_string(run.rows));
    }
    somePartial = somePartial || (run.rows > 0 && run.rows < kRows);
  }
  // Rows are kept from a point within a sheet, not only when the disk fills after the last row;
  // and when what names the sheets no longer fits, the sheets before the last are kept.
  EXPECT_TRUE(somePartial);
  EXPECT_GT(WriteUntilFull(whole.bytes.size() * 3 / 4, kRows).rows, kRows / 2);
  EXPECT_EQ(WriteUntilFull(whole.bytes.size() - 1, kRows).rows, kRows - kRows % kRowsPerSheet);
}

// A run that stops, or fails, with a record half written closes the workbook with that record as
// it stands; a run that found nothing leaves no file.
TEST(WorkbookWriterTest, ClosingMidRecordKeepsTheRowsSoFarAndNoRowsNoFile) {
  SKIP_WITHOUT_OPENPYXL();
  struct Case {
    std::vector<std::string> whole;
    std::optional<std::string> begun;
    bool abandoned;  // the scan took the record back (a stop while it was copied)
    std::string expected;
  };
  const Case cases[] = {
      {{"1,one", "2,two"},
       "3,th",
       false,
       "sheet Sheet1 frozen=A2\n" + DumpLine({"1", "one"}, 2, false) +
           DumpLine({"2", "two"}, 2, false) + DumpLine({"3", "th"}, 2, false)},
      {{"1,one"},
       "\"open quote",
       true,
       "sheet Sheet1 frozen=A2\n" + DumpLine({"1", "one"}, 2, false) +
           DumpLine({"\"open quote"}, 2, false)},
      {{}, std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string path = folder / "stopped.xlsx";
    {
      AppendingFile file(path);
      WorkbookWriter book(file);
      WorkbookSink sink(book);
      for (const std::string& record : c.whole) Send(sink, {',', record, {}});
      if (c.begun) {
        sink.StartLine(LineEncoding::kUtf8, {});
        sink.Write(*c.begun);
        if (c.abandoned) sink.AbandonLine();
      }
      book.Close();
    }
    if (c.expected.empty()) {
      EXPECT_FALSE(std::ifstream(path).good()) << "an empty result leaves no file";
    } else {
      EXPECT_EQ(DumpWorkbook(path), c.expected);
    }
  }
}

}  // namespace
}  // namespace lumvex::test
