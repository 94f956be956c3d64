// The pictures the host shows for a design: a schematic of the converter (by
// direct-current input, family and package) and the device package (by family
// and package). Keys map to reference-counted records; keys that share a bitmap
// share one record, loaded once.
#pragma once

#include <map>
#include <tuple>

#include "framework/enumerations.h"
#include "framework/last_error.h"
#include "platform/bitmap.h"
#include "platform/export.h"

class CUserRecDB;

class QORDATA_API CPictureRecord : public ILastError {
 public:
  // Loads the embedded bitmap (low 16 bits of the ID). A bitmap that cannot be
  // loaded leaves a null bitmap and the system's error number and text.
  explicit CPictureRecord(unsigned long resourceID);
  ~CPictureRecord() override;
  CPictureRecord(const CPictureRecord&) = delete;
  CPictureRecord& operator=(const CPictureRecord&) = delete;

  HBITMAP GetBitmap() const { return m_hBitmap; }
  unsigned long GetResourceID() const { return m_nResourceID; }
  void AddRef() { ++m_nRefCount; }
  int GetRefCount() const { return m_nRefCount; }
  // Drops one reference; the last one deletes the record.
  void Release();

 private:
  unsigned long m_nResourceID;
  std::unique_ptr<QorBitmap> m_pBitmap;
  HBITMAP m_hBitmap = nullptr;
  int m_nRefCount = 1;
};

struct QORDATA_API QOR_DESIGN_PICTURE_KEY {
  int dc;
  EFamilyType family;
  EPackageType package;
  bool operator<(const QOR_DESIGN_PICTURE_KEY& o) const {
    return std::tie(dc, family, package) < std::tie(o.dc, o.family, o.package);
  }
};

struct QORDATA_API QOR_COMPONENT_PICTURE_KEY {
  EFamilyType family;
  EPackageType package;
  bool operator<(const QOR_COMPONENT_PICTURE_KEY& o) const {
    return std::tie(family, package) < std::tie(o.family, o.package);
  }
};

template <typename KEY>
class QORDATA_API CPictDBTemplate : public ILastError {
 public:
  CPictDBTemplate() = default;
  ~CPictDBTemplate() override { Clear(); }
  CPictDBTemplate(const CPictDBTemplate&) = delete;
  CPictDBTemplate& operator=(const CPictDBTemplate&) = delete;

  // Adds the fixed rows in order; 0 at the first refused row (a second Load).
  virtual int Load() = 0;
  // Releases every record once per key and empties the map.
  virtual void Clear();
  // 77 "Duplicate record ID!\n" for a present key; else the key shares the record
  // of the same bitmap (one more reference) or gets a newly loaded one.
  virtual int AddPicture(const KEY& key, unsigned long resourceID);
  // Points the key at `record`, taking over one reference to it; a record the key
  // pointed at before loses one. With `check`, a present key gives 77.
  virtual int SetPicture(const KEY& key, CPictureRecord* record, int check);
  virtual HBITMAP GetBitmap(CUserRecDB* design) = 0;

  int GetCount() const { return static_cast<int>(m_pictures.size()); }
  // The record of a key, or null.
  CPictureRecord* Find(const KEY& key) const;

 protected:
  HBITMAP BitmapOf(const KEY& key) const;

 private:
  std::map<KEY, CPictureRecord*> m_pictures;
};

class QORDATA_API CDesignPictDB : public CPictDBTemplate<QOR_DESIGN_PICTURE_KEY> {
 public:
  int Load() override;
  int AddPicture(int dc, EFamilyType family, EPackageType package, unsigned long resourceID) {
    return CPictDBTemplate::AddPicture({dc, family, package}, resourceID);
  }
  using CPictDBTemplate::AddPicture;
  // The schematic for the design's input kind, family and package; null when none.
  HBITMAP GetBitmap(CUserRecDB* design) override;
};

class QORDATA_API CCompPictDB : public CPictDBTemplate<QOR_COMPONENT_PICTURE_KEY> {
 public:
  int Load() override;
  int AddPicture(EFamilyType family, EPackageType package, unsigned long resourceID) {
    return CPictDBTemplate::AddPicture({family, package}, resourceID);
  }
  using CPictDBTemplate::AddPicture;
  // The package picture for the design's family and package; null when none.
  HBITMAP GetBitmap(CUserRecDB* design) override;
};

QORDATA_API HBITMAP GetDesignBitmap(CUserRecDB* design);
QORDATA_API HBITMAP GetComponentBitmap(CUserRecDB* design);
