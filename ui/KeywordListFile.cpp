/*
 * Reads a keyword file whole into memory and passes its bytes on to be split into keywords, with
 * the bare file name and a tab as separator. The size limit is checked before opening and again
 * after each block.
 */
#include "ui/KeywordListFile.h"

#include <memory>
#include <span>
#include <stdexcept>

#include "engine/text/KeywordFileText.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

constexpr std::size_t kReadSize = 1 << 20;

std::string NameOf(const std::string& path) {
  // Either slash ends a folder: "lists/old\c.csv" gives "c.csv".
  const std::size_t slash = path.find_last_of("/\\");
  return Utf8::Displayable(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::runtime_error TooBig(const std::string& path) { return KeywordFileSize::TooBig(NameOf(path)); }

std::string ReadWhole(Platform& platform, const std::string& path) {
  if (platform.FileSize(path) > KeywordListFile::kMostBytes) throw TooBig(path);
  const std::unique_ptr<InputFile> input = platform.OpenForReading(path);
  std::string bytes;
  // The size the directory shows may be none (a pipe) or out of date: read to the end.
  while (true) {
    const std::size_t had = bytes.size();
    // Grown by a block, then cut back to what arrived, so the size is also the next offset: 1.5
    // MiB in full reads takes offsets 0, 1 MiB and 1.5 MiB, where 0 bytes end it.
    bytes.resize(had + kReadSize);
    const std::size_t got = input->ReadAt(static_cast<std::int64_t>(had),
                                          std::span<char>(bytes.data() + had, kReadSize));
    bytes.resize(had + got);
    if (got == 0) return bytes;
    if (static_cast<std::int64_t>(bytes.size()) > KeywordListFile::kMostBytes) throw TooBig(path);
  }
}

}  // namespace

KeywordListText KeywordListFile::Read(Platform& platform, const std::string& path,
                                      const CodePage& legacy, ListHeader header) {
  return KeywordListText::Read(NameOf(path), ReadWhole(platform, path), legacy, header, u'\t');
}

}  // namespace lumvex
