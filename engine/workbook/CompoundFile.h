#pragma once
// CompoundFile: what the reader needs of an OLE compound file (D0 CF 11 E0 A1 B1 1A E1): whether
// its directory holds a stream of a given name. An Office workbook saved with a password is such
// a file, its package encrypted in the stream "EncryptedPackage"; an Excel 97-2003 workbook is
// one too, without that stream. Every sector is checked against the file's size and every chain
// is walked a bounded number of steps, so a damaged file cannot send the walk in circles.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scan/InputFile.h"

namespace lumvex {

class CompoundFile {
 public:
  static constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

  // Reads the header. Throws WorkbookError when it is not a compound file's.
  CompoundFile(InputFile& file, std::int64_t size);

  // Whether the directory has an entry of that (ASCII) name.
  bool HasEntry(std::string_view name);

 private:
  std::string ReadSector(std::uint32_t sector);
  std::uint32_t NextSector(std::uint32_t sector);
  // The sector that holds the allocation table's `index`th sector.
  std::uint32_t TableSector(std::uint32_t index);

  InputFile& file_;
  std::int64_t size_;
  std::string header_;
  std::uint32_t sectorSize_ = 512;
  std::uint64_t sectorCount_ = 0;  // sectors the file can hold
};

}  // namespace lumvex
