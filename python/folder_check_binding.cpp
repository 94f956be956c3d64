// qordata.check_folder: the library's folder check, its findings as objects
// with the fields the tool's table and JSON give, and its rules table.
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "framework/last_error.h"
#include "module/folder_check.h"
#include "platform/filesystem.h"
#include "python/bindings.h"
#include "python/errors.h"
#include "python/py_text.h"

namespace {

using qordata::EFindingSeverity;
using qordata::SCheckRule;
using qordata::SFolderFinding;

// Only kError reads as "error"; every other severity is reported as "warning".
const char* SeverityName(EFindingSeverity severity) {
  return severity == EFindingSeverity::kError ? "error" : "warning";
}

// What check_folder returns: the folder as given, the findings in the order the check reported
// them, and the number the check returned as its error count.
struct FolderCheck {
  std::string folder;
  std::vector<SFolderFinding> findings;
  int errors = 0;
};

// Reporter given to CheckDatabaseFolder; it appends each finding to the vector it was built on, so
// that vector must outlive the check.
class Collector : public qordata::IFolderCheckReporter {
 public:
  explicit Collector(std::vector<SFolderFinding>& findings) : m_findings(findings) {}
  void Report(const SFolderFinding& finding) override { m_findings.push_back(finding); }

 private:
  // A reference, so findings land straight in FolderCheck.findings as the check reports them.
  std::vector<SFolderFinding>& m_findings;
};

FolderCheck CheckFolder(const py::object& path) {
  FolderCheck check;
  check.folder = PathFromPython(path);
  Collector collector(check.findings);
  try {
    // The returned number becomes the error count that __bool__ and __repr__ rely on.
    check.errors = qordata::CheckDatabaseFolder(check.folder, collector);
  } catch (const CQorException& e) {
    // The message names the folder first. A folder that is not there is a
    // missing file to Python, as for load_folder; one that holds no database
    // is the module's error alone, not a folder given for a file.
    const std::string text = qordata::HostToUtf8(e.m_strMessage.str());
    // Example: folder "db" gives the prefix "db: ", and a message "db: not found" becomes the text
    // "not found" with "db" as the error's file.
    const std::string named = check.folder + ": ";
    // Both tests must hold: only a folder that is not on disk and whose message begins with its
    // name keeps the folder as the file, with the prefix cut so the name is not given twice; rfind
    // at 0 is a prefix test.
    if (qordata::GetPathKind(check.folder.c_str()) == qordata::PathKind::missing && text.rfind(named, 0) == 0) {
      throw QorError(e.m_nCode, check.folder, text.substr(named.size()));
    }
    // Every other failure names no file, so the text keeps its folder prefix and the error is
    // raised as plain qordata.Error.
    throw QorError(e.m_nCode, std::string(), text);
  }
  return check;
}

// Keys follow the same order as Finding's properties, and severity goes through SeverityName as
// the property does.
py::dict FindingDict(const SFolderFinding& f) {
  py::dict fields;
  fields["file"] = ToPython(f.file);
  fields["kind"] = ToPython(f.kind);
  fields["record"] = ToPython(f.record);
  fields["field"] = ToPython(f.field);
  fields["found"] = ToPython(f.found);
  fields["expected"] = ToPython(f.expected);
  fields["rule"] = ToPython(f.rule);
  fields["severity"] = SeverityName(f.severity);
  return fields;
}

std::string FindingRepr(const SFolderFinding& f) {
  return "<qordata.Finding " + std::string(SeverityName(f.severity)) + " " + f.rule + " " + f.file +
         (f.record.empty() ? "" : " record " + f.record) + (f.field.empty() ? "" : " " + f.field) + ">";
}

}  // namespace

void BindFolderCheck(py::module_& module) {
  py::class_<SFolderFinding>(module, "Finding",
                             "One finding of check_folder: the file, the kind, the record (its ID, or its key\n"
                             "where the kind has none; empty for the whole file), the field, what was found and\n"
                             "what was expected, the rule and its severity (\"error\" or \"warning\").")
      .def_property_readonly("file", [](const SFolderFinding& f) { return ToPython(f.file); })
      .def_property_readonly("kind", [](const SFolderFinding& f) { return ToPython(f.kind); })
      .def_property_readonly("record", [](const SFolderFinding& f) { return ToPython(f.record); })
      .def_property_readonly("field", [](const SFolderFinding& f) { return ToPython(f.field); })
      .def_property_readonly("found", [](const SFolderFinding& f) { return ToPython(f.found); })
      .def_property_readonly("expected", [](const SFolderFinding& f) { return ToPython(f.expected); })
      .def_property_readonly("rule", [](const SFolderFinding& f) { return ToPython(f.rule); })
      .def_property_readonly("severity", [](const SFolderFinding& f) { return SeverityName(f.severity); })
      .def("to_dict", &FindingDict, "Every field as a dict, in the order the tool's table gives them.")
      .def("__repr__", &FindingRepr);

  // Registered after Finding, since the findings property and __iter__ convert the vector through
  // pybind11/stl.h into a list of Finding objects; each access builds a new list from a copy of
  // the vector.
  py::class_<FolderCheck>(module, "FolderCheck", "What check_folder found in a database folder.")
      .def_property_readonly("folder", [](const FolderCheck& c) { return ToPython(c.folder); })
      .def_property_readonly(
          "findings", [](const FolderCheck& c) { return c.findings; },
          "Every finding, as the check made them: each file's own first, then the rules\n"
          "across files in the order of check_rules().")
      .def_property_readonly(
          "errors", [](const FolderCheck& c) { return c.errors; }, "How many findings are errors.")
      .def("__len__", [](const FolderCheck& c) { return c.findings.size(); })
      .def("__iter__", [](const FolderCheck& c) { return py::iter(py::cast(c.findings)); })
      .def(
          "__bool__", [](const FolderCheck& c) { return c.errors == 0; }, "True when the check found no error.")
      .def("__repr__", [](const FolderCheck& c) {
        // Warnings are every finding that is not an error: 5 findings with 2 errors print "2
        // errors, 3 warnings". The error count must not exceed the findings' count, as the
        // subtraction is unsigned.
        return "<qordata.FolderCheck " + c.folder + ": " + std::to_string(c.errors) + " errors, " +
               std::to_string(c.findings.size() - static_cast<size_t>(c.errors)) + " warnings>";
      });

  // Rule rows use the same severity names as findings, so a finding's rule can be matched to its
  // row by name.
  py::class_<SCheckRule>(module, "CheckRule", "A row of the folder check's rules table.")
      .def_property_readonly("name", [](const SCheckRule& r) { return ToPython(r.name); })
      .def_property_readonly("severity", [](const SCheckRule& r) { return SeverityName(r.severity); })
      .def_property_readonly("fix", [](const SCheckRule& r) { return ToPython(r.fix); })
      .def_property_readonly(
          "stops_startup", [](const SCheckRule& r) { return r.stopsStartup; },
          "True when the start-up load of the folder stops on a finding of the rule.")
      .def("__repr__", [](const SCheckRule& r) { return std::string("<qordata.CheckRule ") + r.name + ">"; });

  // Unlike load_folder, the path is required and goes through PathFromPython before the check.
  module.def("check_folder", &CheckFolder, py::arg("path"),
             "Checks a database folder's files against one another, as `qordata db check FOLDER` does: each\n"
             "file as the start-up load reads it, then every rule of check_rules(). The module's loaded\n"
             "databases are left as they are. A folder that is not there, or holds no database file,\n"
             "raises qordata.Error.");
  // Returns the library's rules vector, converted to a list of CheckRule by the stl caster on each
  // call.
  module.def(
      "check_rules", [] { return qordata::FolderCheckRules(); },
      "The folder check's rules, in the order the check walks them.");
}
