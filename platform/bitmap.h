// Bitmaps a host can draw: the module's pictures are 8-bit (256-colour) BMP files
// compiled into the library, decoded into a QorBitmap. A host gets an HBITMAP of
// each: on Windows the system's handle, a GDI bitmap of the picture that a host
// draws as any other (so <windows.h> and this header go together in either order);
// elsewhere a pointer to the QorBitmap itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/export.h"

struct QORDATA_API QorBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;  // 256 entries, 0x00RRGGBB
  std::vector<uint8_t> pixels;    // palette indexes, rows top to bottom, width bytes each
};

#ifdef _WIN32
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
#else
typedef QorBitmap* HBITMAP;
#endif

namespace qordata {
// The picture a handle the module gave out shows; null for a null handle or one
// the module no longer holds.
QORDATA_API const QorBitmap* PictureOf(HBITMAP bitmap);
}  // namespace qordata

