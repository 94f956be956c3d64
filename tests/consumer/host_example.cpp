#include <qordata/QorDataExt.h>

#include <cstdio>

// A pick the sample folder cannot serve stops the host, rather than saving a
// design that silently lacks it.
static bool Picked(const void* record, const char* what, int id) {
  if (record == nullptr) fprintf(stderr, "no %s %d in the database folder\n", what, id);
  return record != nullptr;
}

int main() {
  if (!LoadAllDB()) return 1;                  // <application folder>/QorData, messages via the handler
  CUserRecDB design;
  if (!design.Read("supply.UDF")) {            // read on top of the default template
    int code = 0;
    fprintf(stderr, "%s (%d)\n", (const char*)design.GetLastError(code), code);
    return 1;
  }
  CQorCompRec* device = GetCompDB()->Find(107);              // pick a device
  if (!Picked(device, "device", 107)) return 1;
  design.SaveJAXRecord(device, 0);
  CTrfRecord* core = GetTransDB()->Find(7);                  // pick a core
  if (!Picked(core, "core", 7)) return 1;
  design.SaveTRFRecord(core, 0);
  double lo = 0, hi = 0;
  GetOPLDB()->GetPowerInterval(&design, lo, hi);             // optimizer limits for this design
  double bpMax = GetOPLDB()->GetOptLimitsByName(&design, 1028, -1.0);
  CDesignDiags diags;
  diags.AddWarning(32, 7, nullptr);                          // worded from the message database
  return design.Write("supply.udx") ? 0 : 1;                 // all-or-nothing save
}
