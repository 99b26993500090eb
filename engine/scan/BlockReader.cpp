/*
 * Slides one buffer along a file: Start sets the bounds, Fill appends behind the carried bytes,
 * and Carry moves what the scanner left over to the front, so the calls alternate. Fill and
 * ReadExactly both read through ReadUpTo but treat a short result differently: Fill records it for
 * FailIfShrank, ReadExactly throws. ReadAhead changes none of this state.
 */
#include "engine/scan/BlockReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/scan/IoError.h"

namespace lumvex {

BlockReader::BlockReader(std::size_t capacity) : buffer_(capacity) {}

namespace {

[[noreturn]] void ThrowReadBeyondEnd() {
  throw IoError(kReadBeyondEndOfFile, "Read beyond end of file");
}

}  // namespace

void BlockReader::Start(InputFile& file, std::int64_t size, std::int64_t begin,
                        std::optional<ByteOrder> utf16) {
  file_ = &file;
  size_ = size;
  utf16_ = utf16;
  end_ = utf16 ? size + (size & 1) : size;
  next_ = begin;
  filled_ = 0;
  carried_ = 0;
  shrank_ = false;
}

void BlockReader::Fill(std::int64_t limit) {
  const std::size_t room = buffer_.size() - carried_;
  const std::int64_t left = std::min(limit, end_) - next_;
  // Nothing is read when the carried bytes fill the buffer or `limit` is not past next_; next_
  // then stays put and shrank_ is false.
  const auto want = static_cast<std::size_t>(std::clamp<std::int64_t>(left, 0, room));
  const std::size_t got = ReadUpTo(next_, std::span<char>(buffer_.data() + carried_, want));
  shrank_ = got < want;
  next_ += static_cast<std::int64_t>(got);
  filled_ = carried_ + got;
}

void BlockReader::Carry(std::size_t from) {
  carried_ = filled_ - from;
  // The two ranges may overlap, which memcpy does not allow.
  std::memmove(buffer_.data(), buffer_.data() + from, carried_);
  // Keeps Start() right: with next_ 1000, filled_ 100 and `from` 60, it goes from 900 to 960.
  filled_ = carried_;
}

void BlockReader::FailIfShrank() const {
  if (shrank_) ThrowReadBeyondEnd();
}

void BlockReader::ReadExactly(std::int64_t offset, std::span<char> into) const {
  if (ReadUpTo(offset, into) < into.size()) ThrowReadBeyondEnd();
}

std::size_t BlockReader::ReadUpTo(std::int64_t offset, std::span<char> into) const {
  const auto real = static_cast<std::size_t>(
      std::clamp<std::int64_t>(size_ - offset, 0, static_cast<std::int64_t>(into.size())));
  std::size_t done = 0;
  while (done < real) {
    const std::size_t got =
        file_->ReadAt(offset + static_cast<std::int64_t>(done), into.subspan(done, real - done));
    // The file holds fewer bytes than its size promised: it shrank while being scanned. A unit
    // cut by its new end is no unit.
    if (got == 0) return utf16_ ? done & ~std::size_t{1} : done;
    done += got;
  }
  if (real == into.size()) return real;
  // Only an odd last byte of UTF-16 text reads past the size: it and its padding are U+FFFD.
  if (!utf16_ || into.size() - real > 1) ThrowReadBeyondEnd();
  // For size 7, a read of 4 bytes at offset 4 gets 3 real ones; the replacement then overwrites
  // the last two, the odd byte included.
  const std::string replacement = Utf16::Encode(std::u16string(1, Utf16::kReplacement), *utf16_);
  std::memcpy(into.data() + into.size() - 2, replacement.data(), 2);
  return into.size();
}

std::size_t BlockReader::ReadAhead(std::int64_t offset, std::span<char> into) const {
  std::size_t done = 0;
  while (done < into.size() && offset + static_cast<std::int64_t>(done) < size_) {
    // One call may return fewer bytes than asked, so only 0 ends the loop early.
    const std::size_t got =
        file_->ReadAt(offset + static_cast<std::int64_t>(done), into.subspan(done));
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace lumvex
