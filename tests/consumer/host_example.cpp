#include <qordata/QorDataExt.h>

int main() {
  if (!LoadAllDB()) return 1;                  // <application folder>/QorData, messages via the handler
  CUserRecDB design;
  if (!design.Read("supply.UDF")) {            // read on top of the default template
    int code = 0;
    fprintf(stderr, "%s (%d)\n", (const char*)design.GetLastError(code), code);
    return 1;
  }
  design.SaveJAXRecord(GetCompDB()->Find(12), 0);            // pick a device
  design.SaveTRFRecord(GetTransDB()->Find(7), 0);            // pick a core
  double lo = 0, hi = 0;
  GetOPLDB()->GetPowerInterval(&design, lo, hi);             // optimizer limits for this design
  double bpMax = GetOPLDB()->GetOptLimitsByName(&design, 1028, -1.0);
  CDesignDiags diags;
  diags.AddWarning(32, 7, nullptr);                          // worded from the message database
  return design.Write("supply.udx") ? 0 : 1;                 // all-or-nothing save
}
