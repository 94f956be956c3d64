// The 8-bit BMP files behind the module's pictures: decoded, encoded, and loaded
// from the resources compiled into the library.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/bitmap.h"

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

// The handle a host draws `picture` with (see bitmap.h), held until
// ReleaseBitmapHandle; `picture` must outlive it. Null with errno set when the
// system has no room for another bitmap.
HBITMAP MakeBitmapHandle(const QorBitmap* picture);
void ReleaseBitmapHandle(HBITMAP bitmap);
}  // namespace qordata
