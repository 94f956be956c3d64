/*
 * Fills version numbers from the module's product version and compares them. It also converts them
 * to and from their four-word archive form and gives the application folder as a string or in a
 * caller's buffer.
 */
#include "framework/app_version.h"

#include <cstring>

#include "platform/archive.h"
#include "platform/module.h"

CQorAppVersionInfo::CQorAppVersionInfo() { Init(); }

int CQorAppVersionInfo::Init() { return GetFileVersion(*this); }

// The private number is not compared.
bool CQorAppVersionInfo::operator==(const CQorAppVersionInfo& o) const {
  return m_nMajor == o.m_nMajor && m_nMinor == o.m_nMinor && m_nBuild == o.m_nBuild;
}

// Only major and minor are compared, so versions that differ only in build are neither equal nor
// unequal.
bool CQorAppVersionInfo::operator!=(const CQorAppVersionInfo& o) const {
  return m_nMajor != o.m_nMajor || m_nMinor != o.m_nMinor;
}

CArchive& CQorAppVersionInfo::operator<<(CArchive& ar) const {
  return ar << static_cast<int32_t>(m_nMajor) << static_cast<int32_t>(m_nMinor) << static_cast<int32_t>(m_nBuild)
            << static_cast<int32_t>(m_nPrivate);
}

// Reads into fixed 32-bit words, then widens them into the int members.
CArchive& CQorAppVersionInfo::operator>>(CArchive& ar) {
  int32_t v[4];
  ar >> v[0] >> v[1] >> v[2] >> v[3];
  m_nMajor = v[0];
  m_nMinor = v[1];
  m_nBuild = v[2];
  m_nPrivate = v[3];
  return ar;
}

// Free operators forward to the members, so `ar << v` and `ar >> v` read naturally.
CArchive& operator<<(CArchive& ar, const CQorAppVersionInfo& v) { return v << ar; }
CArchive& operator>>(CArchive& ar, CQorAppVersionInfo& v) { return v >> ar; }

// Copies the module's product version; this form always returns 1.
int GetFileVersion(int& major, int& minor, int& build, int& priv) {
  qordata::ModuleProductVersion v = qordata::GetModuleProductVersion();
  major = v.major;
  minor = v.minor;
  build = v.build;
  priv = v.priv;
  return 1;
}

int GetFileVersion(CQorAppVersionInfo& info) {
  return GetFileVersion(info.m_nMajor, info.m_nMinor, info.m_nBuild, info.m_nPrivate);
}

CString CQorModuleInfo::GetModulePath() { return qordata::GetApplicationFolder(); }

int CQorModuleInfo::GetModulePath(char* buffer) {
  if (buffer == nullptr) return 0;
  CString folder = qordata::GetApplicationFolder();
  if (folder.IsEmpty()) return 0;
  // Copies at most 259 characters and terminates the buffer at byte 259, so a longer folder is cut
  // short and the buffer must hold 260 bytes.
  std::strncpy(buffer, folder, 259);
  buffer[259] = '\0';
  return 1;
}
