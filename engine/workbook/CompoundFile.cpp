/*
 * Searches the directory of a compound file for a name, reading one sector at a time and keeping
 * only the header in memory. HasEntry follows the directory's chain; NextSector finds each
 * following sector in the allocation table, whose own sectors TableSector locates. These reads all
 * go through ReadSector, which checks the range, and an inconsistency ends in the exception
 * Damaged throws.
 */
#include "engine/workbook/CompoundFile.h"

#include "engine/workbook/LittleEndian.h"
#include "engine/workbook/WorkbookError.h"

namespace lumvex {

namespace {

using little_endian::U16;
using little_endian::U32;

constexpr std::size_t kHeaderSize = 512;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kHeaderTableEntries = 109;
constexpr std::size_t kEntrySize = 128;

[[noreturn]] void Damaged() { throw WorkbookError::Damaged("bad compound file", "复合文档有误"); }

}  // namespace

CompoundFile::CompoundFile(InputFile& file, std::int64_t size)
    : file_(file), size_(size), header_(kHeaderSize, '\0') {
  if (size < static_cast<std::int64_t>(kHeaderSize) || file.ReadAt(0, header_) != kHeaderSize ||
      !header_.starts_with(kSignature))
    Damaged();
  const std::uint16_t shift = U16(header_.data() + 0x1E);
  // Sectors are 512 or 4096 bytes; the other arithmetic relies on this size.
  if (shift != 9 && shift != 12) Damaged();
  sectorSize_ = 1u << shift;
  sectorCount_ = static_cast<std::uint64_t>(size_) / sectorSize_;
}

std::string CompoundFile::ReadSector(std::uint32_t sector) {
  // Sector n lies after the header, which takes one sector's room.
  if (sector >= sectorCount_) Damaged();
  std::string bytes(sectorSize_, '\0');
  const auto at = static_cast<std::int64_t>(sector + 1) * sectorSize_;
  // The sector count includes the header's room, so a number one too high passes the first check
  // and is stopped here by the short read.
  if (file_.ReadAt(at, bytes) != sectorSize_) Damaged();
  return bytes;
}

std::uint32_t CompoundFile::TableSector(std::uint32_t index) {
  if (index < kHeaderTableEntries) return U32(header_.data() + 0x4C + 4 * index);
  // The rest of the list lives in a chain of sectors, each ending with the next one's number.
  const std::uint32_t perSector = sectorSize_ / 4 - 1;
  index -= kHeaderTableEntries;
  std::uint32_t sector = U32(header_.data() + 0x44);
  // With 512-byte sectors each list sector holds 127 numbers and a link. Index 300 becomes 191
  // after the header's 109, so one link is followed and entry 64 is read.
  for (std::uint64_t step = 0; index >= perSector; ++step) {
    if (step > sectorCount_) Damaged();
    sector = U32(ReadSector(sector).data() + 4 * perSector);
    index -= perSector;
  }
  return U32(ReadSector(sector).data() + 4 * index);
}

std::uint32_t CompoundFile::NextSector(std::uint32_t sector) {
  const std::uint32_t perSector = sectorSize_ / 4;
  // With 512-byte sectors, sector 300 has its link in table sector 2 (300 / 128), at entry 44.
  const std::string table = ReadSector(TableSector(sector / perSector));
  return U32(table.data() + 4 * (sector % perSector));
}

bool CompoundFile::HasEntry(std::string_view name) {
  std::uint32_t sector = U32(header_.data() + 0x30);
  for (std::uint64_t step = 0; sector != kEndOfChain; ++step) {
    // A chain longer than the number of sectors must have visited one twice.
    if (step > sectorCount_) Damaged();
    const std::string entries = ReadSector(sector);
    for (std::size_t at = 0; at + kEntrySize <= entries.size(); at += kEntrySize) {
      const char* entry = entries.data() + at;
      // The name: UTF-16LE with its terminating zero, its length in bytes at 0x40.
      if (U16(entry + 0x40) != 2 * (name.size() + 1)) continue;
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i)
        same = U16(entry + 2 * i) == static_cast<unsigned char>(name[i]);
      if (same) return true;
    }
    sector = NextSector(sector);
  }
  return false;
}

}  // namespace lumvex
