/*
 * Fills two maps from fixed rows, schematics keyed by dc, family and package and component
 * pictures keyed by family and package, each key pointing at a reference-counted CPictureRecord.
 * AddPicture reuses the record of an already loaded resource ID, so a bitmap is loaded once and
 * its record holds one reference per key; Clear releases once per key to match.
 */
#include "components/picture_db.h"
#include "platform/bmp_codec.h"

#include <cerrno>


namespace {
struct DesignRow {
  int dc, family, package;
  unsigned long bitmap;
};
// Twenty-six keys over sixteen distinct bitmaps; rows repeating a bitmap, such as 1009 for
// packages 3 and 12, share one record.
const DesignRow kDesignRows[] = {
    {0, 17, 3, 1009},  {0, 17, 12, 1009}, {0, 15, 3, 1005},  {0, 15, 12, 1006}, {0, 15, 16, 1006},
    {1, 17, 3, 1007},  {1, 17, 12, 1007}, {1, 15, 3, 1008},  {1, 15, 12, 1004}, {1, 15, 16, 1004},
    {0, 18, 3, 266},   {0, 18, 12, 266},  {0, 16, 3, 267},   {0, 16, 12, 267},  {0, 14, 3, 260},
    {0, 14, 12, 268},  {0, 14, 16, 268},  {0, 19, 3, 261},   {1, 18, 3, 262},   {1, 18, 12, 262},
    {1, 16, 3, 263},   {1, 16, 12, 263},  {1, 14, 3, 264},   {1, 14, 12, 265},  {1, 14, 16, 265},
    {1, 19, 3, 270},
};

struct ComponentRow {
  int family, package;
  unsigned long bitmap;
};
// Bitmap 273 appears in five rows, so its record reaches a count of 5.
const ComponentRow kComponentRows[] = {
    {18, 3, 271}, {18, 12, 272}, {19, 3, 273}, {14, 3, 273}, {14, 12, 274},
    {14, 16, 275}, {16, 3, 273}, {16, 12, 274}, {16, 16, 275}, {15, 3, 273},
    {15, 12, 274}, {15, 16, 275}, {17, 3, 273}, {17, 12, 274}, {17, 16, 275},
};
}  // namespace

CPictureRecord::CPictureRecord(unsigned long resourceID) : m_nResourceID(resourceID) {
  m_pBitmap = qordata::LoadBitmapResource(static_cast<unsigned>(resourceID & 0xFFFFu));
  if (m_pBitmap) m_hBitmap = qordata::MakeBitmapHandle(m_pBitmap.get());
  // Also reached when loading fails before a handle is made; the record still exists with a null
  // bitmap.
  if (!m_hBitmap) SetSysError(errno);
}

CPictureRecord::~CPictureRecord() { qordata::ReleaseBitmapHandle(m_hBitmap); }

void CPictureRecord::Release() {
  if (m_nRefCount > 1) {
    --m_nRefCount;
  } else {
    // Records must be heap allocated for this path.
    delete this;
  }
}

template <typename KEY>
void CPictDBTemplate<KEY>::Clear() {
  for (auto& entry : m_pictures) entry.second->Release();
  // Emptied only after the loop, since Release may delete records the map still points at.
  m_pictures.clear();
}

template <typename KEY>
int CPictDBTemplate<KEY>::AddPicture(const KEY& key, unsigned long resourceID) {
  ClearLastError();
  if (m_pictures.count(key)) return SetLastError(77, "Duplicate record ID!\n");
  for (auto& entry : m_pictures) {
    // Linear scan; a match adds a reference instead of loading the bitmap again.
    if (entry.second->GetResourceID() == resourceID) {
      entry.second->AddRef();
      m_pictures[key] = entry.second;
      return 1;
    }
  }
  // Stored even when its bitmap failed; that error stays on the record.
  m_pictures[key] = new CPictureRecord(resourceID);
  return 1;
}

template <typename KEY>
int CPictDBTemplate<KEY>::SetPicture(const KEY& key, CPictureRecord* record, int check) {
  auto it = m_pictures.find(key);
  if (check && it != m_pictures.end()) return SetLastError(77, "Duplicate record ID!\n");
  if (it != m_pictures.end()) {
    // Skipping the release when the same record is passed keeps it from being deleted while still
    // stored.
    if (it->second != record) it->second->Release();
    it->second = record;
  } else {
    m_pictures[key] = record;
  }
  return ClearLastError();
}

template <typename KEY>
CPictureRecord* CPictDBTemplate<KEY>::Find(const KEY& key) const {
  auto it = m_pictures.find(key);
  return it == m_pictures.end() ? nullptr : it->second;
}

template <typename KEY>
HBITMAP CPictDBTemplate<KEY>::BitmapOf(const KEY& key) const {
  CPictureRecord* record = Find(key);
  return record ? record->GetBitmap() : nullptr;
}

// Member definitions live in this file, so only these two key types can be used.
template class CPictDBTemplate<QOR_DESIGN_PICTURE_KEY>;
template class CPictDBTemplate<QOR_COMPONENT_PICTURE_KEY>;

int CDesignPictDB::Load() {
  for (const DesignRow& row : kDesignRows) {
    if (!AddPicture(row.dc, static_cast<EFamilyType>(row.family), static_cast<EPackageType>(row.package), row.bitmap)) {
      return 0;
    }
  }
  return 1;
}

int CCompPictDB::Load() {
  for (const ComponentRow& row : kComponentRows) {
    if (!AddPicture(static_cast<EFamilyType>(row.family), static_cast<EPackageType>(row.package), row.bitmap)) {
      return 0;
    }
  }
  return 1;
}
