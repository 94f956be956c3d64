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

