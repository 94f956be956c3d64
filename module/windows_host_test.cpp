// A Windows host includes the system's header before the module's, and draws the
// module's pictures with the system's own calls. (Built on Windows only.)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "QorDataExt.h"

#include <gtest/gtest.h>

namespace {
// The picture's colour at (x, y) as the system gives colours: 0x00BBGGRR.
COLORREF ColourAt(const QorBitmap& picture, int x, int y) {
  const uint32_t rgb = picture.palette[picture.pixels[static_cast<size_t>(y) * picture.width + x]];
  return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}
}  // namespace

TEST(WindowsHostTest, PicturesAreTheSystemsBitmaps) {
  HBITMAP bitmap = nullptr;
  {
    CPictureRecord record(260);
    bitmap = record.GetBitmap();
    ASSERT_NE(nullptr, bitmap);
    const QorBitmap* picture = qordata::PictureOf(bitmap);
    ASSERT_NE(nullptr, picture);
    BITMAP shape = {};
    ASSERT_EQ(static_cast<int>(sizeof shape), GetObjectW(bitmap, sizeof shape, &shape));
    EXPECT_EQ(picture->width, shape.bmWidth);
    EXPECT_EQ(picture->height, shape.bmHeight);
    EXPECT_EQ(8, shape.bmBitsPixel);

    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const int xs[] = {0, picture->width / 2, picture->width - 1};
    const int ys[] = {0, picture->height / 3, picture->height - 1};
    for (int x : xs) {
      for (int y : ys) EXPECT_EQ(ColourAt(*picture, x, y), GetPixel(dc, x, y)) << x << "," << y;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
  }
  // The record's end frees its bitmap.
  EXPECT_EQ(nullptr, qordata::PictureOf(bitmap));
  EXPECT_EQ(0, GetObjectType(bitmap));
}
