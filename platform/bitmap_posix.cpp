#include "platform/bmp_codec.h"

namespace qordata {

// Off Windows the handle is the picture itself.
HBITMAP MakeBitmapHandle(const QorBitmap* picture) { return const_cast<QorBitmap*>(picture); }

void ReleaseBitmapHandle(HBITMAP) {}

const QorBitmap* PictureOf(HBITMAP bitmap) { return bitmap; }

}  // namespace qordata
