#pragma once
// JpegDecoder: turns the bytes of a JPEG picture into an image with libjpeg's decompression API
// (the banner logo; Qt's image plug-ins are not used for it). libjpeg's own error handler ends the
// process; this decoder's handler returns instead, so a damaged picture just gives no image.

#include <QByteArray>
#include <QImage>
#include <optional>

namespace lumvex {

class JpegDecoder {
 public:
  // The decoded picture (RGB), or nothing when the bytes are not a complete, undamaged JPEG:
  // libjpeg's recoverable warnings (truncated data, corrupt segments) count as damage too.
  static std::optional<QImage> Decode(const QByteArray& bytes);
};

}  // namespace lumvex
