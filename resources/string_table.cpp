// The module's string table: every text the module loads by ID.
#include <map>

#include "platform/string_table.h"

namespace qordata {

namespace {
// The map is built once, on first use, as a function-local static, and every later look-up shares
// it. IDs are sparse: 3, 1022 and 1064 to 1066, among others, have no entry.
const std::map<unsigned, const char*>& Table() {
  // Entries 1018 and 1019 are printf formats. 1018 takes an int; 1019 takes three texts and then
  // an int, in that order.
  static const std::map<unsigned, const char*> table = {
      // Generated header file names.
      {1, "QorDefID.h"},
      {2, "QorOPLDef.h"},
      // Short package names.
      {4, "Y/F"},
      {5, "P/G"},
      {6, "R"},
      // Optimization-limit definition messages.
      {1018, "Duplicated Limit ID \"%d\" is not alowed"},
      {1019, "Duplicated Limit Name \"%s\" for the Key\n(JAX Family - Optimization Type - Interval): %s - %s - %d\n"
             "is not allowed."},
      {1020, "UpdateRecord failed: could not find record to update."},
      {1021, "DeleteRecord failed: could not find record to delete."},
      // Database folder and file names.
      {1023, "QorData"},
      {1024, "QorDb$.cap"},
      {1025, "QorDb$.jax"},
      {1026, "QorDb$.elf"},
      {1027, "QorDb$.trf"},
      {1028, "QorDb$.err"},
      {1029, "QorDb$.opl"},
      {1030, "QorDb$.pil"},
      {1031, "custom$.trf"},
      // Topologies.
      {1032, "Forward"},
      {1033, "Flyback"},
      // Core regions.
      {1034, "Asia"},
      {1035, "Europe"},
      {1036, "Americas"},
      // Device families.
      {1037, "JAXKQ 130 kHz"},
      {1038, "JAXKQ 65 kHz"},
      {1039, "JAXKW 130 kHz"},
      {1040, "JAXKW 65 kHz"},
      {1041, "JAX22X"},
      {1042, "Mivofet II"},
      {1043, "DCDC"},
      // Packages.
      {1044, "P"},
      {1045, "G"},
      {1046, "Y"},
      {1047, "F"},
      {1048, "R(TO-263)"},
      {1049, "P(DIP-8) / G(SMD-8)"},
      {1050, "Y(TO-220) / F(TO-262)"},
      // Optimization goals.
      {1051, "No Optimization"},
      {1052, "Cost"},
      {1053, "Efficiency"},
      {1054, "Cost ILIM Reduction"},
      {1055, "Efficiency ILIM Reduction"},
      // Input types.
      {1056, "Universal"},
      {1057, "Single 100V"},
      {1058, "Single 115V"},
      {1059, "Single 230V"},
      {1060, "DC LV"},
      {1061, "DC HV"},
      {1062, "User AC"},
      {1063, "User DC"},
      {1067, "Eff.ILIM Red."},
  };
  return table;
}
}  // namespace

// A known ID copies its text and returns true. An unknown one empties `text` and returns false, so
// the caller never keeps a value left over from before.
bool LoadResourceString(unsigned id, CString& text) {
  auto it = Table().find(id);
  if (it == Table().end()) {
    text.Empty();
    return false;
  }
  text = it->second;
  return true;
}

// An unknown ID gives an empty text here. A caller that must tell a missing ID apart uses
// LoadResourceString.
CString ResourceString(unsigned id) {
  CString text;
  LoadResourceString(id, text);
  return text;
}

}  // namespace qordata
