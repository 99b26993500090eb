// A zip entry inflated on a thread of its own: the same bytes as inflating it in place, whatever
// the size of the reads; a damaged entry's error comes at the same place in its bytes; a reader
// that stops early ends the thread. And whole workbooks read so: the same records, or the same
// refusal, as read in place.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/workbook/InflateAhead.h"
#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/WorkbookReader.h"
#include "engine/workbook/ZipArchive.h"
#include "tests/engine/workbook/MemoryFile.h"
#include "tests/engine/workbook/TestZip.h"
#include "tests/engine/workbook/WorkbookData.h"

namespace lumvex {
namespace {

// Several blocks of bytes that do not repeat in any short period.
std::string Payload() {
  std::string bytes;
  std::uint32_t x = 7;
  while (bytes.size() < 5 * InflateAhead::kBlockSize + 123) {
    x = x * 1103515245 + 12345;
    bytes += "<c r=\"A" + std::to_string(x >> 12) + "\"><v>" + std::to_string(x % 977) + "</v></c>";
  }
  return bytes;
}

// The bytes read `piece` at a time, and the error's message when one ended the reading.
std::pair<std::string, std::string> ReadAll(ByteSource& source, std::size_t piece) {
  std::string all, chunk(piece, '\0');
  try {
    for (std::size_t got; (got = source.Read(chunk)) != 0;) all.append(chunk, 0, got);
  } catch (const WorkbookError& error) {
    return {all, error.what()};
  }
  return {all, ""};
}

TEST(InflateAheadTest, GivesTheEntrysBytesWhateverTheReads) {
  const std::string payload = Payload();
  MemoryFile file(test_zip::MakeZip({{"part.xml", payload}}));
  ZipArchive archive(file, file.size());
  for (const std::size_t piece :
       {std::size_t{1000}, InflateAhead::kBlockSize, std::size_t{1} << 21}) {
    InflateAhead ahead(archive, *archive.Find("part.xml"));
    EXPECT_EQ(ReadAll(ahead, piece), std::make_pair(payload, std::string())) << piece;
    EXPECT_EQ(ahead.CompressedRead(), archive.Find("part.xml")->compressedSize);
  }
}

TEST(InflateAheadTest, ThrowsADamagedEntrysErrorWhereReadingInPlaceDoes) {
  std::string zip = test_zip::MakeZip({{"part.xml", Payload()}});
  // The CRC in the central directory: its entry lies after the data.
  const std::size_t directory = zip.rfind("PK\x01\x02");
  ASSERT_NE(directory, std::string::npos);
  zip[directory + 16] = static_cast<char>(zip[directory + 16] ^ 1);
  MemoryFile file(zip);
  ZipArchive archive(file, file.size());
  ZipEntryReader inPlace(archive, *archive.Find("part.xml"));
  const auto expected = ReadAll(inPlace, 1000);
  InflateAhead ahead(archive, *archive.Find("part.xml"));  // the file read by one at a time
  EXPECT_EQ(expected.second, "damaged workbook: a part fails its CRC check");
  EXPECT_TRUE(ReadAll(ahead, InflateAhead::kBlockSize) == expected);  // (too long to print)
}

TEST(InflateAheadTest, StopsWhenItsReaderStopsEarly) {
  const std::string payload = Payload();
  MemoryFile file(test_zip::MakeZip({{"part.xml", payload}}));
  ZipArchive archive(file, file.size());
  for (int i = 0; i < 20; ++i) {
    InflateAhead ahead(archive, *archive.Find("part.xml"));
    std::string chunk(100, '\0');
    ASSERT_EQ(ahead.Read(chunk), chunk.size());
    EXPECT_EQ(chunk, payload.substr(0, 100));
  }  // each destructor stops its thread, the inflater waiting for room or inflating
}

// The records, or the refusal, of a workbook read to its end.
std::string ReadWorkbook(const std::string& path, bool inflateAhead) {
  MemoryFile file = MemoryFile::FromPath(path);
  std::string out;
  try {
    WorkbookReader reader(file, file.size(), inflateAhead);
    for (WorkbookRecord r; reader.Next(r);)
      out += std::string(r.sheet) + "!" + std::to_string(r.row) + ":" + std::string(r.text);
  } catch (const WorkbookError& error) {
    out += error.what();
  }
  return out;
}

TEST(InflateAheadTest, ReadsEveryFixtureAsReadingInPlaceDoes) {
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(WorkbookData(""))) {
    const std::string path = entry.path().string();
    if (!path.ends_with(".xlsx")) continue;
    EXPECT_EQ(ReadWorkbook(path, true), ReadWorkbook(path, false)) << path;
    ++read;
  }
  EXPECT_GT(read, 10);  // the fixtures were found
}

}  // namespace
}  // namespace lumvex
