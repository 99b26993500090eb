/*
 * Turns JPEG bytes in memory into a 32-bit bitmap through the Windows Imaging Component. The
 * constructor does all the work and sets the three fields only after the last step has succeeded,
 * so a failure anywhere leaves a null bitmap and zero sizes. Resource() gives a view of embedded
 * bytes that can be passed to the constructor, and the object owns its bitmap until it is
 * destroyed.
 */
#include "ui/win32/BannerImage.h"

#include <wincodec.h>

namespace lumvex {

namespace {

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_ != nullptr) p_->Release();
  }
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace

BannerImage::BannerImage(std::string_view jpeg) {
  if (jpeg.empty()) return;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICBitmapSource> pixels;
  BYTE* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(jpeg.data()));
  // Each call uses the interface obtained by the one before, so the chain stops at the first
  // failure; the ComPtrs release whatever was obtained by then.
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()))) ||
      FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(bytes, static_cast<DWORD>(jpeg.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())) ||
      FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), pixels.Out()))) {
    return;
  }
  UINT width = 0;
  UINT height = 0;
  if (FAILED(pixels->GetSize(&width, &height)) || width == 0 || height == 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down rows, as WIC gives them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return;
  // Four bytes a pixel keep rows aligned to 32 bits without padding: 100 pixels give a stride of
  // 400.
  const UINT stride = width * 4;
  if (FAILED(pixels->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
    // bitmap_ is not set yet, so the destructor would not free this one.
    DeleteObject(bitmap);
    return;
  }
  bitmap_ = bitmap;
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
}

BannerImage::~BannerImage() {
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

std::string_view BannerImage::Resource(int id) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  if (loaded == nullptr) return {};
  // The view points into the loaded module: nothing is copied, and nothing has to be freed.
  return std::string_view(static_cast<const char*>(LockResource(loaded)),
                          SizeofResource(nullptr, found));
}

}  // namespace lumvex
