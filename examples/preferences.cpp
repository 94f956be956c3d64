// Reads the user's preferences from the host's registry section, changes a few,
// saves them and reads them back; then lists the bias and diode presets.
//
//   preferences               (the registry store is QORDATA_REGISTRY when set)
#include <qordata/QorDataExt.h>

#include <cstdio>

namespace {
void Print(const char* what, const CUserPrefs& prefs) {
  std::printf("%s: margin %g, SI units %d, bias %g V %g A, diode %g V PIV %g V\n", what, prefs.GetDefaultMargin(),
              prefs.m_bSIUnits, CPrefBiases::UserDefined.GetVoltage(), CPrefBiases::UserDefined.GetCurrent(),
              prefs.m_UserDiode.m_Diode.GetVoltage(), prefs.m_UserDiode.m_Diode.GetPIV());
}

void PrintBias(const CBias& bias) {
  std::printf("  bias  %-24s %5g V %8g A\n", static_cast<const char*>(bias.GetName()), bias.GetVoltage(),
              bias.GetCurrent());
}

void PrintDiode(const CDiodeRec& diode) {
  std::printf("  diode %-24s %5g V, PIV %g V, outputs %g to %g V\n", static_cast<const char*>(diode.GetName()),
              diode.GetVoltage(), diode.GetPIV(), diode.GetVMin(), diode.GetVMax());
}
}  // namespace

int main() {
  // The host's application object names where its settings live:
  // current user / Software / <registry key> / <profile name> / <section>.
  CWinApp app("PrefsExample");
  app.SetRegistryKey("QorDataExamples");
  const char* section = "Settings";

  CUserPrefs prefs;
  prefs.LoadFromRegistry(&app, section);
  Print("loaded", prefs);

  prefs.m_dDefaultMargin = 5.0;
  prefs.m_bNonMargin = 0;  // design with the margin above rather than the fixed 3
  prefs.m_bSIUnits = 1;
  CPrefBiases::UserDefined.SetVoltage(12.0);
  CPrefBiases::UserDefined.SetCurrent(0.002);
  prefs.m_UserDiode.m_Diode = CDiodeRec(eDiodeUserDefined, "my diode", 0.55, 100.0, 3.0, 24.0);
  prefs.SaveToRegistry(&app, section);
  Print("saved", prefs);

  CUserPrefs again;
  again.LoadFromRegistry(&app, section);
  Print("read back", again);

  std::printf("presets:\n");
  for (const CBias* bias : {&CPrefBiases::PrimaryResistor, &CPrefBiases::PrimaryZener, &CPrefBiases::SecondaryZener,
                            &CPrefBiases::SecondaryTL431})
    PrintBias(*bias);
  for (const CDiodeRec* diode :
       {&CPrefDiodes::LowDropSchottky, &CPrefDiodes::Schottky, &CPrefDiodes::UltraFast, &CPrefDiodes::NormalPN})
    PrintDiode(*diode);
  return 0;
}
