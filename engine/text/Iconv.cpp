/*
 * Wraps one iconv descriptor, maps iconv's errno to a Status and trims the output to what was
 * really written. Convert and ConvertBytes grow their output until the input ends or stops them,
 * so their callers never see kFull; ConvertInto makes a single call and can return it. The
 * descriptor carries shift state from call to call, so the pieces of one text go in order, then a
 * flush, and an unrelated text needs a reset first.
 */
#include "engine/text/Iconv.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <stdexcept>
#include <type_traits>

namespace lumvex {

namespace {

// With the byte order named, iconv writes no byte order mark, and its output can be read directly
// as char16_t.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr std::size_t kChunkUnits = 1024;
constexpr std::size_t kChunkBytes = 4096;

}  // namespace

static_assert(std::is_same_v<iconv_t, void*>, "Iconv keeps the descriptor as void*");

Iconv::Iconv(const std::string& fromCharset) : cd_(iconv_open(kUtf16, fromCharset.c_str())) {
  // Throwing here skips the destructor, so iconv_close never gets the failed descriptor.
  if (cd_ == reinterpret_cast<iconv_t>(-1)) {
    throw std::invalid_argument("Unknown character set: " + fromCharset);
  }
}

Iconv::Iconv(FromUtf8, const std::string& toCharset) : cd_(iconv_open(toCharset.c_str(), "UTF-8")) {
  if (cd_ == reinterpret_cast<iconv_t>(-1)) {
    throw std::invalid_argument("Unknown character set: " + toCharset);
  }
}

Iconv::~Iconv() { iconv_close(cd_); }

Iconv::Status Iconv::Convert(std::string_view in, std::u16string& out, std::size_t& used) {
  used = 0;
  for (;;) {
    const std::size_t start = out.size();
    out.resize(start + kChunkUnits);
    std::size_t taken = 0;
    std::size_t written = 0;
    const Status status = ConvertInto(
        in.substr(used), std::span<char16_t>(out.data() + start, kChunkUnits), taken, written);
    out.resize(start + written);
    used += taken;
    // With 1500 ASCII bytes from a single-byte set, the first pass fills 1024 units and returns
    // kFull; the second adds 476.
    if (status != Status::kFull) return status;
  }
}

Iconv::Status Iconv::ConvertInto(std::string_view in, std::span<char16_t> out, std::size_t& used,
                                 std::size_t& written) {
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outPtr = reinterpret_cast<char*>(out.data());
  std::size_t outLeft = out.size_bytes();
  const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
  // Saved at once, before another call can change errno.
  const int error = errno;
  used = in.size() - inLeft;
  // iconv counts bytes: 4 units of room with 6 bytes left means 1 written.
  written = out.size() - outLeft / sizeof(char16_t);
  if (rc != static_cast<std::size_t>(-1)) return Status::kDone;
  if (error == E2BIG) return Status::kFull;
  return error == EINVAL ? Status::kIncomplete : Status::kInvalid;
}

Iconv::Status Iconv::ConvertBytes(std::string_view in, std::string& out, std::size_t& used) {
  used = 0;
  for (;;) {
    const std::size_t start = out.size();
    out.resize(start + kChunkBytes);
    char* inPtr = const_cast<char*>(in.data() + used);
    std::size_t inLeft = in.size() - used;
    char* outPtr = out.data() + start;
    std::size_t outLeft = kChunkBytes;
    const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    out.resize(start + kChunkBytes - outLeft);
    // Assigned, not added as in Convert, because inLeft already counts to the end of the whole
    // input.
    used = in.size() - inLeft;
    if (rc != static_cast<std::size_t>(-1)) return Status::kDone;
    if (error == E2BIG) continue;
    return error == EINVAL ? Status::kIncomplete : Status::kInvalid;
  }
}

void Iconv::FlushBytes(std::string& out) {
  char bytes[64];
  char* outPtr = bytes;
  std::size_t outLeft = sizeof bytes;
  iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
  out.append(bytes, sizeof bytes - outLeft);
}

void Iconv::Flush(std::u16string& out) {
  char16_t units[64];
  char* outPtr = reinterpret_cast<char*>(units);
  std::size_t outLeft = sizeof units;
  // Null input with an output buffer makes iconv write out its pending state.
  iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
  out.append(units, (sizeof units - outLeft) / sizeof(char16_t));
}

void Iconv::Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

}  // namespace lumvex
