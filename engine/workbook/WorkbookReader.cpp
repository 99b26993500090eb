#include "engine/workbook/WorkbookReader.h"

#include "engine/text/ProgramLanguage.h"
#include "engine/workbook/CompoundFile.h"
#include "engine/workbook/RecordText.h"
#include "engine/workbook/WorkbookError.h"

namespace lumvex {

namespace {

// A compound file is no .xlsx: a password-protected workbook, or an Excel 97-2003 one.
void RefuseCompoundFile(InputFile& file, std::int64_t size) {
  std::string head(CompoundFile::kSignature.size(), '\0');
  if (size < static_cast<std::int64_t>(head.size()) || file.ReadAt(0, head) != head.size() ||
      head != CompoundFile::kSignature)
    return;
  if (CompoundFile(file, size).HasEntry("EncryptedPackage")) throw WorkbookError::Encrypted();
  throw WorkbookError(
      "is an Excel 97-2003 workbook: save it as .xlsx or .csv in Excel to search it",
      "是 Excel 97-2003 工作簿，请在 Excel 中另存为 .xlsx 或 .csv 后再搜索");
}

template <typename Part>
Part ReadPart(const ZipArchive& archive, const std::string& name, bool inflateAhead = false) {
  const ZipEntry* entry = name.empty() ? nullptr : archive.Find(name);
  if (entry == nullptr) return Part();
  if (inflateAhead) {
    InflateAhead bytes(archive, *entry);
    return Part(bytes);
  }
  ZipEntryReader bytes(archive, *entry);
  return Part(bytes);
}

}  // namespace

WorkbookReader::WorkbookReader(InputFile& file, std::int64_t size, bool inflateAhead)
    : inflateAhead_(inflateAhead) {
  RefuseCompoundFile(file, size);
  archive_ = std::make_unique<ZipArchive>(file, size);
  index_ = std::make_unique<WorkbookIndex>(*archive_);
  // The one big part besides the sheets (as big as they are, in LibreOffice's workbooks).
  strings_ = ReadPart<SharedStrings>(*archive_, index_->sharedStringsPart(), inflateAhead_);
  styles_ = ReadPart<CellStyles>(*archive_, index_->stylesPart());
  if (!index_->sheets().empty()) OpenSheet();
}

WorkbookReader::~WorkbookReader() = default;

void WorkbookReader::OpenSheet() {
  rows_.reset();
  part_.reset();
  ahead_.reset();
  const ZipEntry& entry = *archive_->Find(index_->sheets()[sheet_].part);
  ByteSource* bytes = nullptr;
  if (inflateAhead_) {
    bytes = (ahead_ = std::make_unique<InflateAhead>(*archive_, entry)).get();
  } else {
    bytes = (part_ = std::make_unique<ZipEntryReader>(*archive_, entry)).get();
  }
  rows_ = std::make_unique<SheetReader>(*bytes, strings_, styles_, index_->date1904());
}

bool WorkbookReader::NextRow() {
  while (rows_ != nullptr) {
    // The sheet's end is its part's end, where the part's size and CRC have been checked.
    if (rows_->NextRow()) return true;
    sheetsRead_ += PartRead();
    if (++sheet_ == index_->sheets().size()) {
      rows_.reset();
      part_.reset();
      ahead_.reset();
      return false;
    }
    OpenSheet();
  }
  return false;
}

std::int64_t WorkbookReader::CompressedRead() const { return sheetsRead_ + PartRead(); }

std::int64_t WorkbookReader::PartRead() const {
  if (part_) return static_cast<std::int64_t>(part_->CompressedRead());
  if (ahead_) return static_cast<std::int64_t>(ahead_->CompressedRead());
  return 0;
}

bool WorkbookReader::Next(WorkbookRecord& record) {
  if (!NextRow()) return false;
  MakeRecordText(rows_->Cells(), text_);
  record = {index_->sheets()[sheet_].name, rows_->RowNumber(), text_};
  return true;
}

}  // namespace lumvex
