// A host outside the tree, built against the installed package alone: one call
// into every subsystem through the umbrella header, on the sample database folder
// (QORDATA_APP_DIR) and a scratch registry (QORDATA_REGISTRY).
#include <qordata/QorDataExt.h>

#include <cstdio>
#include <sstream>

namespace {
// Counts failed checks; main's exit status rests on it.
int failures = 0;

// A failed check is printed and counted but is not fatal, so one run reports every subsystem that
// fails.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "consumer: %s\n", what);
    ++failures;
  }
}

void Platform() {
  CString text("  Zulmar  ");
  text.Trim();
  Check(text == "Zulmar", "CString trims");
  // The storing archive lives in its own block and is gone before the rewind, so the load archive
  // reads what it wrote.
  CMemFile memory;
  {
    CArchive out(&memory, CArchive::store);
    out << text;
  }
  memory.SeekToBegin();
  CArchive in(&memory, CArchive::load);
  CString back;
  in >> back;
  Check(back == text, "a string stored in an archive reads back");
}

void Framework() {
  Check(QorMakeStrValue(7, 5, 3) == "007  ", "fixed column of an integer");
  Check(GetFamilyString(eFamilyJaxKQ65).GetLength() > 0, "a family has a name");
  CQorAppVersionInfo version;
  Check(version.m_nMajor == 4, "module version 4");
  int major = 0, minor = 0, patch = 0;
  GetLibraryVersion(major, minor, patch);
  Check(major == QORDATA_VERSION_MAJOR && minor == QORDATA_VERSION_MINOR && patch == QORDATA_VERSION_PATCH,
        "the library loaded is the version its header says");
  // The value is written and read back in the scratch registry that the environment names.
  CQorRegistry registry("Software/QorDataConsumer");
  registry.SetIntValue("Answer", 42);
  Check(registry.GetIntValue("Answer", 0) == 42, "registry keeps a number");
}

void Xml() {
  // The XML archive's scope ends before its stream is searched.
  std::ostringstream stream;
  {
    CXmlArchive out(stream, "ROOT");
    out.AddValue("VALUE", 5);
    Check(out.SaveXmlFile(), "XML archive writes");
  }
  Check(stream.str().find("VALUE") != std::string::npos, "XML archive holds the value");
}

void ComponentsAndModule(const CString& folder) {
  // LoadAllDB gives 1 on success. The checks after it, and DesignAndVariables, need the loaded
  // databases, so the order of calls in main matters.
  Check(LoadAllDB(folder) == 1, "the sample folder loads");
  Check(GetCompDB() != nullptr && GetCompDB()->GetRecCount() > 0, "devices loaded");
  Check(GetCapacityDB()->GetRecCount() > 0, "capacitor values loaded");
  Check(GetUdfDB()->GetRecCount() == 287, "the template holds 287 variables");
}

void DesignAndVariables() {
  CUserRecDB design;
  // The design starts as a copy of the template's records, so variable 24 exists to be set.
  design.CopyRecords(*GetUdfDB());
  Check(design.SetValue(24, 30.0, 1) == 1, "a design takes a value");
  Check(design.GetValue(24) == 30.0, "and gives it back");
  // The created variable is owned here and deleted after the check.
  CQorVar* var = CQorVar::CreateVarFromUDF(&design, design.Find(24));
  Check(var != nullptr && var->GetValueDouble(false, 0) == 30.0, "a typed variable reads the design");
  delete var;
  Check(GetUomFactory().GetUom("W") != nullptr, "the unit registry knows watts");
}

void PrefsAndDiagnostics() {
  CUserPrefs prefs;
  Check(prefs.GetDefaultMargin() >= 0.0, "preferences have a margin");
  CDesignDiags diags;
  // A fresh list takes the one warning, so its count must be exactly 1.
  diags.AddWarning(32, 7, nullptr);
  Check(diags.GetCount() == 1, "a warning is kept");
  CLogTrace log;
  Check(log.WriteLine(nullptr) == 0, "the trace log refuses a null line");
}
}  // namespace

int main() {
  Platform();
  Framework();
  Xml();
  ComponentsAndModule(GetDefaultDirDB());
  DesignAndVariables();
  PrefsAndDiagnostics();
  // The exit status is 0 only when no check failed.
  std::printf("consumer: %s\n", failures == 0 ? "every subsystem answered" : "failed");
  return failures == 0 ? 0 : 1;
}
