// CDesignWarning and CDesignDiags: the problems the host finds when it checks a
// design, each reported by a message code and worded from the error message
// database (GetErrorDB).
//
// A stored message is split into labelled sections: "Info:", "Warn:", "Fail:" and
// "Fix:" (any letter case, '?' in place of ':'). The sections present decide the
// warning's severity; the fix section becomes its tip.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/export.h"

// Overall result of a design check, worst severity among the variable warnings.
enum EDesignResult : int {
  eDesignResultOk = 1,       // no warning and no failure (information only, or none)
  eDesignResultWarning = 2,  // at least one warning, no failure
  eDesignResultFail = 3,     // at least one failure
};

class QORDATA_API CDesignWarning {
 public:
  // Severity and text from the sections, each possibly null: the info text, then a
  // non-empty warning text (severity 1), then a non-empty failure text (severity
  // 2), the last present one winning. The tip is the fix text, the extra the
  // caller's free text; null gives empty.
  CDesignWarning(int varID, int code, const char* info, const char* warning, const char* failure,
                 const char* fix, const char* extra);
  CDesignWarning(const CDesignWarning&) = default;
  CDesignWarning& operator=(const CDesignWarning&) = default;
  virtual ~CDesignWarning();

  bool IsInfo() const { return m_nSeverity == 0; }
  bool IsWarning() const { return m_nSeverity == 1; }
  bool IsError() const { return m_nSeverity == 2; }
  int GetErrorCode() const { return m_nErrorCode; }
  // 0 for a warning about the whole design.
  int GetVarID() const { return m_nVarID; }

  // The texts do not depend on the unit system: the SI forms equal the plain ones.
  CString GetText() const { return m_strText; }
  CString GetTextSI() const { return m_strText; }
  CString GetTip() const { return m_strTip; }
  CString GetTipSI() const { return m_strTip; }
  CString GetExtra() const { return m_strExtra; }

 private:
  int m_nSeverity = 0;
  int m_nErrorCode;
  int m_nVarID;
  CString m_strText;
  CString m_strTip;
  CString m_strExtra;
};

class QORDATA_API CDesignDiags {
 public:
  CDesignDiags();
  // A copy owns copies of every warning, with its cursors at the same positions.
  CDesignDiags(const CDesignDiags& other);
  CDesignDiags& operator=(const CDesignDiags& other);
  virtual ~CDesignDiags();

  // Files the worded message `code` under the variable, replacing (and deleting)
  // the warning filed for it before. False, nothing changed, when the message
  // database is not loaded, has no such code, or the message has no section.
  bool AddWarning(int varID, int code, const char* extra);
  // As AddWarning with variable ID 0, appended to the global warnings; a repeated
  // code is kept again.
  bool AddGlobalWarning(int code, const char* extra);

  // The warning filed for the variable, or null. Returned warnings stay owned by
  // this object and valid until Clear, destruction, or a newer report for the
  // same variable.
  CDesignWarning* GetWarning(int varID) const;
  // Walk of the variable warnings in ascending ID order; null at the end and on
  // every call after it.
  CDesignWarning* GetFirstWarning();
  CDesignWarning* GetNextWarning();
  // Walk of the global warnings in the order they were added; null past the end.
  CDesignWarning* GetFirstGlobalWarning();
  CDesignWarning* GetNextGlobalWarning();

  // Global warnings take no part in these: they concern the variable warnings only.
  CDesignWarning* GetFirstFailure() const;  // lowest-ID failure, or null
  bool HasFailures() const { return GetFirstFailure() != nullptr; }
  EDesignResult GetDesignResult() const;
  bool IsEmpty() const { return m_warnings.empty(); }
  int GetCount() const { return static_cast<int>(m_warnings.size()); }
  int GetGlobalWarnCount() const { return static_cast<int>(m_globalWarnings.size()); }

  // Deletes every warning. A walk in progress ends: the "GetNext" operations give
  // null until a "GetFirst" starts a new one.
  void Clear();

  // Splits `text` into its sections (all four emptied first). Words are separated
  // by any run of blanks, tabs, line breaks and '^'. A word ending in ':' or '?' is
  // a label: Info, Warn, Fail or Fix (any case) selects the section that following
  // words are appended to, joined by single blanks; any other label drops words
  // until the next label. A repeated label appends to its section again, its first
  // word directly after the earlier text. False when all four are empty (also for
  // a null text).
  static bool ParseWarningText(const char* text, CString& info, CString& warning, CString& failure,
                               CString& fix);

 protected:
  // The sections of message `code` from the error message database; false when the
  // database is not loaded, has no such code, or the message has no section.
  bool RetrieveWarningFromDB(int code, CString& info, CString& warning, CString& failure, CString& fix);

 private:
  using WarningMap = std::map<int, std::unique_ptr<CDesignWarning>>;

  std::unique_ptr<CDesignWarning> MakeWarning(int varID, int code, const char* extra);
  void CopyFrom(const CDesignDiags& other);

  WarningMap m_warnings;
  WarningMap::iterator m_varCursor;
  std::vector<std::unique_ptr<CDesignWarning>> m_globalWarnings;
  int m_nGlobalCursor = 0;
};
