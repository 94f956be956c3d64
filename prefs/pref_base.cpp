#include "prefs/pref_base.h"

#include "framework/column_codec.h"
#include "prefs/profile_access.h"

namespace {
// What a missing value reads as; a stored text of exactly this counts as missing too.
const char kMissing[] = "EMPTY";
}  // namespace

CPrefBase::~CPrefBase() = default;

bool CPrefBase::ReadDouble(CWinApp* app, const char* section, const char* name, double& out) {
  const CString text = ReadProfileText(app, section, name, kMissing);
  if (text == kMissing) return false;
  out = LeadingNumber(text);
  return true;
}

void CPrefBase::WriteDouble(CWinApp* app, const char* section, const char* name, double value) {
  WriteProfileText(app, section, name, PrintNumber("%g", value));
}
