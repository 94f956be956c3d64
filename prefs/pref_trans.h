// CPrefTrans: the user's custom transformer cores, at most five, each stored as
// the text "CustomTrans_<n>" holding the core's unscrambled record line, with
// their number in "CustomTransCount".
#pragma once

#include "components/trf_db.h"
#include "platform/export.h"
#include "prefs/pref_base.h"

class QORDATA_API CPrefTrans : public CPrefBase {
 public:
  // The most custom cores the profile keeps.
  static constexpr int kMaxCustomTrans = 5;

  CPrefTrans() = default;
  // Copies hold the custom cores CTrfDB::CopyCustomTrfs takes from the other's.
  // Both throw CQorException (code 79) when memory for a copy cannot be had.
  CPrefTrans(const CPrefTrans& other);
  CPrefTrans& operator=(const CPrefTrans& other);
  ~CPrefTrans() override = default;

  CTrfDB& GetCustomTrfDB() { return m_CustomTrfDB; }
  const CTrfDB& GetCustomTrfDB() const { return m_CustomTrfDB; }
  // Replaces the held cores by CTrfDB::CopyCustomTrfs of `source`; its result.
  bool SetCustomTrfDB(CTrfDB& source);

  // Adds to the held cores the texts "CustomTrans_0" up to the stored count
  // (taken as unsigned, so that a count above five or below zero reads five).
  // A missing or empty text is skipped; one that does not parse as a record line,
  // or whose core the database refuses (duplicate ID or core type), is dropped.
  // True.
  // REQUIRES: the C locale in force (CUserPrefs switches to it).
  bool LoadFromRegistry(CWinApp* app, const char* section) override;
  // Writes the custom cores among the first five records, numbered from 0 without
  // gaps, and their number. Texts numbered at or above that number that an earlier
  // save left behind stay in the profile; loading ignores them. True.
  // REQUIRES: the C locale in force (CUserPrefs switches to it).
  bool SaveToRegistry(CWinApp* app, const char* section) override;

 private:
  CTrfDB m_CustomTrfDB;
};
