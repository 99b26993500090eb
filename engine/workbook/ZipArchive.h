#pragma once
// ZipArchive: the directory of a zip archive read through InputFile: the end-of-central-directory
// record (searched for in the archive's last 64 KiB), its zip64 form where the counts or offsets
// do not fit in 32 bits, and the central directory's entries. Sizes and CRCs are taken from the
// central directory, so entries written with a data descriptor (sizes after the data) read alike.
// Every offset is checked against the archive's size before it is used.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scan/InputFile.h"

namespace lumvex {

struct ZipEntry {
  std::string name;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t headerOffset = 0;  // of the local header
};

class ZipArchive {
 public:
  // Reads the directory. Throws WorkbookError when the archive is not a zip or is damaged.
  ZipArchive(InputFile& file, std::int64_t fileSize);

  // The entry of that name (part names compare without regard to ASCII letter case), or null.
  const ZipEntry* Find(std::string_view name) const;

  // Where an entry's data begins, read from its local header; checks that the data lies within
  // the archive and that the entry is neither encrypted nor compressed other than by deflate.
  std::int64_t DataOffset(const ZipEntry& entry) const;

  InputFile& file() const { return file_; }

 private:
  struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
  };
  Directory FindDirectory() const;
  void ReadZip64Directory(std::int64_t endRecord, Directory& directory) const;
  void ReadEntries(const Directory& directory);
  std::string ReadExactly(std::int64_t offset, std::size_t size) const;

  InputFile& file_;
  std::int64_t fileSize_;
  std::vector<ZipEntry> entries_;
  std::vector<std::uint16_t> flags_;  // general-purpose flags, by entry
};

}  // namespace lumvex
