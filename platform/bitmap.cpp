/*
 * Reads and writes 8-bit, 256-colour BMP files as QorBitmap, and loads embedded pictures by
 * numeric ID. Little-endian helpers read and append header fields. Both directions pad every
 * stored row to a multiple of 4 bytes. Decoding checks each header size and offset against the
 * buffer before touching pixels, then copies rows into top-to-bottom order. Encoding always writes
 * a full 256-entry palette and bottom-up rows.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/bmp_codec.h"
#include "platform/embedded_resource.h"

namespace {
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
// Caps each side, keeping width × height and the row stride × height products bounded.
constexpr int kMaxSide = 16384;

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& out, uint16_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// Rounds a row up to a multiple of 4 bytes, e.g. width 5 gives 8.
size_t RowStride(int width) { return (static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3); }
}  // namespace

std::unique_ptr<QorBitmap> qordata::DecodeBmp8(const unsigned char* data, size_t size) {
  if (data == nullptr || size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M') return nullptr;
  const uint32_t pixelOffset = Le32(data + 10);
  const unsigned char* info = data + kFileHeader;
  const uint32_t infoSize = Le32(info);
  const int32_t width = static_cast<int32_t>(Le32(info + 4));
  const int32_t rawHeight = static_cast<int32_t>(Le32(info + 8));
  const uint16_t bits = Le16(info + 14);
  const uint32_t compression = Le32(info + 16);
  uint32_t colours = Le32(info + 32);
  // An info header larger than 40 bytes is accepted; the palette then starts after its declared
  // size.
  if (infoSize < kInfoHeader || bits != 8 || compression != 0) return nullptr;
  // A negative height marks top-down rows; zero or anything beyond the cap is refused.
  if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide) return nullptr;
  // A count of 0 means the full 256 colours.
  if (colours == 0) colours = 256;
  if (colours > 256) return nullptr;
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  const size_t paletteAt = kFileHeader + infoSize;
  const size_t stride = RowStride(width);
  // Each offset is first checked against size, so the subtractions cannot wrap and the products
  // cannot pass the end.
  if (paletteAt > size || colours * 4 > size - paletteAt || pixelOffset > size ||
      stride * static_cast<size_t>(height) > size - pixelOffset) {
    return nullptr;
  }
  auto bitmap = std::make_unique<QorBitmap>();
  bitmap->width = width;
  bitmap->height = height;
  // Colours the file omits stay 0.
  bitmap->palette.assign(256, 0);
  // The fourth palette byte is masked off, leaving 0x00RRGGBB.
  for (uint32_t i = 0; i < colours; ++i) bitmap->palette[i] = Le32(data + paletteAt + 4 * i) & 0xFFFFFFu;
  bitmap->pixels.resize(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    // Bottom-up files store the last row first, e.g. with height 3 row 0 reads stored row 2.
    const int stored = rawHeight > 0 ? height - 1 - row : row;
    const unsigned char* src = data + pixelOffset + stride * static_cast<size_t>(stored);
    std::copy(src, src + width, bitmap->pixels.begin() + static_cast<ptrdiff_t>(row) * width);
  }
  return bitmap;
}

std::vector<unsigned char> qordata::EncodeBmp8(const QorBitmap& bitmap) {
  const size_t stride = RowStride(bitmap.width);
  // 14 + 40 + 1024 = 1078: the pixels follow both headers and the 256 four-byte palette entries.
  const uint32_t pixelOffset = static_cast<uint32_t>(kFileHeader + kInfoHeader + 256 * 4);
  const uint32_t imageSize = static_cast<uint32_t>(stride * static_cast<size_t>(bitmap.height));
  std::vector<unsigned char> out;
  out.reserve(pixelOffset + imageSize);
  out.push_back('B');
  out.push_back('M');
  // The file size: headers, palette and the padded rows.
  Put32(out, pixelOffset + imageSize);
  Put32(out, 0);
  Put32(out, pixelOffset);
  Put32(out, kInfoHeader);
  Put32(out, static_cast<uint32_t>(bitmap.width));
  // A positive height declares bottom-up rows, matching the loop below.
  Put32(out, static_cast<uint32_t>(bitmap.height));
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);
  Put32(out, imageSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 256);
  Put32(out, 0);
  // Palettes shorter than 256 are padded with 0.
  for (size_t i = 0; i < 256; ++i) Put32(out, i < bitmap.palette.size() ? bitmap.palette[i] : 0);
  for (int row = bitmap.height - 1; row >= 0; --row) {
    const auto first = bitmap.pixels.begin() + static_cast<ptrdiff_t>(row) * bitmap.width;
    out.insert(out.end(), first, first + bitmap.width);
    // Pads each row to the stride, e.g. 3 zero bytes for width 5.
    out.insert(out.end(), stride - static_cast<size_t>(bitmap.width), 0);
  }
  return out;
}

std::unique_ptr<QorBitmap> qordata::LoadBitmapResource(unsigned id) {
  // The resource is named after the ID, e.g. 12 looks up "12.bmp".
  const qordata::EmbeddedResource* resource = qordata::FindEmbeddedResource((std::to_string(id) + ".bmp").c_str());
  if (resource == nullptr) {
    errno = ENOENT;
    return nullptr;
  }
  std::unique_ptr<QorBitmap> bitmap = qordata::DecodeBmp8(resource->data, resource->size);
  // EILSEQ separates an unreadable file from a missing one (ENOENT above).
  if (!bitmap) errno = EILSEQ;
  return bitmap;
}
