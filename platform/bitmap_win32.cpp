#include "platform/bmp_codec.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

namespace qordata {

namespace {
// The picture of every handle the module holds, for the module's own readers of
// the pixels (a GDI bitmap does not give its palette back without a device).
// Never destroyed: pictures held by a host's or the module's own statics release
// their handles at exit, after statics made later than theirs are gone.
std::mutex& HandlesLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}
std::map<HBITMAP, const QorBitmap*>& Handles() {
  static auto* handles = new std::map<HBITMAP, const QorBitmap*>;
  return *handles;
}

struct PaletteBitmapInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};
}  // namespace

HBITMAP MakeBitmapHandle(const QorBitmap* picture) {
  if (picture == nullptr) return nullptr;
  PaletteBitmapInfo info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = picture->width;
  info.header.biHeight = -picture->height;  // rows top to bottom, as the picture keeps them
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = 256;
  for (size_t i = 0; i < 256 && i < picture->palette.size(); ++i) {
    const uint32_t rgb = picture->palette[i];
    info.colours[i] = {static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
  }
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  const size_t stride = (static_cast<size_t>(picture->width) + 3) & ~static_cast<size_t>(3);
  for (int row = 0; row < picture->height; ++row) {
    const auto first = picture->pixels.begin() + static_cast<ptrdiff_t>(row) * picture->width;
    std::copy(first, first + picture->width, static_cast<unsigned char*>(bits) + stride * static_cast<size_t>(row));
  }
  GdiFlush();
  std::lock_guard<std::mutex> hold(HandlesLock());
  Handles()[bitmap] = picture;
  return bitmap;
}

void ReleaseBitmapHandle(HBITMAP bitmap) {
  if (bitmap == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(HandlesLock());
    Handles().erase(bitmap);
  }
  DeleteObject(bitmap);
}

const QorBitmap* PictureOf(HBITMAP bitmap) {
  std::lock_guard<std::mutex> hold(HandlesLock());
  auto found = Handles().find(bitmap);
  return found == Handles().end() ? nullptr : found->second;
}

}  // namespace qordata
