/*
 * Streams deflated entries into a zip in one forward pass, without going back to fill in sizes.
 * StartEntry() writes a local header, Write() gathers bytes in pending_, Compress() deflates them
 * into the output, and EndEntry() appends CRC and sizes and records the entry in entries_, from
 * which Finish() builds the central directory. Positions come from out_.Size(), but RollBack() and
 * KeepWritten() go by out_.Written(), being meant for use after a failed write. Either one brings
 * file, buffer and deflater back in step, and must come before more writing.
 */
#include "engine/workbook_out/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace lumvex {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kDataDescriptor = 0x08074b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kEnd = 0x06054b50;
// Bit 3: sizes and CRC in a data descriptor after the data; bit 11: the name is UTF-8.
constexpr std::uint16_t kFlags = 0x0808;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kVersion = 20;       // 2.0: deflate
constexpr std::uint16_t kZip64Version = 45;  // 4.5: zip64 records
// 1980-01-01 00:00, the earliest time a zip can hold: the result's own time is in its name.
constexpr std::uint16_t kDosTime = 0;
// The day fills the low five bits, the month starts at bit 5, and the years since 1980 above them
// are 0: 32 + 1 is January 1.
constexpr std::uint16_t kDosDate = (1 << 5) | 1;
constexpr std::int64_t k32BitMost = 0xFFFFFFFFLL;

// Low byte first, whatever the machine's own order: through Put32, kLocalHeader goes out as 50 4B
// 03 04.
void Put16(std::string& to, std::uint32_t value) {
  to.push_back(static_cast<char>(value & 0xFF));
  to.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& to, std::uint32_t value) {
  Put16(to, value & 0xFFFF);
  Put16(to, value >> 16);
}

void Put64(std::string& to, std::uint64_t value) {
  Put32(to, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  Put32(to, static_cast<std::uint32_t>(value >> 32));
}

// Caps at 0xFFFFFFFF, which sends a reader to the zip64 value: an offset of 5 GiB is written as
// 0xFFFFFFFF.
std::uint32_t Narrow(std::int64_t value) {
  return static_cast<std::uint32_t>(std::min(value, k32BitMost));
}

}  // namespace

// zlib's raw deflate stream (no zlib header: a zip entry holds bare deflate data), ended on every
// way out.
class ZipWriter::Deflater {
 public:
  explicit Deflater(int level) {
    if (deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::bad_alloc();
    }
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  z_stream& Stream() { return stream_; }
  void Reset() { deflateReset(&stream_); }

 private:
  // Zeroed, so zalloc and zfree are null and zlib uses its own allocator.
  z_stream stream_{};
};

ZipWriter::ZipWriter(OutputFile& out, int level)
    : out_(out),
      deflater_(std::make_unique<Deflater>(level)),
      pending_(kBufferSize),
      compressed_(kBufferSize),
      base_(out.Size()) {}

// Defined here, where Deflater is a complete type, as its unique_ptr needs to delete it.
ZipWriter::~ZipWriter() = default;

std::int64_t ZipWriter::EntrySize() const {
  // Counts bytes still waiting in pending_: after 70,000 bytes, 65,536 have gone to deflate and
  // 4,464 wait.
  return open_ ? open_->size + static_cast<std::int64_t>(used_) : 0;
}

void ZipWriter::WriteOut(std::string_view bytes) { out_.Write(bytes); }

void ZipWriter::StartEntry(std::string name) {
  if (open_) EndEntry();
  Entry entry;
  entry.name = std::move(name);
  entry.headerAt = out_.Size();
  std::string header;
  Put32(header, kLocalHeader);
  Put16(header, kVersion);
  Put16(header, kFlags);
  Put16(header, kDeflated);
  Put16(header, kDosTime);
  Put16(header, kDosDate);
  Put32(header, 0);  // CRC and sizes: in the data descriptor
  Put32(header, 0);
  Put32(header, 0);
  Put16(header, static_cast<std::uint32_t>(entry.name.size()));
  Put16(header, 0);
  header += entry.name;
  open_ = std::move(entry);
  used_ = 0;
  marks_.clear();
  deflater_->Reset();
  WriteOut(header);
  // Taken after the header, so that EndEntry() measures the compressed data alone.
  dataAt_ = out_.Size();
}

void ZipWriter::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // A full buffer is compressed when more bytes come, so exactly 65,536 bytes stay pending until
    // the next call.
    if (used_ == pending_.size()) Compress(Z_NO_FLUSH);
    const std::size_t take = std::min(pending_.size() - used_, bytes.size());
    std::memcpy(pending_.data() + used_, bytes.data(), take);
    used_ += take;
    bytes.remove_prefix(take);
  }
}

// Gives deflate what is pending, writing out all it makes; with Z_SYNC_FLUSH or Z_FINISH until
// it has nothing more to give.
void ZipWriter::Compress(int flush) {
  z_stream& stream = deflater_->Stream();
  open_->crc = static_cast<std::uint32_t>(
      crc32(open_->crc, reinterpret_cast<const Bytef*>(pending_.data()), static_cast<uInt>(used_)));
  open_->size += static_cast<std::int64_t>(used_);
  stream.next_in = reinterpret_cast<Bytef*>(pending_.data());
  stream.avail_in = static_cast<uInt>(used_);
  used_ = 0;
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(compressed_.data());
    stream.avail_out = static_cast<uInt>(compressed_.size());
    const int result = deflate(&stream, flush);
    const std::size_t made = compressed_.size() - stream.avail_out;
    if (made > 0) WriteOut(std::string_view(compressed_.data(), made));
    if (result == Z_STREAM_END) return;
    // Z_BUF_ERROR means no progress was possible, as when the last round exactly filled
    // compressed_; it is no failure.
    if (result != Z_OK && result != Z_BUF_ERROR) throw std::logic_error("deflate failed");
    // Room left in the output means deflate holds nothing more for this flush; Z_FINISH must go on
    // to Z_STREAM_END.
    if (stream.avail_in == 0 && stream.avail_out != 0 && flush != Z_FINISH) return;
  }
}

void ZipWriter::Checkpoint(std::int64_t tag) {
  // The sync flush brings out all input so far and ends on a byte boundary, so the file can be cut
  // here and the stream continued.
  Compress(Z_SYNC_FLUSH);
  marks_.push_back({out_.Size(), open_->crc, open_->size, tag});
  // Keeps the newest mark already written and those after it: with marks at 100, 200 and 300 and
  // 250 bytes written, 100 goes.
  const std::int64_t written = out_.Written();
  while (marks_.size() > 1 && marks_[1].fileSize <= written) marks_.pop_front();
}

void ZipWriter::EndEntry() {
  Compress(Z_FINISH);
  Entry entry = std::move(*open_);
  open_.reset();
  marks_.clear();
  entry.compressed = out_.Size() - dataAt_;
  if (entry.compressed > kLargestEntry || entry.size > kLargestEntry) {
    throw std::length_error("zip entry too large: " + entry.name);
  }
  std::string descriptor;
  Put32(descriptor, kDataDescriptor);
  Put32(descriptor, entry.crc);
  Put32(descriptor, static_cast<std::uint32_t>(entry.compressed));
  Put32(descriptor, static_cast<std::uint32_t>(entry.size));
  // Set before the descriptor is written: if that write fails, endAt lies past out_.Written() and
  // KeepWritten() drops the entry.
  entry.endAt = out_.Size() + static_cast<std::int64_t>(descriptor.size());
  entries_.push_back(std::move(entry));
  WriteOut(descriptor);
}

std::optional<std::int64_t> ZipWriter::RollBack() {
  if (!open_) return std::nullopt;
  // Marks past what was written are useless: with marks at 200 and 300 and 250 written, the file
  // is cut to 200.
  const std::int64_t written = out_.Written();
  while (!marks_.empty() && marks_.back().fileSize > written) marks_.pop_back();
  if (marks_.empty()) return std::nullopt;
  const Mark mark = marks_.back();
  out_.CutBack(mark.fileSize);
  open_->crc = mark.crc;
  open_->size = mark.size;
  used_ = 0;
  // Forgets the earlier text, so new blocks refer to nothing that was cut away; they simply
  // continue the raw stream before them.
  deflater_->Reset();
  return mark.tag;
}

std::size_t ZipWriter::KeepWritten(std::size_t most) {
  open_.reset();
  marks_.clear();
  used_ = 0;
  deflater_->Reset();
  const std::int64_t written = out_.Written();
  // With entries ending at 1000, 2000 and 3000 and 2500 bytes written, two are kept and the file
  // is cut to 2000.
  std::size_t kept = 0;
  while (kept < std::min(most, entries_.size()) && entries_[kept].endAt <= written) ++kept;
  // Whatever follows the last entry kept goes: later entries, an open one, a central directory.
  const std::int64_t end = kept == 0 ? base_ : entries_[kept - 1].endAt;
  entries_.resize(kept);
  out_.CutBack(end);
  return kept;
}

void ZipWriter::Finish() {
  if (open_) EndEntry();
  WriteCentralDirectory();
}

void ZipWriter::WriteCentralDirectory() {
  const std::int64_t start = out_.Size();
  std::string directory;
  // 0xFFFF entries already need zip64, since that value in the end record is itself the marker.
  bool zip64 = start > k32BitMost || entries_.size() >= 0xFFFF;
  for (const Entry& entry : entries_) {
    // Just the offset can outgrow 32 bits; EndEntry() throws on sizes above kLargestEntry.
    const bool far = entry.headerAt > k32BitMost;
    zip64 = zip64 || far;
    Put32(directory, kCentralHeader);
    Put16(directory, far ? kZip64Version : kVersion);
    Put16(directory, far ? kZip64Version : kVersion);
    Put16(directory, kFlags);
    Put16(directory, kDeflated);
    Put16(directory, kDosTime);
    Put16(directory, kDosDate);
    Put32(directory, entry.crc);
    Put32(directory, static_cast<std::uint32_t>(entry.compressed));
    Put32(directory, static_cast<std::uint32_t>(entry.size));
    Put16(directory, static_cast<std::uint32_t>(entry.name.size()));
    // 12 bytes: a 2-byte id, a 2-byte length and the 8-byte offset.
    Put16(directory, far ? 12 : 0);  // the zip64 field that holds the offset
    Put16(directory, 0);             // comment
    Put16(directory, 0);             // disk
    Put16(directory, 0);             // internal attributes
    Put32(directory, 0);             // external attributes
    Put32(directory, Narrow(entry.headerAt));
    directory += entry.name;
    if (far) {
      Put16(directory, 0x0001);
      Put16(directory, 8);
      Put64(directory, static_cast<std::uint64_t>(entry.headerAt));
    }
  }
  const std::int64_t size = static_cast<std::int64_t>(directory.size());
  const std::int64_t endAt = start + size;
  const std::uint64_t count = entries_.size();
  if (zip64) {
    Put32(directory, kZip64End);
    // Two versions of 2 bytes, two disk numbers of 4, and four 8-byte values: 4 + 8 + 32 = 44.
    Put64(directory, 44);  // the record's size after this field
    Put16(directory, kZip64Version);
    Put16(directory, kZip64Version);
    Put32(directory, 0);
    Put32(directory, 0);
    Put64(directory, count);
    Put64(directory, count);
    Put64(directory, static_cast<std::uint64_t>(size));
    Put64(directory, static_cast<std::uint64_t>(start));
    Put32(directory, kZip64Locator);
    Put32(directory, 0);
    // The zip64 end record starts right behind the directory's entries, at start + size.
    Put64(directory, static_cast<std::uint64_t>(endAt));
    Put32(directory, 1);
  }
  Put32(directory, kEnd);
  Put16(directory, 0);
  Put16(directory, 0);
  // Capped like the offsets: 70,000 entries are written as 0xFFFF, with the true count in the
  // zip64 record.
  Put16(directory, static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 0xFFFF)));
  Put16(directory, static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 0xFFFF)));
  Put32(directory, Narrow(size));
  Put32(directory, Narrow(start));
  Put16(directory, 0);
  WriteOut(directory);
}

}  // namespace lumvex
