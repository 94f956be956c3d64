// The module's product version, which every database header and binary block
// carries, and the folder of the host application.
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"

class CArchive;

class QORDATA_API CQorAppVersionInfo {
 public:
  // All four zero, then Init().
  CQorAppVersionInfo();
  // Fills the numbers from GetFileVersion; 0 (numbers unchanged) when that fails.
  int Init();

  // Major, minor and build equal.
  bool operator==(const CQorAppVersionInfo& other) const;
  // Major or minor differ. Versions that differ only in build are neither == nor !=.
  bool operator!=(const CQorAppVersionInfo& other) const;

  // The 16-byte archive form: four little-endian 32-bit words.
  CArchive& operator<<(CArchive& ar) const;
  CArchive& operator>>(CArchive& ar);

  int m_nMajor = 0;
  int m_nMinor = 0;
  int m_nBuild = 0;
  int m_nPrivate = 0;
};

QORDATA_API CArchive& operator<<(CArchive& ar, const CQorAppVersionInfo& v);
QORDATA_API CArchive& operator>>(CArchive& ar, CQorAppVersionInfo& v);

// The module's product version (4.0.0.1); 1, or 0 with the outputs unchanged.
QORDATA_API int GetFileVersion(int& major, int& minor, int& build, int& priv);
QORDATA_API int GetFileVersion(CQorAppVersionInfo& info);

class QORDATA_API CQorModuleInfo {
 public:
  // The application folder without a trailing '/' (see platform/module.h); empty
  // when it cannot be had.
  static CString GetModulePath();
  // The same into a caller's buffer of 260 bytes; 1, or 0 on failure.
  static int GetModulePath(char* buffer);
};
