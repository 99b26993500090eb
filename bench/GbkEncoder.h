#pragma once
// GbkEncoder: turns UTF-8 text into GBK bytes with iconv. The benchmark generator encodes its word
// lists once at start-up and then builds both corpora from the encoded pieces.

#include <iconv.h>

#include <string>
#include <string_view>

namespace lumvex {

class GbkEncoder {
 public:
  GbkEncoder();
  ~GbkEncoder();
  GbkEncoder(const GbkEncoder&) = delete;
  GbkEncoder& operator=(const GbkEncoder&) = delete;

  // Throws std::runtime_error when the text holds a character GBK lacks.
  std::string Encode(std::string_view utf8);

 private:
  iconv_t handle_;
};

}  // namespace lumvex
