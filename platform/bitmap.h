// Bitmaps a host can draw: the module's pictures are 8-bit (256-colour) BMP files
// compiled into the library, decoded into a QorBitmap that an HBITMAP points to.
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

typedef QorBitmap* HBITMAP;

namespace qordata {
// Decodes an uncompressed 8-bit BMP (BITMAPINFOHEADER, bottom-up or top-down
// rows). Null for anything else, and for any header whose sizes or offsets do not
// fit the bytes given.
std::unique_ptr<QorBitmap> DecodeBmp8(const unsigned char* data, size_t size);

// The BMP file of a bitmap: 8-bit, 256-colour palette, bottom-up rows.
std::vector<unsigned char> EncodeBmp8(const QorBitmap& bitmap);

// The embedded picture with that resource ID ("<id>.bmp"), decoded; null with
// errno set (ENOENT: no such picture, EILSEQ: not a readable 8-bit BMP).
std::unique_ptr<QorBitmap> LoadBitmapResource(unsigned id);
}  // namespace qordata
