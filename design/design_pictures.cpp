// The picture look-ups that take a design: the key is the design's input type,
// family and package, read here so that the picture databases stay below the design.
#include "components/picture_db.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"

HBITMAP CDesignPictDB::GetBitmap(CUserRecDB* design) {
  if (design == nullptr) return nullptr;
  return BitmapOf({design->IsDC() ? 1 : 0, design->GetFamily(), design->GetPackage()});
}

HBITMAP CCompPictDB::GetBitmap(CUserRecDB* design) {
  if (design == nullptr) return nullptr;
  return BitmapOf({design->GetFamily(), design->GetPackage()});
}

HBITMAP GetDesignBitmap(CUserRecDB* design) {
  CDesignPictDB* pictures = GetDesignPictDB();
  return pictures ? pictures->GetBitmap(design) : nullptr;
}

HBITMAP GetComponentBitmap(CUserRecDB* design) {
  CCompPictDB* pictures = GetCompPictDB();
  return pictures ? pictures->GetBitmap(design) : nullptr;
}
