#include "engine/workbook_out/WorkbookWriter.h"

#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scan/IoError.h"

namespace lumvex {

namespace {

// A sheet whose XML has reached this gets no more rows: with one more row of at most kRowXml it
// stays within ZipWriter::kLargestEntry.
constexpr std::int64_t kSheetXml = 3LL << 30;
constexpr std::int64_t kRowXml = 512LL << 20;
// How much of a sheet's XML goes between two points it can be cut back to after a failure: the
// most a full disk costs, against a few bytes and a fresh deflate block per point.
constexpr std::int64_t kCheckpointEvery = 256 << 10;

constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kSheetEnd = "</sheetData></worksheet>";

// The style index of a text cell and of a bold text cell (styles.xml's cellXfs).
constexpr std::string_view kTextStyle = "1";
constexpr std::string_view kHeaderStyle = "2";

constexpr std::string_view kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs><cellXfs count=\"3\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"49\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\" applyFont=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// "A", "B", ... "Z", "AA", ... "XFD" for columns 0, 1, ...
void AppendColumnName(std::string& to, std::size_t column) {
  char letters[4];
  int n = 0;
  for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26) {
    letters[n++] = static_cast<char>('A' + (c - 1) % 26);
  }
  while (n > 0) to.push_back(letters[--n]);
}

std::string SheetName(std::size_t index) { return "Sheet" + std::to_string(index + 1); }

std::string SheetPart(std::size_t index) {
  return "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml";
}

}  // namespace

WorkbookWriter::WorkbookWriter(OutputFile& out, Options options)
    : out_(out), options_(options), zip_(out, options.level) {}

WorkbookWriter::~WorkbookWriter() {
  try {
    Close();
  } catch (const IoError&) {
    // Unwinding or abandoned: whoever cared about the outcome called Close() first.
  }
}

std::int64_t WorkbookWriter::Rows() const {
  return std::accumulate(sheetRows_.begin(), sheetRows_.end(), std::int64_t{0});
}

// Runs a step that writes; its failure leaves the zip writer behind the file, so nothing more
// is written until Close() mends it.
template <typename Action>
void WorkbookWriter::Guarded(Action action) {
  if (failed_ || closed_) return;
  try {
    action();
  } catch (const IoError&) {
    failed_ = true;
    throw;
  }
}

void WorkbookWriter::StartRow(bool header) {
  if (inRow_) EndRow();
  Guarded([&] {
    if (inSheet_ && (sheetRows_.back() >= options_.rowsPerSheet || zip_.EntrySize() >= kSheetXml)) {
      EndSheet();
    }
    if (!inSheet_) StartSheet();
    inRow_ = true;
    header_ = header;
    column_ = 0;
    cell_.Clear();
    rowStart_ = zip_.EntrySize();
    rowNumber_ = std::to_string(sheetRows_.back() + 1);
    zip_.Write("<row r=\"" + rowNumber_ + "\">");
  });
}

void WorkbookWriter::EndCell() {
  if (!inRow_) return;
  Guarded([&] { WriteCell(); });
  cell_.Clear();
}

void WorkbookWriter::WriteCell() {
  const std::size_t column = column_++;
  if (cell_.Empty()) return;
  if (column >= kExcelColumns || zip_.EntrySize() - rowStart_ >= kRowXml) {
    ++droppedCells_;
    return;
  }
  cell_.End();
  if (cell_.Cut()) ++cutCells_;
  scratch_.assign("<c r=\"");
  AppendColumnName(scratch_, column);
  scratch_ += rowNumber_;
  scratch_ += "\" s=\"";
  scratch_ += header_ ? kHeaderStyle : kTextStyle;
  scratch_ += cell_.EdgeSpace() ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                : "\" t=\"inlineStr\"><is><t>";
  scratch_ += cell_.Xml();
  scratch_ += "</t></is></c>";
  zip_.Write(scratch_);
}

void WorkbookWriter::EndRow() {
  if (!inRow_) return;
  if (!cell_.Empty()) EndCell();
  inRow_ = false;
  Guarded([&] {
    zip_.Write("</row>");
    ++sheetRows_.back();
    if (zip_.EntrySize() - checkpoint_ >= kCheckpointEvery) {
      zip_.Checkpoint(sheetRows_.back());
      checkpoint_ = zip_.EntrySize();
    }
  });
}

void WorkbookWriter::StartSheet() {
  const std::size_t index = sheetRows_.size();
  sheetRows_.push_back(0);
  inSheet_ = true;
  checkpoint_ = 0;
  zip_.StartEntry(SheetPart(index));
  std::string head(kXmlDeclaration);
  head += "<worksheet xmlns=\"";
  head += kMain;
  head += "\" xmlns:r=\"";
  head += kRelationships;
  head += "\"><sheetViews><sheetView ";
  if (index == 0) head += "tabSelected=\"1\" ";
  // The first row stays in view while the rows below scroll.
  head +=
      "workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
      "state=\"frozen\"/><selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>"
      "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
  zip_.Write(head);
}

void WorkbookWriter::EndSheet() {
  zip_.Write(kSheetEnd);
  zip_.EndEntry();
  inSheet_ = false;
}

// The parts that name the sheets, written once their number is known.
void WorkbookWriter::WriteParts() {
  const std::size_t sheets = sheetRows_.size();
  std::string types(kXmlDeclaration);
  types +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  std::string book(kXmlDeclaration);
  book += "<workbook xmlns=\"";
  book += kMain;
  book += "\" xmlns:r=\"";
  book += kRelationships;
  book += "\"><bookViews><workbookView/></bookViews><sheets>";
  std::string links(kXmlDeclaration);
  links += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < sheets; ++i) {
    const std::string n = std::to_string(i + 1);
    types += "<Override PartName=\"/" + SheetPart(i) +
             "\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    book += "<sheet name=\"" + SheetName(i) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    links += "<Relationship Id=\"rId" + n + "\" Type=\"";
    links += kRelationships;
    links += "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
  }
  types += "</Types>";
  book += "</sheets></workbook>";
  links += "<Relationship Id=\"rId" + std::to_string(sheets + 1) + "\" Type=\"";
  links += kRelationships;
  links += "/styles\" Target=\"styles.xml\"/></Relationships>";
  std::string root(kXmlDeclaration);
  root += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  root += "<Relationship Id=\"rId1\" Type=\"";
  root += kRelationships;
  root += "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  const std::pair<const char*, std::string_view> parts[] = {{"xl/workbook.xml", book},
                                                            {"xl/_rels/workbook.xml.rels", links},
                                                            {"xl/styles.xml", kStyles},
                                                            {"_rels/.rels", root},
                                                            {"[Content_Types].xml", types}};
  for (const auto& [name, text] : parts) {
    zip_.StartEntry(name);
    zip_.Write(text);
    zip_.EndEntry();
  }
}

void WorkbookWriter::Finish() {
  if (inSheet_) EndSheet();
  WriteParts();
  zip_.Finish();
  out_.Flush();
}

void WorkbookWriter::Close() {
  if (closed_) return;
  if (inRow_ && !failed_) {
    try {
      EndRow();
    } catch (const IoError&) {
    }
  }
  inRow_ = false;
  closed_ = true;
  std::optional<IoError> failure;
  if (!failed_ && Rows() > 0) {
    try {
      Finish();
    } catch (const IoError& e) {
      failure = e;
      failed_ = true;
    }
  }
  try {
    if (failed_ || Rows() == 0) Rescue();
  } catch (const IoError& e) {
    if (!failure) failure = e;
  }
  try {
    out_.Close();
  } catch (const IoError& e) {
    if (!failure) failure = e;
  }
  if (failure) throw *failure;
}

// Keeps what can be kept of a workbook whose writing failed: a file that opens, or none.
void WorkbookWriter::Rescue() {
  if (Rows() > 0 && FinishFromCheckpoint()) return;
  if (Rows() > 0 && FinishWithWholeSheets()) return;
  sheetRows_.clear();
  zip_.KeepWritten(0);
  out_.RemoveIfEmpty();
}

// The open sheet cut back to its newest point in the file, and ended there.
bool WorkbookWriter::FinishFromCheckpoint() {
  if (!inSheet_) return false;
  const std::optional<std::int64_t> rows = zip_.RollBack();
  if (!rows || *rows == 0) return false;
  sheetRows_.back() = *rows;
  try {
    Finish();
    return true;
  } catch (const IoError&) {
    inSheet_ = false;
    return false;
  }
}

// The sheets that reached the file whole, and nothing after them; when what names them does not
// fit either (the disk is as full as before), one sheet fewer, and so on.
bool WorkbookWriter::FinishWithWholeSheets() {
  inSheet_ = false;
  // Sheets come first in the file, before the parts that name them.
  std::size_t most = sheetRows_.size();
  while (most > 0) {
    const std::size_t kept = zip_.KeepWritten(most);
    sheetRows_.resize(std::min(kept, sheetRows_.size()));
    if (Rows() == 0) return false;
    try {
      Finish();
      return true;
    } catch (const IoError&) {
      most = kept - 1;
    }
  }
  return false;
}

}  // namespace lumvex
