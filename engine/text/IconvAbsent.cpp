// Iconv on a system without iconv (Windows). Every code page there is built from the system's
// own decoder into tables (CodePage::FromDecoder), and a tabled code page never asks for a
// stream, so no Iconv is ever made: the constructor refuses, and the members below cannot be
// reached through an object.
#include <stdexcept>

#include "engine/text/Iconv.h"

namespace lumvex {

Iconv::Iconv(const std::string& fromCharset) : cd_(nullptr) {
  throw std::invalid_argument("No iconv on this system to convert " + fromCharset);
}

Iconv::Iconv(FromUtf8, const std::string& toCharset) : cd_(nullptr) {
  throw std::invalid_argument("No iconv on this system to convert into " + toCharset);
}

Iconv::~Iconv() = default;

Iconv::Status Iconv::Convert(std::string_view, std::u16string&, std::size_t& used) {
  used = 0;
  return Status::kInvalid;
}

Iconv::Status Iconv::ConvertInto(std::string_view, std::span<char16_t>, std::size_t& used,
                                 std::size_t& written) {
  used = 0;
  written = 0;
  return Status::kInvalid;
}

Iconv::Status Iconv::ConvertBytes(std::string_view, std::string&, std::size_t& used) {
  used = 0;
  return Status::kInvalid;
}

void Iconv::Flush(std::u16string&) {}

void Iconv::FlushBytes(std::string&) {}

void Iconv::Reset() {}

}  // namespace lumvex
