/*
 * Keeps one iconv descriptor for the object's lifetime, reuses it for each conversion and turns
 * iconv's failures into exceptions.
 */
#include "bench/GbkEncoder.h"

#include <cerrno>
#include <stdexcept>

namespace lumvex {

GbkEncoder::GbkEncoder() : handle_(iconv_open("GBK", "UTF-8")) {
  if (handle_ == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("iconv cannot convert UTF-8 to GBK");
  }
}

GbkEncoder::~GbkEncoder() { iconv_close(handle_); }

std::string GbkEncoder::Encode(std::string_view utf8) {
  // GBK never needs more bytes than UTF-8 for the same text.
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  // Null arguments reset the descriptor, so a call that failed midway can't affect this one.
  iconv(handle_, nullptr, nullptr, nullptr, nullptr);
  if (iconv(handle_, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) {
    throw std::runtime_error("cannot encode in GBK: " + std::string(utf8));
  }
  // Two Chinese characters of three UTF-8 bytes each leave 2 of 6 bytes unused, giving 4.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace lumvex
