// The user's preferences loaded from a profile section holding arbitrary values,
// and the same values read through the typed registry access.
//
// The input is one value per line: a type letter (N number, given in decimal;
// T text; M multi-text; any other letter stores the bytes as a number, which the
// store refuses unless there are four), the value's name, '=', and its bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/qor_registry.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"
#include "platform/exceptions.h"
#include "platform/registry.h"
#include "platform/registry_store.h"
#include "platform/win_app.h"
#include "prefs/user_prefs.h"

namespace {
const char kRoot[] = "Software\\QorFuzz";
const char kSectionPath[] = "Software\\QorFuzz\\Prefs\\Settings";
const char kSection[] = "Settings";

struct Entry {
  char type;
  std::string name;
  std::string bytes;
};

std::vector<Entry> ParseEntries(const std::string& input) {
  std::vector<Entry> entries;
  size_t from = 0;
  while (from < input.size()) {
    size_t end = input.find('\n', from);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(from, end - from);
    from = end + 1;
    const size_t equals = line.find('=');
    if (line.empty() || equals == std::string::npos) continue;
    entries.push_back({line[0], line.substr(1, equals - 1), line.substr(equals + 1)});
  }
  return entries;
}

void Store(HKEY key, const Entry& entry) {
  RegistryValueType type = kRegNumber;
  std::string bytes = entry.bytes;
  if (entry.type == 'N') {
    const auto number = static_cast<uint32_t>(std::strtoll(bytes.c_str(), nullptr, 10));
    bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
  } else if (entry.type == 'T') {
    type = kRegText;
  } else if (entry.type == 'M') {
    type = kRegMultiText;
  }
  qordata::RegistrySetValue(key, entry.name.c_str(), type, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void ReadTyped(const std::vector<Entry>& entries) {
  try {
    CQorRegistry registry(HKEY_CURRENT_USER, kSectionPath);
    for (const Entry& entry : entries) {
      const char* name = entry.name.c_str();
      registry.GetIntValue(name, -1);
      registry.GetDoubleValue(name, 0.0);
      char small[8];
      try {
        const unsigned needed = registry.GetStrValue(name, small, sizeof small, "");
        FuzzCheck(needed < sizeof small || small[sizeof small - 1] == '\0', "a text left unterminated");
      } catch (CQorException&) {
      }
      try {
        registry.GetMultiValue(name, small, sizeof small);
        FuzzCheck(small[sizeof small - 1] == '\0' || std::string(small, sizeof small).find('\0') != std::string::npos,
                  "a multi-text left unterminated");
      } catch (CQorException&) {
      }
    }
  } catch (CQorException&) {
  }
}

CWinApp& Application() {
  FuzzScratchDir();  // the registry lives there
  static CWinApp app("Prefs");
  app.SetRegistryKey("QorFuzz");
  return app;
}
}  // namespace

QORDATA_FUZZ_TARGET(user_prefs) {
  CWinApp& app = Application();
  qordata::RegistryDeleteKey(HKEY_CURRENT_USER, kRoot);
  const std::vector<Entry> entries = ParseEntries(std::string(reinterpret_cast<const char*>(data), size));
  HKEY key = nullptr;
  FuzzCheck(qordata::RegistryCreateKey(HKEY_CURRENT_USER, kSectionPath, &key) == 0, "the section cannot be made");
  for (const Entry& entry : entries) Store(key, entry);
  qordata::RegistryCloseKey(key);

  ReadTyped(entries);
  CUserPrefs prefs;
  FuzzCheck(prefs.LoadFromRegistry(&app, kSection), "loading the preferences failed");
  // What was loaded saves and loads again to the same settings.
  prefs.SaveToRegistry(&app, kSection);
  CUserPrefs again;
  again.LoadFromRegistry(&app, kSection);
  FuzzCheck(again.m_bShowSettings == prefs.m_bShowSettings && again.m_bSIUnits == prefs.m_bSIUnits &&
                again.m_bNonMargin == prefs.m_bNonMargin && again.m_eCoreRegion == prefs.m_eCoreRegion,
            "the preferences change when saved and loaded again");
}
