#pragma once
// BannerImage: the banner logo, a JPEG picture embedded in the program, decoded by the Windows
// Imaging Component into a bitmap the window draws. A damaged picture gives no bitmap, and the
// strip is then shown without a logo.

#include <windows.h>

#include <string_view>

namespace lumvex {

class BannerImage {
 public:
  // Decodes `jpeg`; COM must be initialised on this thread.
  explicit BannerImage(std::string_view jpeg);
  ~BannerImage();
  BannerImage(const BannerImage&) = delete;
  BannerImage& operator=(const BannerImage&) = delete;

  // The decoded picture (32-bit, top-down), or null when it could not be decoded.
  HBITMAP Bitmap() const { return bitmap_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The bytes of the RCDATA resource `id` of this program (empty when it is missing).
  static std::string_view Resource(int id);

 private:
  HBITMAP bitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace lumvex
