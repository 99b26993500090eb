#include "engine/text/LegacyEncoder.h"

#include "engine/text/CodePageImpl.h"

namespace lumvex {

namespace {

using Impl = CodePage::Impl;

constexpr char kUnstorable = '?';

// A unit stored both as one byte and as a pair, or as several pairs (CP936 keeps the euro sign at
// 80 and at A2 E3), is written in the first form found: the single byte, else the lowest pair,
// the form the system's own conversion gives.
std::vector<std::uint32_t> EncodingTable(const Impl& impl) {
  std::vector<std::uint32_t> bytesOf(65536, 0);
  const auto add = [&](char16_t unit, std::uint32_t form) {
    if (unit != Impl::kNone && bytesOf[unit] == 0) bytesOf[unit] = form;
  };
  for (std::uint32_t b = 0; b < 256; ++b) {
    if (!impl.lead[b]) add(impl.single[b], 1u << 16 | b);
  }
  for (std::uint32_t b = 0; b < 256; ++b) {
    if (!impl.lead[b]) continue;
    for (std::uint32_t trail = 0; trail < 256; ++trail)
      add(impl.pairs[b << 8 | trail], 2u << 16 | b << 8 | trail);
  }
  return bytesOf;
}

// The length of the UTF-8 character `lead` begins: 1 to 4, or 0 for a byte no character starts
// with (a continuation byte, C0, C1, F5 to FF).
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF5 ? 4 : 0;
}

// The code point of the valid sequence of `length` bytes at `in`, or none (U+110000) when the
// sequence is invalid: a bad continuation byte, an overlong form or a surrogate.
char32_t DecodeSequence(const unsigned char* in, std::size_t length) {
  constexpr char32_t kInvalid = 0x110000;
  char32_t cp = length == 1 ? in[0] : in[0] & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((in[i] & 0xC0) != 0x80) return kInvalid;
    cp = cp << 6 | (in[i] & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  return cp;
}

// Whether the `left` bytes at `in`, fewer than the `length` their first byte announces, can be a
// character cut off by the end of the text: every byte after the first continues it.
bool CutOff(const unsigned char* in, std::size_t left, std::size_t length) {
  if (left >= length) return false;
  for (std::size_t i = 1; i < left; ++i) {
    if ((in[i] & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

LegacyEncoder::LegacyEncoder(const CodePage& page) {
  const Impl& impl = page.impl();
  if (impl.tabled) {
    bytesOf_ = EncodingTable(impl);
  } else {
    iconv_ = std::make_unique<Iconv>(Iconv::FromUtf8{}, impl.name);
  }
}

LegacyEncoder::~LegacyEncoder() = default;

std::size_t LegacyEncoder::EncodeSome(std::string_view text, bool final, std::string& out,
                                      std::size_t& replaced) {
  return iconv_ ? EncodeWithIconv(text, final, out, replaced)
                : EncodeTabled(text, final, out, replaced);
}

void LegacyEncoder::Reset() {
  if (iconv_) iconv_->Reset();
}

std::size_t LegacyEncoder::EncodeTabled(std::string_view text, bool final, std::string& out,
                                        std::size_t& replaced) const {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const std::size_t start = out.size();
  out.resize(start + 2 * size);  // no character takes more bytes than its UTF-8 form, doubled
  char* to = out.data() + start;
  std::size_t i = 0;
  while (i < size) {
    const std::size_t length = SequenceLength(in[i]);
    if (length > 1 && CutOff(in + i, size - i, length)) {
      if (!final) break;
      // The text ends inside a character: one '?' for what there is of it.
      *to++ = kUnstorable;
      ++replaced;
      i = size;
      break;
    }
    const char32_t cp = length == 0 ? 0x110000 : DecodeSequence(in + i, length);
    const std::uint32_t form = cp < 0x10000 ? bytesOf_[cp] : 0;
    if (form == 0) {
      *to++ = kUnstorable;
      ++replaced;
      // A valid character is replaced whole, a byte that begins none on its own.
      i += cp <= 0x10FFFF ? length : 1;
      continue;
    }
    if (form >> 16 == 2) *to++ = static_cast<char>(form >> 8 & 0xFF);
    *to++ = static_cast<char>(form & 0xFF);
    i += length;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return i;
}

std::size_t LegacyEncoder::EncodeWithIconv(std::string_view text, bool final, std::string& out,
                                           std::size_t& replaced) {
  std::size_t done = 0;
  while (done < text.size()) {
    std::size_t used = 0;
    const Iconv::Status status = iconv_->ConvertBytes(text.substr(done), out, used);
    done += used;
    if (status == Iconv::Status::kDone) break;
    if (status == Iconv::Status::kIncomplete && !final) return done;
    // A character the code page cannot hold, bytes that are no character, or the end of the text
    // inside a character: one '?' for it.
    out += kUnstorable;
    ++replaced;
    if (status == Iconv::Status::kIncomplete) {
      done = text.size();
      break;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(text.data() + done);
    const std::size_t length = SequenceLength(in[0]);
    const bool whole =
        length > 0 && done + length <= text.size() && DecodeSequence(in, length) <= 0x10FFFF;
    done += whole ? length : 1;
  }
  if (final) iconv_->FlushBytes(out);
  return done;
}

}  // namespace lumvex
