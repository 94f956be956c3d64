/*
 * Keeps the custom transformers in the profile as a count plus numbered text lines
 * "CustomTrans_0", "CustomTrans_1" and so on. Copying the group copies the custom records through
 * CTrfDB::CopyCustomTrfs.
 */
#include "prefs/pref_trans.h"

#include <memory>

#include "platform/string_format.h"
#include "prefs/profile_access.h"

// Defined here as well, so the DLL exports this constant: a Windows host that binds it to a
// reference or takes its address imports it from the library.
constexpr int CPrefTrans::kMaxCustomTrans;

namespace {
const char kCountName[] = "CustomTransCount";

CString EntryName(int number) { return qordata::FormatString("CustomTrans_%d", number); }
}  // namespace

CPrefTrans::CPrefTrans(const CPrefTrans& other) : CPrefBase(other) {
  CTrfDB::CopyCustomTrfs(m_CustomTrfDB, other.m_CustomTrfDB);
}

CPrefTrans& CPrefTrans::operator=(const CPrefTrans& other) {
  CTrfDB::CopyCustomTrfs(m_CustomTrfDB, other.m_CustomTrfDB);
  return *this;
}

bool CPrefTrans::SetCustomTrfDB(CTrfDB& source) {
  return CTrfDB::CopyCustomTrfs(m_CustomTrfDB, source) != 0;
}

bool CPrefTrans::LoadFromRegistry(CWinApp* app, const char* section) {
  unsigned int count = static_cast<unsigned int>(ReadProfileNumber(app, section, kCountName, 0));
  // The count is clamped. A negative stored number wraps to a large unsigned value and is clamped
  // the same way.
  if (count > kMaxCustomTrans) count = kMaxCustomTrans;
  for (int i = 0; i < static_cast<int>(count); ++i) {
    const CString line = ReadProfileText(app, section, EntryName(i), "");
    if (line.IsEmpty()) continue;
    auto record = std::make_unique<CCustomTrfRecord>();
    // The record is released to the database only when parsing and adding both succeed. Otherwise
    // unique_ptr deletes it.
    if (record->ParseLine(line, 0) && m_CustomTrfDB.AddRecord(record.get(), 1)) record.release();
  }
  return true;
}

bool CPrefTrans::SaveToRegistry(CWinApp* app, const char* section) {
  int saved = 0;
  for (unsigned int position = 0; position < kMaxCustomTrans; ++position) {
    CTrfRecord* record = m_CustomTrfDB.GetRecord(position);
    if (record == nullptr || !record->IsCustom()) continue;
    CString line;
    record->MakeLine(line, 0);
    // Only custom records are saved, numbered from 0 without gaps, so the count written afterwards
    // covers exactly these lines.
    WriteProfileText(app, section, EntryName(saved), line);
    ++saved;
  }
  WriteProfileNumber(app, section, kCountName, saved);
  return true;
}
