/*
 * Loads a zip's directory once, in the constructor, and then answers lookups from memory.
 * FindDirectory() scans for the end record and, where its fields are saturated, lets
 * ReadZip64Directory() replace them; ReadEntries() turns the central directory into entries_ and
 * flags_, two vectors kept in step by index. Find() hands out pointers into entries_, and
 * DataOffset() goes back to the file for such an entry's local header. The file is read through
 * ReadExactly(), which makes a short or out-of-range read a WorkbookError.
 */
#include "engine/workbook/ZipArchive.h"

#include <algorithm>

#include "engine/text/ProgramLanguage.h"
#include "engine/workbook/LittleEndian.h"
#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/WorkbookLimits.h"

namespace lumvex {

namespace {

using little_endian::U16;
using little_endian::U32;
using little_endian::U64;

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kEntrySize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

[[noreturn]] void Damaged(std::string_view english, std::string_view chinese) {
  throw WorkbookError::Damaged(english, chinese);
}

// Folds only A to Z, so the bytes of a non-ASCII name must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Replaces the 32-bit fields that read 0xFFFFFFFF by the zip64 extra field's values, which come
// in this order and only for the fields that overflowed.
void ApplyZip64Extra(std::string_view extra, ZipEntry& entry) {
  // Each record is a 2-byte id, a 2-byte length and that many bytes; a remainder of fewer than 4
  // bytes is ignored.
  while (extra.size() >= 4) {
    const std::uint16_t id = U16(extra.data());
    const std::size_t length = U16(extra.data() + 2);
    if (length > extra.size() - 4) Damaged("bad extra field", "扩展字段有误");
    std::string_view field = extra.substr(4, length);
    if (id == kZip64ExtraId) {
      for (std::uint64_t* value : {&entry.size, &entry.compressedSize, &entry.headerOffset}) {
        // A field that did not overflow has no value in the record, so nothing is consumed for it:
        // if only headerOffset reads 0xFFFFFFFF, the first 8 bytes are its value.
        if (*value != 0xFFFFFFFFu) continue;
        if (field.size() < 8) Damaged("bad zip64 field", "zip64 字段有误");
        *value = U64(field.data());
        field.remove_prefix(8);
      }
    }
    extra.remove_prefix(4 + length);
  }
}

}  // namespace

ZipArchive::ZipArchive(InputFile& file, std::int64_t fileSize) : file_(file), fileSize_(fileSize) {
  ReadEntries(FindDirectory());
}

std::string ZipArchive::ReadExactly(std::int64_t offset, std::size_t size) const {
  // The offset is tested first, so fileSize_ - offset cannot be negative when it is cast to
  // unsigned. A directory offset too large for int64_t arrives here negative and is refused.
  if (offset < 0 || offset > fileSize_ || size > static_cast<std::uint64_t>(fileSize_ - offset))
    Damaged("a part lies past the end of the file", "部件超出了文件末尾");
  std::string bytes(size, '\0');
  if (file_.ReadAt(offset, bytes) != size)
    Damaged("a part lies past the end of the file", "部件超出了文件末尾");
  return bytes;
}

ZipArchive::Directory ZipArchive::FindDirectory() const {
  // The record is 22 bytes plus a comment of at most 65,535, so it starts within the last 65,557
  // bytes. For a file shorter than 22 bytes the loop does not run and the throw below is reached.
  const std::int64_t tail = std::min<std::int64_t>(fileSize_, kEndSize + 0xFFFF);
  const std::string bytes = ReadExactly(fileSize_ - tail, static_cast<std::size_t>(tail));
  // Goes from back to front, so the signature nearest the end of the file wins.
  for (std::int64_t i = tail - static_cast<std::int64_t>(kEndSize); i >= 0; --i) {
    const char* p = bytes.data() + i;
    if (U32(p) != kEndSignature) continue;
    Directory directory{U16(p + 10), U32(p + 12), U32(p + 16)};
    const std::int64_t at = fileSize_ - tail + i;
    if (directory.entries == 0xFFFF || directory.size == 0xFFFFFFFFu ||
        directory.offset == 0xFFFFFFFFu)
      ReadZip64Directory(at, directory);
    return directory;
  }
  throw WorkbookError("not a workbook (no zip directory)", "不是 Excel 工作簿（找不到 zip 目录）");
}

void ZipArchive::ReadZip64Directory(std::int64_t endRecord, Directory& directory) const {
  // The locator stands directly before the end record; where there is no room for one, `directory`
  // keeps its 32-bit values.
  if (endRecord < static_cast<std::int64_t>(kLocatorSize)) return;
  const std::string locator = ReadExactly(endRecord - kLocatorSize, kLocatorSize);
  if (U32(locator.data()) != kZip64LocatorSignature) return;  // counts that merely read 0xFFFF
  const std::uint64_t at = U64(locator.data() + 8);
  if (at > static_cast<std::uint64_t>(fileSize_)) Damaged("bad zip64 record", "zip64 记录有误");
  const std::string end = ReadExactly(static_cast<std::int64_t>(at), kZip64EndSize);
  if (U32(end.data()) != kZip64EndSignature) Damaged("bad zip64 record", "zip64 记录有误");
  directory = {U64(end.data() + 32), U64(end.data() + 40), U64(end.data() + 48)};
}

void ZipArchive::ReadEntries(const Directory& directory) {
  // Must come before the read, because directory.size is what ReadExactly() allocates.
  if (directory.size > workbook_limits::kMaxCentralDirectory ||
      directory.entries > workbook_limits::kMaxEntries)
    Damaged("too many parts", "部件过多");
  const std::string bytes = ReadExactly(static_cast<std::int64_t>(directory.offset),
                                        static_cast<std::size_t>(directory.size));
  std::string_view rest = bytes;
  for (std::uint64_t n = 0; n < directory.entries; ++n) {
    if (rest.size() < kEntrySize || U32(rest.data()) != kEntrySignature)
      Damaged("bad zip directory", "zip 目录有误");
    const char* p = rest.data();
    const std::size_t nameLength = U16(p + 28), extraLength = U16(p + 30);
    // The record's stride: with a name of 10 bytes, an extra field of 20 and no comment, the next
    // record starts 46 + 10 + 20 = 76 bytes on.
    const std::size_t total = kEntrySize + nameLength + extraLength + U16(p + 32);
    if (total > rest.size()) Damaged("bad zip directory", "zip 目录有误");
    ZipEntry entry{std::string(rest.substr(kEntrySize, nameLength)),
                   U16(p + 10),
                   U32(p + 16),
                   U32(p + 20),
                   U32(p + 24),
                   U32(p + 42)};
    ApplyZip64Extra(rest.substr(kEntrySize + nameLength, extraLength), entry);
    // Pushed in step with entries_, since DataOffset() finds an entry's flags by its index.
    flags_.push_back(U16(p + 8));
    entries_.push_back(std::move(entry));
    rest.remove_prefix(total);
  }
}

// A linear scan in directory order: of entries with equal names the first is found. The pointer
// leads into entries_, so it must not outlive the archive.
const ZipEntry* ZipArchive::Find(std::string_view name) const {
  for (const ZipEntry& entry : entries_)
    if (SameName(entry.name, name)) return &entry;
  return nullptr;
}

std::int64_t ZipArchive::DataOffset(const ZipEntry& entry) const {
  // The index comes from the entry's address: `entry` must be the element Find() returned, not a
  // copy of it.
  const std::uint16_t flags = flags_[static_cast<std::size_t>(&entry - entries_.data())];
  if ((flags & 1) != 0) throw WorkbookError::Encrypted();
  if (entry.method != 0 && entry.method != 8)
    Damaged("a part is compressed in an unknown way", "部件的压缩方式未知");
  if (entry.headerOffset > static_cast<std::uint64_t>(fileSize_))
    Damaged("a part lies past the end of the file", "部件超出了文件末尾");
  const auto at = static_cast<std::int64_t>(entry.headerOffset);
  const std::string local = ReadExactly(at, kLocalSize);
  if (U32(local.data()) != kLocalSignature) Damaged("bad part header", "部件头有误");
  // The lengths come from the local header, whose extra field may differ from the central
  // directory's. With headerOffset 1000, a 10-byte name and no extra field, the data starts at
  // 1040.
  const std::uint64_t data =
      entry.headerOffset + kLocalSize + U16(local.data() + 26) + U16(local.data() + 28);
  // Testing `data` first keeps the subtraction from wrapping.
  if (data > static_cast<std::uint64_t>(fileSize_) ||
      entry.compressedSize > static_cast<std::uint64_t>(fileSize_) - data)
    Damaged("a part lies past the end of the file", "部件超出了文件末尾");
  return static_cast<std::int64_t>(data);
}

}  // namespace lumvex
