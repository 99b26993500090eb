#include "ui/qt/JpegDecoder.h"

#include <csetjmp>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <cstdio>

namespace lumvex {

namespace {

// libjpeg calls error_exit on a fatal error and expects it not to return; longjmp back to the
// decoding frame is the documented way to regain control.
struct ErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf escape;
  int warnings;
};

[[noreturn]] void OnFatalError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->escape, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ++reinterpret_cast<ErrorManager*>(cinfo->err)->warnings;
}

void Silent(j_common_ptr) {}

struct Decoding {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  const unsigned char* data;
  unsigned long size;
  QImage* image;
};

// Kept out of the setjmp frame: it creates and destroys a temporary QImage.
void Allocate(QImage* image, JDIMENSION width, JDIMENSION height) {
  *image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
}

// The frame that setjmp returns into holds no object with a destructor, so the jump skips none.
// Answers whether the whole picture was decoded without error or warning.
bool Run(Decoding* d) {
  d->cinfo.err = jpeg_std_error(&d->errors.pub);
  d->errors.pub.error_exit = OnFatalError;
  d->errors.pub.emit_message = OnMessage;
  d->errors.pub.output_message = Silent;
  d->errors.warnings = 0;
  jpeg_create_decompress(&d->cinfo);
  if (setjmp(d->errors.escape) != 0) {
    jpeg_destroy_decompress(&d->cinfo);
    return false;
  }
  jpeg_mem_src(&d->cinfo, d->data, d->size);
  jpeg_read_header(&d->cinfo, TRUE);
  d->cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d->cinfo);
  Allocate(d->image, d->cinfo.output_width, d->cinfo.output_height);
  if (d->image->isNull() || d->cinfo.output_components != 3) {
    jpeg_destroy_decompress(&d->cinfo);
    return false;
  }
  while (d->cinfo.output_scanline < d->cinfo.output_height) {
    JSAMPROW row = d->image->scanLine(static_cast<int>(d->cinfo.output_scanline));
    jpeg_read_scanlines(&d->cinfo, &row, 1);
  }
  jpeg_finish_decompress(&d->cinfo);
  jpeg_destroy_decompress(&d->cinfo);
  return d->errors.warnings == 0;
}

}  // namespace

std::optional<QImage> JpegDecoder::Decode(const QByteArray& bytes) {
  if (bytes.isEmpty()) return std::nullopt;
  QImage image;
  Decoding decoding{};
  decoding.data = reinterpret_cast<const unsigned char*>(bytes.constData());
  decoding.size = static_cast<unsigned long>(bytes.size());
  decoding.image = &image;
  if (!Run(&decoding)) return std::nullopt;
  return image;
}

}  // namespace lumvex
