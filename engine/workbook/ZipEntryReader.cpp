/*
 * Streams one zip entry to its caller, checking it against the directory's size and CRC on the
 * way. Read() caps each request at the bytes still due, gets them from ReadStored() or Inflate(),
 * adds them to the running CRC and calls Finish() once the full size is out. Inflate() and
 * Finish() draw compressed input through Refill(). An error that follows good bytes is parked in
 * failure_ and thrown by the next Read(). The archive and its entry are held by reference and must
 * outlive the reader.
 */
#include "engine/workbook/ZipEntryReader.h"

#include <algorithm>
#include <utility>

#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/WorkbookLimits.h"

namespace lumvex {

namespace {

constexpr std::size_t kInputBlock = 64 * 1024;
constexpr std::size_t kMaxOut = std::size_t{1} << 30;  // zlib counts in 32 bits

void CheckLimits(const ZipEntry& entry) {
  using namespace workbook_limits;
  const bool tooBig = entry.size > kMaxInflatedSize;
  // Dividing the size avoids the overflow that multiplying compressedSize could cause. Entries up
  // to kRatioFloor may be of any density.
  const bool tooDense = entry.size > kRatioFloor && entry.size / kMaxRatio > entry.compressedSize;
  if (tooBig || tooDense)
    throw WorkbookError::Damaged("a part inflates past the limits (a zip bomb?)",
                                 "部件解压后超出限制（疑为压缩炸弹）");
}

}  // namespace

ZipEntryReader::ZipEntryReader(const ZipArchive& archive, const ZipEntry& entry)
    : file_(archive.file()), entry_(entry), data_(archive.DataOffset(entry)) {
  CheckLimits(entry);
  if (entry.method == 0 && entry.compressedSize != entry.size)
    throw WorkbookError::Damaged("bad stored part", "未压缩部件的长度有误");
  if (entry.method != 8) return;
  // Negative window bits select raw deflate, without zlib's header and trailer, as zip stores it;
  // 15 stands for the 32 KiB window.
  if (inflateInit2(&zlib_, -15) != Z_OK)
    throw WorkbookError::Damaged("cannot start inflating", "无法解压");
  zlibOpen_ = true;
  // Refill() uses all but the last byte, so an entry of 100 compressed bytes gets a 101-byte
  // buffer and is read in one go.
  input_.resize(
      static_cast<std::size_t>(std::min<std::uint64_t>(kInputBlock, entry.compressedSize)) + 1);
}

ZipEntryReader::~ZipEntryReader() {
  if (zlibOpen_) inflateEnd(&zlib_);
}

std::size_t ZipEntryReader::Read(std::span<char> into) {
  // Comes before the finished_ test, because Finish() sets finished_ even when it fails. The error
  // is thrown once; later reads return 0.
  if (failure_) {
    finished_ = true;
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
  if (finished_ || into.empty()) return 0;
  const std::uint64_t left = entry_.size - produced_;
  if (left < into.size()) into = into.first(static_cast<std::size_t>(left));
  std::size_t count = 0;
  try {
    count = into.empty() ? 0 : entry_.method == 0 ? ReadStored(into) : Inflate(into);
  } catch (...) {
    // What inflated before the damage is handed out first: where the error comes then depends
    // on the entry alone, not on the sizes of the reads.
    count = entry_.method == 0 ? 0 : std::min<std::size_t>(into.size(), kMaxOut) - zlib_.avail_out;
    // zlib_.avail_out still tells what was written: with 1000 bytes asked for and 400 left, 600
    // good bytes are returned now and the error waits.
    if (count == 0) throw;
    failure_ = std::current_exception();
  }
  crc_ = static_cast<std::uint32_t>(
      crc32(crc_, reinterpret_cast<const Bytef*>(into.data()), static_cast<uInt>(count)));
  produced_ += count;
  if (!failure_ && produced_ == entry_.size) {  // a failure_ set here ends the entry too
    try {
      // Caught rather than passed on, so the last bytes still reach the caller. An entry of size 0
      // gets here on its first non-empty read.
      Finish();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  return count;
}

std::size_t ZipEntryReader::ReadStored(std::span<char> into) {
  const std::size_t got = file_.ReadAt(data_ + static_cast<std::int64_t>(produced_), into);
  if (got != into.size()) {
    const auto pastEnd =
        WorkbookError::Damaged("a part lies past the end of the file", "部件超出了文件末尾");
    if (got == 0) throw pastEnd;
    // Stored instead of thrown, since Read() counts a throw from a stored entry as 0 bytes and
    // `got` would be lost.
    failure_ = std::make_exception_ptr(pastEnd);  // after the bytes there are
  }
  return got;
}

// Call only when avail_in is 0: next_in goes back to the buffer's start, and unread input would be
// lost. An entry of 150,000 compressed bytes is read as 65,536, 65,536 and 18,928.
bool ZipEntryReader::Refill() {
  const std::uint64_t left = entry_.compressedSize - consumed_;
  if (left == 0) return false;
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, input_.size() - 1));
  const std::size_t got =
      file_.ReadAt(data_ + static_cast<std::int64_t>(consumed_), std::span(input_).first(want));
  if (got != want)
    throw WorkbookError::Damaged("a part lies past the end of the file", "部件超出了文件末尾");
  consumed_ += got;
  zlib_.next_in = reinterpret_cast<Bytef*>(input_.data());
  zlib_.avail_in = static_cast<uInt>(got);
  return true;
}

std::size_t ZipEntryReader::Inflate(std::span<char> into) {
  zlib_.next_out = reinterpret_cast<Bytef*>(into.data());
  zlib_.avail_out = static_cast<uInt>(std::min<std::size_t>(into.size(), kMaxOut));
  // Repeats until some output appears, since inflate() may take in a whole block and write
  // nothing. A return of 0 would look like the end of the entry.
  while (zlib_.avail_out == static_cast<uInt>(std::min<std::size_t>(into.size(), kMaxOut))) {
    if (zlib_.avail_in == 0 && !Refill())
      throw WorkbookError::Damaged("a part ends too soon", "部件提前结束");
    const int status = inflate(&zlib_, Z_NO_FLUSH);
    // With a size of 1000, 900 handed out and 40 of the last 100 bytes unfilled, the stream ended
    // at 960. If the buffer is just full, the next call or Finish() decides.
    if (status == Z_STREAM_END && zlib_.avail_out != 0 &&
        produced_ + (into.size() - zlib_.avail_out) != entry_.size)
      throw WorkbookError::Damaged("a part is shorter than its directory says",
                                   "部件比目录所记的短");
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
      throw WorkbookError::Damaged("corrupt compressed data", "压缩数据有误");
    // With input and room both at hand, no progress means it would loop forever; with the input
    // used up, the next pass refills.
    if (status == Z_BUF_ERROR && zlib_.avail_in != 0)
      throw WorkbookError::Damaged("corrupt compressed data", "压缩数据有误");
  }
  return into.size() - zlib_.avail_out;
}

void ZipEntryReader::Finish() {
  finished_ = true;
  if (entry_.method == 8) {
    // The directory's size is reached: the stream must end here, with no byte more.
    char extra;
    for (;;) {
      zlib_.next_out = reinterpret_cast<Bytef*>(&extra);
      zlib_.avail_out = 1;
      const int status = inflate(&zlib_, Z_NO_FLUSH);
      // Tested before Refill(), because the stream's end may already have been read along with the
      // last data, leaving no input to fetch. The one-byte buffer is there to catch surplus
      // output.
      if (status == Z_STREAM_END && zlib_.avail_out == 1) break;
      if (zlib_.avail_out == 0)
        throw WorkbookError::Damaged("a part is longer than its directory says",
                                     "部件比目录所记的长");
      if (status != Z_OK && status != Z_BUF_ERROR)
        throw WorkbookError::Damaged("corrupt compressed data", "压缩数据有误");
      if (zlib_.avail_in == 0 && !Refill())
        throw WorkbookError::Damaged("a part ends too soon", "部件提前结束");
    }
  }
  // Stored entries get this check alone. crc_ starts at 0, which is also the CRC-32 of no bytes.
  if (crc_ != entry_.crc)
    throw WorkbookError::Damaged("a part fails its CRC check", "部件的 CRC 校验不符");
}

}  // namespace lumvex
