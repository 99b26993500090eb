#include "engine/text/CodePage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/text/CodePageImpl.h"
#include "engine/text/Iconv.h"
#include "engine/text/SequenceDecoder.h"
#include "engine/text/UnsuitableCodePage.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

using Impl = CodePage::Impl;

using Probe = SequenceDecoder::Result;

// How iconv decodes `bytes` on their own, from the initial state.
Probe ProbeSequence(Iconv& iconv, std::string_view bytes, char16_t& unit) {
  iconv.Reset();
  // Room for more than one unit, so that a sequence giving several is told from one giving one.
  std::array<char16_t, 4> out;
  std::size_t used = 0;
  std::size_t written = 0;
  const Iconv::Status status = iconv.ConvertInto(bytes, out, used, written);
  if (status == Iconv::Status::kIncomplete) return Probe::kIncomplete;
  // glibc's UHC reports A2 E8 as invalid after taking both bytes; no output means no character.
  if (status == Iconv::Status::kInvalid) {
    return written == 0 ? Probe::kInvalid : Probe::kUntabulable;
  }
  std::u16string held;
  iconv.Flush(held);
  // A converter that holds characters back (composing ones) or yields several units for one
  // sequence cannot be a table.
  if (status == Iconv::Status::kFull || !held.empty() || written != 1) return Probe::kUntabulable;
  unit = out[0];
  return Probe::kUnit;
}

// Decodes the 256 pairs of one lead byte one by one; `decode(bytes, unit)` answers a Probe.
template <typename Decode>
bool ProbeLeadRow(const Decode& decode, Impl& impl, int leadByte) {
  for (int trail = 0; trail < 256; ++trail) {
    const char bytes[2] = {static_cast<char>(leadByte), static_cast<char>(trail)};
    char16_t unit = Impl::kNone;
    const Probe probe = decode(std::string_view(bytes, 2), unit);
    if (probe == Probe::kIncomplete || probe == Probe::kUntabulable) return false;
    impl.pairs[static_cast<std::size_t>(leadByte << 8 | trail)] =
        probe == Probe::kUnit ? unit : Impl::kNone;
  }
  return true;
}

// Decodes the 256 pairs of one lead byte as one text, resuming after each invalid pair, which
// costs two iconv conversions per invalid pair instead of one per pair. Where the text does not
// split into pairs of one character each, every pair is probed on its own.
bool FillLeadRow(Iconv& iconv, Impl& impl, int leadByte) {
  std::array<char, 512> text;
  for (std::size_t trail = 0; trail < 256; ++trail) {
    text[2 * trail] = static_cast<char>(leadByte);
    text[2 * trail + 1] = static_cast<char>(trail);
  }
  const auto decode = [&iconv](std::string_view bytes, char16_t& unit) {
    return ProbeSequence(iconv, bytes, unit);
  };
  // One unit per pair at most; a converter that needs more gets kFull and is probed pair by pair.
  std::array<char16_t, 256> out;
  std::u16string held;
  std::size_t trail = 0;
  while (trail < 256) {
    iconv.Reset();
    std::size_t used = 0;
    std::size_t written = 0;
    const Iconv::Status status = iconv.ConvertInto(
        std::string_view(text.data() + 2 * trail, text.size() - 2 * trail), out, used, written);
    if (used != 0) iconv.Flush(held);
    if (used % 2 != 0 || written != used / 2 || !held.empty() ||
        status == Iconv::Status::kIncomplete || status == Iconv::Status::kFull) {
      return ProbeLeadRow(decode, impl, leadByte);
    }
    std::copy_n(out.begin(), written, impl.pairs.begin() + (leadByte << 8 | trail));
    trail += written;
    if (status != Iconv::Status::kInvalid) continue;
    // In the text a pair is followed by the next pair's lead byte, so a pair that only begins a
    // longer character (EUC-JP's 8F A1, two of three bytes) stops iconv as an invalid sequence,
    // not as an incomplete one: only the pair on its own tells.
    char16_t unit = Impl::kNone;
    if (decode(std::string_view(text.data() + 2 * trail, 2), unit) != Probe::kInvalid) {
      return ProbeLeadRow(decode, impl, leadByte);
    }
    ++trail;  // an invalid pair stays kNone
  }
  return true;
}

// How many of the first `size` bytes at `in` are below 0x80, looked at a word at a time.
std::size_t AsciiRun(const unsigned char* in, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, in + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < size && in[i] < 0x80) ++i;
  return i;
}

// Decodes every one- and two-byte sequence; false when the code page needs more than that.
// `decode(bytes, unit)` answers a Probe for one byte; `fillRow(lead)` fills a lead byte's pairs.
template <typename Decode, typename FillRow>
bool BuildTables(const Decode& decode, const FillRow& fillRow, Impl& impl) {
  impl.pairs.assign(65536, Impl::kNone);
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    char16_t unit = Impl::kNone;
    switch (decode(std::string_view(&byte, 1), unit)) {
      case Probe::kUnit:
        impl.single[b] = unit;
        break;
      case Probe::kInvalid:
        impl.single[b] = Impl::kNone;
        break;
      case Probe::kIncomplete:
        impl.single[b] = Impl::kNone;
        impl.lead[b] = true;
        if (!fillRow(b)) return false;
        break;
      case Probe::kUntabulable:
        return false;
    }
  }
  return true;
}

void FindAnchors(Impl& impl) {
  std::array<bool, 256> trail{};
  for (std::size_t pair = 0; pair < impl.pairs.size(); ++pair) {
    if (impl.pairs[pair] != Impl::kNone) trail[pair & 0xFF] = true;
  }
  for (int b = 0; b < 256; ++b) impl.anchor[b] = !impl.lead[b] && !trail[b];
}

// Built once with the tables: every scanner's keyword matcher and every check of a keyword
// look characters up in the forms, and a table walk per look-up was most of a run's start.
void FinishTables(Impl& impl) {
  FindAnchors(impl);
  impl.asciiDecodes = true;
  for (int b = 0; b < 0x80; ++b) {
    if (impl.lead[b] || impl.single[b] == Impl::kNone) impl.asciiDecodes = false;
  }
  impl.forms = impl.BuildForms();
}

// The bytes that must mean themselves: the line ends and the letters.
constexpr std::string_view kAsciiKept = "\r\nABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The byte on its own, from the initial state, decodes to itself (a composing code page holds a
// letter back until it knows no accent follows, so the decoding is flushed).
bool KeepsAsciiByte(const Impl& impl, Iconv* stream, unsigned char byte) {
  if (impl.tabled) return !impl.lead[byte] && impl.single[byte] == byte;
  std::u16string out;
  stream->Reset();
  impl.DecodeSome(std::string(1, static_cast<char>(byte)), true, out, stream);
  return out == std::u16string(1, static_cast<char16_t>(byte));
}

// Shift sequences of the stateful sets (ISO-2022-JP, -CN, -KR, HZ) after which ASCII bytes stand
// for other characters; every single byte is tried as well (UTF-7's "+", a bare SO).
constexpr std::string_view kShifts[] = {"\x1b$B",      "\x1b$@",       "\x1b$A",
                                        "\x1b$(D",     "\x1b$)A\x0e",  "\x1b$)C\x0e",
                                        "\x1b$)G\x0e", "\x1b$*H\x1bN", "~{"};

// Without tables a set may hold a state: after any shift, the letters and the line end must
// still decode as themselves (a double-byte lead may take the first letter as its trail byte).
bool StaysAsciiAfterShifts(const Impl& impl, Iconv& stream) {
  const auto holds = [&](std::string text) {
    text += "AZaz\r\n";
    std::u16string out;
    stream.Reset();
    impl.DecodeSome(text, true, out, &stream);
    return std::u16string_view(out).ends_with(u"az\r\n");
  };
  for (int b = 0; b < 256; ++b) {
    if (!holds(std::string(1, static_cast<char>(b)))) return false;
  }
  for (const std::string_view shift : kShifts) {
    if (!holds(std::string(shift))) return false;
  }
  return true;
}

// Every code page passes here, from iconv or from the system's own decoder. `stream`: a converter
// of the code page, in any state; needed only without tables.
void RequireAsciiBytes(const Impl& impl, Iconv* stream) {
  for (const char c : kAsciiKept) {
    if (!KeepsAsciiByte(impl, stream, static_cast<unsigned char>(c))) {
      throw UnsuitableCodePage(impl.name);
    }
  }
  if (!impl.tabled && !StaysAsciiAfterShifts(impl, *stream)) throw UnsuitableCodePage(impl.name);
}

// Whether iconv has bytes for the one character (a unit, or a surrogate pair) of `character`.
bool Encodes(Iconv& encoder, std::u16string_view character) {
  const std::optional<std::string> utf8 = Utf8::Encode(character);
  if (!utf8) return false;  // a lone surrogate, which no decoding gives on its own
  encoder.Reset();
  std::string bytes;
  std::size_t used = 0;
  return encoder.ConvertBytes(*utf8, bytes, used) == Iconv::Status::kDone;
}

}  // namespace

std::size_t Impl::DecodeSome(std::string_view bytes, bool final, std::u16string& out,
                             Iconv* stream) const {
  if (tabled) return DecodeTabled(bytes, final, out);
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t used = 0;
    const Iconv::Status status = stream->Convert(bytes.substr(done), out, used);
    done += used;
    if (status == Iconv::Status::kDone) break;
    if (status == Iconv::Status::kIncomplete && !final) return done;
    out.push_back(kReplacement);
    ++done;
  }
  if (final) stream->Flush(out);
  return done;
}

std::size_t Impl::DecodeTabled(std::string_view bytes, bool final, std::u16string& out) const {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  const std::size_t start = out.size();
  out.resize(start + size);
  char16_t* to = out.data() + start;
  std::size_t i = 0;
  while (i < size) {
    const unsigned char b = in[i];
    char16_t unit;
    if (!lead[b]) {
      unit = single[b];
      ++i;
    } else if (i + 1 < size) {
      unit = pairs[static_cast<std::size_t>(b << 8 | in[i + 1])];
      // An invalid pair costs only its first byte: the second may be a character of its own.
      i += unit == kNone ? 1 : 2;
    } else if (final) {
      unit = kNone;
      ++i;
    } else {
      break;
    }
    *to++ = unit == kNone ? kReplacement : unit;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return i;
}

std::size_t Impl::CheckSome(std::string_view bytes, bool final, bool& clean, Iconv* stream) const {
  if (!clean) return bytes.size();
  return tabled ? CheckTabled(bytes, final, clean) : CheckStream(bytes, final, clean, *stream);
}

bool Impl::Decodes(std::string_view bytes, Iconv* stream) const {
  if (stream) stream->Reset();
  bool clean = true;
  CheckSome(bytes, true, clean, stream);
  return clean;
}

std::size_t Impl::CheckTabled(std::string_view bytes, bool final, bool& clean) const {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    if (asciiDecodes) i += AsciiRun(in + i, size - i);
    if (i == size) break;
    const unsigned char b = in[i];
    if (!lead[b]) {
      if (single[b] == kNone) break;
      ++i;
    } else if (i + 1 < size) {
      if (pairs[static_cast<std::size_t>(b << 8 | in[i + 1])] == kNone) break;
      i += 2;
    } else {
      if (!final) return i;
      break;
    }
  }
  if (i == size) return size;
  clean = false;
  return size;
}

std::size_t Impl::CheckStream(std::string_view bytes, bool final, bool& clean,
                              Iconv& stream) const {
  std::array<char16_t, 256> out;
  std::size_t done = 0;
  for (;;) {
    std::size_t used = 0;
    std::size_t written = 0;
    const Iconv::Status status = stream.ConvertInto(bytes.substr(done), out, used, written);
    done += used;
    if (status == Iconv::Status::kFull) continue;
    if (status == Iconv::Status::kDone) break;
    if (status == Iconv::Status::kIncomplete && !final) return done;
    clean = false;
    return bytes.size();
  }
  if (final) stream.Reset();
  return done;
}

std::size_t Impl::BoundaryAtOrAfter(std::string_view bytes, std::size_t from,
                                    std::size_t target) const {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = target; i > from; --i) {
    if (anchor[in[i - 1]]) {
      from = i;
      break;
    }
  }
  std::size_t i = from;
  while (i < target) {
    const unsigned char b = in[i];
    const bool pair = lead[b] && i + 1 < bytes.size() &&
                      pairs[static_cast<std::size_t>(b << 8 | in[i + 1])] != kNone;
    i += pair ? 2 : 1;
  }
  return i;
}

std::vector<std::uint32_t> Impl::BuildForms() const {
  std::vector<std::uint32_t> index(65536, kNoForm);
  const auto add = [&](char16_t unit, std::uint32_t form) {
    std::uint32_t& entry = index[unit];
    entry = entry == kNoForm ? form : kSeveralForms;
  };
  for (std::uint32_t b = 0; b < 256; ++b) {
    if (!lead[b]) {
      if (single[b] != kNone) add(single[b], 1u << 16 | b);
      continue;
    }
    for (std::uint32_t trail = 0; trail < 256; ++trail) {
      const char16_t unit = pairs[b << 8 | trail];
      if (unit != kNone) add(unit, 2u << 16 | b << 8 | trail);
    }
  }
  return index;
}

std::optional<std::string> Impl::UniqueBytes(std::u16string_view text) const {
  if (!tabled) return std::nullopt;
  const std::vector<std::uint32_t>& index = forms;
  std::string bytes;
  bytes.reserve(2 * text.size());
  for (const char16_t unit : text) {
    if (unit == kReplacement || (unit >= 0xD800 && unit <= 0xDFFF)) return std::nullopt;
    const std::uint32_t form = index[unit];
    if (form == kNoForm || form == kSeveralForms) return std::nullopt;
    if (form >> 16 == 2) bytes += static_cast<char>(form >> 8 & 0xFF);
    bytes += static_cast<char>(form & 0xFF);
  }
  return bytes;
}

CodePage CodePage::Open(const std::string& name) {
  auto impl = std::make_unique<Impl>();
  impl->name = name;
  Iconv iconv(name);  // throws std::invalid_argument for an unknown name
  const auto decode = [&iconv](std::string_view bytes, char16_t& unit) {
    return ProbeSequence(iconv, bytes, unit);
  };
  const auto fillRow = [&iconv, &impl](int lead) { return FillLeadRow(iconv, *impl, lead); };
  impl->tabled = BuildTables(decode, fillRow, *impl);
  if (impl->tabled) {
    FinishTables(*impl);
  } else {
    impl->pairs.clear();
  }
  RequireAsciiBytes(*impl, &iconv);
  return CodePage(std::move(impl));
}

CodePage CodePage::FromDecoder(const std::string& name, const SequenceDecoder& decoder) {
  auto impl = std::make_unique<Impl>();
  impl->name = name;
  const auto decode = [&decoder](std::string_view bytes, char16_t& unit) {
    return decoder.Decode(bytes, unit);
  };
  const auto fillRow = [&decode, &impl](int lead) { return ProbeLeadRow(decode, *impl, lead); };
  if (!BuildTables(decode, fillRow, *impl)) {
    throw std::invalid_argument(name + " has characters longer than two bytes");
  }
  impl->tabled = true;
  RequireAsciiBytes(*impl, nullptr);
  FinishTables(*impl);
  return CodePage(std::move(impl));
}

CodePage::CodePage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CodePage::CodePage(CodePage&&) noexcept = default;
CodePage& CodePage::operator=(CodePage&&) noexcept = default;
CodePage::~CodePage() = default;

const std::string& CodePage::Name() const { return impl_->name; }

std::u16string CodePage::FirstUnstorable(std::u16string_view text) const {
  // Without tables, iconv's own encoder tells which characters have bytes.
  std::unique_ptr<Iconv> encoder;
  if (!impl_->tabled) encoder = std::make_unique<Iconv>(Iconv::FromUtf8{}, impl_->name);
  for (std::size_t i = 0; i < text.size();) {
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    const std::u16string_view character = text.substr(i, pair ? 2 : 1);
    if (encoder ? !Encodes(*encoder, character) : impl_->forms[text[i]] == Impl::kNoForm) {
      return std::u16string(character);
    }
    i += character.size();
  }
  return {};
}

std::u16string CodePage::Decode(std::string_view bytes) const {
  std::u16string out;
  out.reserve(bytes.size());
  if (impl_->tabled) {
    impl_->DecodeSome(bytes, true, out, nullptr);
  } else {
    Iconv stream(impl_->name);
    impl_->DecodeSome(bytes, true, out, &stream);
  }
  return out;
}

bool CodePage::Decodes(std::string_view bytes) const {
  if (impl_->tabled) return impl_->Decodes(bytes, nullptr);
  Iconv stream(impl_->name);
  return impl_->Decodes(bytes, &stream);
}

}  // namespace lumvex
