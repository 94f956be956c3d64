// CArchiveVersionInfo: the one-word mark written before each record's fields in a
// binary archive, carrying the record's layout version in its low byte
// (0xBACDCD00 | version), so a reader knows which layout follows and can skip
// records written without one.
#pragma once

#include <cstdint>

#include "platform/export.h"
#include "platform/object.h"

class CArchive;

class QORDATA_API CArchiveVersionInfo : public CObject {
 public:
  // `object` gives the run-time class name whose hash also counts as a mark.
  CArchiveVersionInfo(CArchive& ar, CObject* object, int version, int lenient = 0);
  QOR_DECLARE_RUNTIME_CLASS(CArchiveVersionInfo)

  // Writes 0xBACDCD00 | version.
  void Mark();
  // Reads a word and returns 1 when it is a mark (then GetVer() is its low byte);
  // otherwise 0 with the position unchanged. Fewer than 4 bytes left: 0, nothing read.
  int IsMark();
  // Steps back over the 4 bytes of a mark just read.
  void GotoMark();
  // -2 before reading, -1 after a failed IsMark, else the found version.
  int GetVer() const { return m_nFoundVer; }

  static uint32_t HashKey(const char* text);

 private:
  uint32_t Key();

  CArchive& m_ar;
  int m_nVersion;
  int m_bLenient;
  int m_nFoundVer = -2;
  CObject* m_pObject;
  bool m_bKeyKnown = false;
  uint32_t m_nKey = 0;
};
