// qordata.Design and qordata.Variable: one design in any of its three forms.
//
// A Variable names its design and its ID only: every read and change goes to
// the design's record of that ID, so it sees every change made elsewhere, and it
// holds the design alive, so dropping the design first leaves it usable.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/user_rec_db.h"
#include "services/design_file.h"
#include "services/report/design_report.h"
#include "services/report/html_page.h"
#include <pybind11/stl.h>

#include "framework/locale_guard.h"
#include "python/bindings.h"
#include "python/design_files.h"
#include "python/errors.h"
#include "python/py_text.h"
#include "python/py_whole.h"

namespace {
// The code for a variable that no longer exists; it matches kNotFound in database_binding.cpp.
constexpr int kNotFound = 76;
// The code for setting a frozen variable without force.
constexpr int kFrozen = 77;

// Shared by the Design handle and every Variable it hands out, so the design lives as long as any
// of them.
struct DesignState {
  CUserRecDB design;
  std::string path;  // empty for the default template
  std::string form;  // "udf", "udx", "qdb"; "template" for the default template
};
using DesignPtr = std::shared_ptr<DesignState>;

// Runs `read` with the design showing US (si false) or SI units, its own
// choice restored afterwards.
template <class Read>
auto InUnits(CUserRecDB& design, bool si, Read read) {
  // The restore lives in a destructor, so the design's own unit choice comes back even when `read`
  // throws. The result type is whatever `read` returns.
  const int shown = design.IsSIUnits();
  design.SetSIUnits(si ? 1 : 0);
  struct Restore {
    CUserRecDB& design;
    int shown;
    ~Restore() { design.SetSIUnits(shown); }
  } restore{design, shown};
  return read();
}

class Variable {
 public:
  Variable(DesignPtr state, uint32_t id) : m_state(std::move(state)), m_id(id) {}

  // The lookup by ID runs on every call, so no pointer is kept. A variable removed from the design
  // raises QorError kNotFound instead of reading freed memory.
  CUDFRecord& Record() const {
    CUDFRecord* record = m_state->design.Find(static_cast<int>(m_id));
    if (record == nullptr) {
      throw QorError(kNotFound, m_state->path, "variable " + std::to_string(m_id) + " is no longer in the design");
    }
    return *record;
  }

  uint32_t Id() const { return m_id; }
  py::str Name() const { return HostTextToPython(Record().m_strName.str()); }
  py::str Description() const { return HostTextToPython(Record().m_strDescription.str()); }
  std::string Type() const { return std::string(1, Record().GetCharVType()); }
  bool IsText() const { return Record().m_eType == UDF_TEXT; }
  bool IsOutput() const { return Record().m_bIsOutput != 0; }
  bool Converts() const { return Record().m_pToSI != nullptr; }
  bool Frozen() const { return Record().GetUserSet() != 0; }
  void SetFrozen(bool frozen) { Record().SetUserSet(frozen ? 1 : 0); }

  // The value as stored (US units): a number, or the text of a text variable.
  py::object Value() const {
    const CUDFRecord& record = Record();
    if (record.m_eType == UDF_TEXT) return HostTextToPython(record.m_strValueText.str());
    // The stored double is converted to long long, which cuts off any fraction toward zero.
    if (record.m_eType == UDF_INTEGER) return py::int_(static_cast<long long>(record.m_dValue));
    return py::float_(record.m_dValue);
  }

  // The pointer to a member function chooses the getter, value, minimum or maximum, which is then
  // read under the chosen units.
  double Number(bool si, double (CUDFRecord::*get)() const) const {
    CUDFRecord& record = Record();
    return InUnits(m_state->design, si, [&] { return (record.*get)(); });
  }

  py::str Text(bool si) const {
    // For as long as `numbers` lives, the number text is formatted under the classic locale.
    CQorCLocale numbers;
    CUDFRecord& record = Record();
    return HostTextToPython(InUnits(m_state->design, si, [&] { return record.GetFormattedString(101).str(); }));
  }

  double Default() const { return Record().GetDefaultValue(); }

  // The frozen-flag rule of the design: a frozen variable takes a value only when forced.
  void Set(const py::object& value, bool force, bool si) {
    // The record keeps the value's text beside the number.
    CQorCLocale numbers;
    CUDFRecord& record = Record();
    // The frozen check comes before the type check, so any value given to a frozen variable
    // without force reports the frozen flag.
    if (record.GetUserSet() && !force) {
      throw QorError(kFrozen, m_state->path,
                     "variable " + qordata::HostToUtf8(record.m_strName.str()) + " is frozen; pass force=True");
    }
    // A text variable is set by ID through the design. `si` has no effect on it.
    if (record.m_eType == UDF_TEXT) {
      if (!py::isinstance<py::str>(value)) throw py::type_error(Refusal(record, "takes a str", value, true));
      m_state->design.SetStrValue(static_cast<int>(m_id), HostTextFromPython(value).c_str());
      return;
    }
    const double number = NumberOf(record, value);
    // The number is read in the chosen units. The force flag also reaches SetValueUnits.
    InUnits(m_state->design, si, [&] { return record.SetValueUnits(number, force ? 1 : 0); });
  }

  // The number a numeric variable takes from `value`: TypeError for what is no
  // number, ValueError for a number the design cannot hold.
  static double NumberOf(const CUDFRecord& record, const py::object& value) {
    // str and bytes are refused even if they offer __float__, so "90" is never read as a number.
    // None and objects without __float__ are refused too.
    if (value.is_none() || py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value) ||
        !py::hasattr(value, "__float__")) {
      throw py::type_error(Refusal(record, "takes a number", value, true));
    }
    const double number = py::float_(value).cast<double>();
    // Infinity and NaN give ValueError without the type name: float("inf") gives "variable X takes
    // a finite number, not inf".
    if (!std::isfinite(number)) throw py::value_error(Refusal(record, "takes a finite number", value, false));
    return number;
  }

  // "variable VACMIN takes a number, not str '90'"; the type is named when it is the fault.
  static std::string Refusal(const CUDFRecord& record, const char* what, const py::object& value, bool byType) {
    // byType chooses whether the Python type name goes before the repr.
    const std::string type = byType ? std::string(Py_TYPE(value.ptr())->tp_name) + " " : std::string();
    return "variable " + record.m_strName.str() + " " + what + ", not " + type + py::repr(value).cast<std::string>();
  }

  // Each entry looks the record up again by ID. "text" and "si_text" are the same value formatted
  // in US and in SI units.
  py::dict ToDict() const {
    py::dict fields;
    fields["id"] = Id();
    fields["name"] = Name();
    fields["description"] = Description();
    fields["type"] = Type();
    fields["value"] = Value();
    fields["text"] = Text(false);
    fields["si_text"] = Text(true);
    fields["min"] = Number(false, &CUDFRecord::GetMinValueUnits);
    fields["max"] = Number(false, &CUDFRecord::GetMaxValueUnits);
    fields["default"] = Default();
    fields["frozen"] = Frozen();
    fields["output"] = IsOutput();
    return fields;
  }

  std::string Repr() const {
    CQorCLocale numbers;
    return "<qordata.Variable " + std::to_string(m_id) + " " + Record().m_strName.str() + " = " +
           Record().GetFormattedString(101).str() + ">";
  }

 private:
  DesignPtr m_state;
  uint32_t m_id;
};

class Design {
 public:
  // None reads the default template and sets the form "template". Otherwise ReadDesignFile returns
  // the form it read.
  static Design Open(const py::object& path) {
    auto state = std::make_shared<DesignState>();
    if (path.is_none()) {
      ReadDefaultDesign(state->design);
      state->form = "template";
    } else {
      state->path = PathFromPython(path);
      state->form = ReadDesignFile(state->design, state->path);
    }
    return Design(std::move(state));
  }

  py::object Path() const { return m_state->path.empty() ? py::object(py::none()) : ToPython(m_state->path); }
  const std::string& Form() const { return m_state->form; }
  bool Si() const { return m_state->design.IsSIUnits() != 0; }
  void SetSi(bool si) { m_state->design.SetSIUnits(si ? 1 : 0); }
  int Length() { return m_state->design.GetRecCount(); }

  py::object Version() const {
    CString version;
    return m_state->design.GetHeaderVersion(version) ? py::object(HostTextToPython(version.str()))
                                                     : py::object(py::none());
  }

  // Only IDs are kept, in the design's record order. A variable removed later raises QorError when
  // used.
  std::vector<Variable> Variables() const {
    std::vector<Variable> variables;
    CUserRecDB::RecordIterator it;
    for (CUDFRecord* r = m_state->design.GetFirstRecord(it); r != nullptr; r = m_state->design.GetNextRecord(it)) {
      variables.emplace_back(m_state, r->m_nID);
    }
    return variables;
  }

  // An ID of any size: one no variable can have is a KeyError like any other missing one.
  Variable ById(const py::object& id) const {
    // RequireWhole refuses a value that is not whole. An ID outside 0..INT32_MAX, or one
    // WholeNumber gives no value for, is never cast to int, so it cannot wrap onto a real ID: -1
    // and 2**31 both give KeyError.
    RequireWhole(id, "an ID");
    const std::optional<long long> number = WholeNumber(id);
    const bool possible = number && *number >= 0 && *number <= INT32_MAX;
    const CUDFRecord* record = possible ? m_state->design.Find(static_cast<int>(*number)) : nullptr;
    if (record == nullptr) throw py::key_error("no variable with ID " + py::str(id).cast<std::string>());
    return Variable(m_state, record->m_nID);
  }

  Variable ByName(const py::object& name) const {
    // The name is looked up as host text through the design's own Find by name.
    const CUDFRecord* record = m_state->design.Find(HostTextFromPython(name).c_str());
    if (record == nullptr) throw py::key_error(py::repr(name).cast<std::string>());
    return Variable(m_state, record->m_nID);
  }

  Variable Get(const py::object& key) const {
    // Anything with __index__ counts as an ID: True looks up ID 1. A float has no __index__ and
    // raises TypeError.
    if (py::isinstance<py::str>(key)) return ByName(key);
    // Whole numbers of other types (numpy's among them) say so through __index__.
    if (!py::hasattr(key, "__index__")) {
      throw py::type_error(std::string("a variable is found by ID (int) or name (str), not ") +
                           Py_TYPE(key.ptr())->tp_name);
    }
    return ById(key);
  }

  void Write(const py::object& path) { WriteDesignFile(m_state->design, PathFromPython(path)); }

  std::string Repr() {
    const std::string source = m_state->path.empty() ? "default template" : m_state->path + " (" + m_state->form + ")";
    return "<qordata.Design " + source + ", " + std::to_string(Length()) + " variables>";
  }

  // The page of `design report`, with the databases the last load_folder filled
  // and the messages that load showed.
  void Report(const py::object& path, const std::vector<std::string>& messages) {
    const std::string target = PathFromPython(path);
    const std::string file = m_state->path.empty() ? "(default template)" : m_state->path;
    // The default template has no form of its own in the report and is shown as
    // DesignForm::kUserData.
    const DesignForm form = m_state->form == "template" ? DesignForm::kUserData : FormNamed(m_state->form);
    WithServiceErrors(target, nullptr, [&] {
      WriteHtmlPage(MakeDesignReport(m_state->design, file, form, messages).html, target);
    });
  }

 private:
  // Private: only the static Open makes a Design.
  explicit Design(DesignPtr state) : m_state(std::move(state)) {}
  DesignPtr m_state;
};
}  // namespace

void BindDesigns(py::module_& module) {
  // The "value" setter calls Set without force and in US units, so a frozen variable raises there.
  // Only set(..., force=True) overrides the flag.
  py::class_<Variable>(module, "Variable",
                       "One design variable. It keeps its design alive and always shows the design's current\n"
                       "record of its ID. Values are stored in US units; the si_ forms convert the few variables\n"
                       "that have an SI unit (flux densities, current capacity, wire gauges).")
      .def_property_readonly("id", &Variable::Id)
      .def_property_readonly("name", &Variable::Name)
      .def_property_readonly("description", &Variable::Description)
      .def_property_readonly("type", &Variable::Type, "\"I\" integer, \"F\" floating, \"T\" text.")
      .def_property("value", &Variable::Value,
                    [](Variable& v, const py::object& value) { v.Set(value, false, false); },
                    "The value as stored (US units); a str for a text variable. Setting it follows the\n"
                    "frozen-flag rule: a frozen variable raises qordata.Error (use set(..., force=True)).")
      .def_property_readonly("text", [](const Variable& v) { return v.Text(false); },
                             "The value as the design shows it, in US units.")
      .def_property_readonly("si_text", [](const Variable& v) { return v.Text(true); },
                             "The value as the design shows it, in SI units.")
      .def_property_readonly("si_value",
                             [](const Variable& v) { return v.Number(true, &CUDFRecord::GetValueUnits); })
      .def_property_readonly("min", [](const Variable& v) { return v.Number(false, &CUDFRecord::GetMinValueUnits); })
      .def_property_readonly("max", [](const Variable& v) { return v.Number(false, &CUDFRecord::GetMaxValueUnits); })
      .def_property_readonly("si_min", [](const Variable& v) { return v.Number(true, &CUDFRecord::GetMinValueUnits); })
      .def_property_readonly("si_max", [](const Variable& v) { return v.Number(true, &CUDFRecord::GetMaxValueUnits); })
      .def_property_readonly("default", &Variable::Default)
      .def_property_readonly("converts", &Variable::Converts, "True when the variable has an SI unit of its own.")
      .def_property_readonly("is_output", &Variable::IsOutput)
      .def_property("frozen", &Variable::Frozen, &Variable::SetFrozen,
                    "The user-set flag: a frozen variable keeps its value unless forced.")
      .def("set", &Variable::Set, py::arg("value"), py::kw_only(), py::arg("force") = false, py::arg("si") = false,
           "Sets the value (in SI units when si=True); force=True overrides the frozen flag.")
      .def("to_dict", &Variable::ToDict, "Every property as a dict.")
      .def("__repr__", &Variable::Repr);

  py::class_<Design>(module, "Design", "One design: its variables by ID and by name, in ID order.")
      .def_property_readonly("path", &Design::Path, "The file it was read from; None for the default template.")
      .def_property_readonly("form", &Design::Form, "\"udf\", \"udx\", \"qdb\", or \"template\".")
      .def_property_readonly("version", &Design::Version, "The version its header carries; None when none.")
      .def_property("si", &Design::Si, &Design::SetSi, "True when the design shows SI units.")
      .def("__len__", &Design::Length)
      .def("__iter__", [](const Design& d) { return py::iter(py::cast(d.Variables())); })
      .def("variables", &Design::Variables, "Every variable, in ID order.")
      .def("by_id", &Design::ById, py::arg("id"), "The variable with this ID; KeyError when none.")
      .def("by_name", &Design::ByName, py::arg("name"), "The variable with this name; KeyError when none.")
      .def("__getitem__", &Design::Get, py::arg("key"), "A variable by ID (int) or name (str).")
      .def("__repr__", &Design::Repr)
      .def("_write", &Design::Write, py::arg("path"))
      .def("_report", &Design::Report, py::arg("path"), py::arg("messages"));

  // With no path, the default template is read.
  module.def("open_design", &Design::Open, py::arg("path") = py::none(),
             "Reads a design: .udx the XML design file, .qdb the binary design archive, any other name the text\n"
             "user data file; the text and XML forms on top of the default template. None: the default template.");
}
