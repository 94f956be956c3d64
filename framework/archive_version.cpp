#include "framework/archive_version.h"

#include "platform/archive.h"

namespace {
constexpr uint32_t kMarkPattern = 0xBACDCD00u;
}

CArchiveVersionInfo::CArchiveVersionInfo(CArchive& ar, CObject* object, int version, int lenient)
    : m_ar(ar), m_nVersion(version), m_bLenient(lenient), m_pObject(object) {}

// Hashed only when a word is not the mark pattern: every record of a load makes
// one of these, and almost every one finds the pattern.
uint32_t CArchiveVersionInfo::Key() {
  if (!m_bKeyKnown) {
    m_nKey = HashKey(m_pObject ? m_pObject->GetRuntimeClassName() : "");
    m_bKeyKnown = true;
  }
  return m_nKey;
}

void CArchiveVersionInfo::Mark() {
  m_nKey = kMarkPattern;
  m_bKeyKnown = true;
  m_ar << static_cast<uint32_t>(kMarkPattern | (static_cast<uint32_t>(m_nVersion) & 0xFFu));
}

int CArchiveVersionInfo::IsMark() {
  m_nFoundVer = -1;
  if (m_ar.BytesLeft() < 4) return 0;
  uint32_t word = 0;
  m_ar >> word;
  const uint32_t upper = word & ~0xFFu;
  if (upper == kMarkPattern || upper == Key() || m_bLenient) {
    m_nFoundVer = static_cast<int>(word & 0xFFu);
    return 1;
  }
  GotoMark();
  return 0;
}

void CArchiveVersionInfo::GotoMark() { m_ar.GetFile()->Seek(-4, CFile::current); }

uint32_t CArchiveVersionInfo::HashKey(const char* text) {
  uint32_t h = 0;
  for (const char* p = text; p && *p; ++p) {
    const int32_t c = static_cast<signed char>(*p);
    h = (static_cast<uint32_t>(c) << 8) + h * 33u;
  }
  return h;
}
