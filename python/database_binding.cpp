// qordata.Database and qordata.Record: one database file of any kind and form.
//
// A Record is a copy of a database record taken when it was handed out, and it
// holds its database alive: it never points into the database, so closing the
// database, deleting the record or dropping the database first leaves it
// readable. A change made through it finds the stored record again by the
// values it last saw and goes through the database's own checked update.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "platform/string_format.h"
#include "python/bindings.h"
#include "python/errors.h"
#include "python/kinds_adapter.h"
#include "python/py_text.h"
#include "python/py_whole.h"
#include "services/report/db_report.h"
#include "services/report/html_page.h"

namespace {
// The error code a QorError carries when RequireStored finds no stored record equal to this copy's
// values.
constexpr int kNotFound = 76;

// Shared through StatePtr by the Database handle and by every Record it hands out. Closing resets
// db here, so each holder sees the close at once. Only Database::Open fills source and warnings; a
// database from New keeps them empty, which Path, Form, DefaultForm and Report read as "made in
// memory".
struct DatabaseState {
  DatabaseState(Kind k, std::unique_ptr<IQorAbstractDB> d) : kind(std::move(k)), db(std::move(d)) {}
  Kind kind;
  std::unique_ptr<IQorAbstractDB> db;  // null once closed
  DatabaseSource source;
  std::vector<std::string> warnings;

  // Every use of the records goes through here. After Close, a Database or Record raises QorError
  // with code 0 and the file name instead of dereferencing a null pointer.
  IQorAbstractDB& Open() const {
    if (!db) throw QorError(0, source.file, "the database is closed");
    return *db;
  }
};
using StatePtr = std::shared_ptr<DatabaseState>;

// Each FieldValue alternative has its own Python type. An empty value, or any alternative not
// tested here, becomes None.
py::object ToPythonValue(const FieldValue& value) {
  if (const auto* whole = std::get_if<long long>(&value)) return py::int_(*whole);
  if (const auto* number = std::get_if<double>(&value)) return py::float_(*number);
  if (const auto* text = std::get_if<std::string>(&value)) return ToPython(*text);
  return py::none();
}

// The order of the tests matters. bool comes before int because a Python bool is also an int, so
// True is stored as 1. str comes before the duck-typed tests at the end.
FieldValue FromPythonValue(const py::handle& value) {
  if (value.is_none()) return std::monostate();
  if (py::isinstance<py::bool_>(value)) return static_cast<long long>(value.cast<bool>());
  if (py::isinstance<py::int_>(value)) return WholeNumberOrOverflow(value, "field value");
  if (py::isinstance<py::float_>(value)) return value.cast<double>();
  if (py::isinstance<py::str>(value)) return FromPython(value);
  // Numbers of other types (numpy's among them) say what they are through these.
  if (py::hasattr(value, "__index__")) return WholeNumberOrOverflow(value, "field value");
  // This is tested after __index__, so an object offering both, such as a numpy integer, is stored
  // as a whole number. Calling py::float_ on the object runs Python's float().
  if (py::hasattr(value, "__float__")) return py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
  throw py::type_error("a field takes a number, a str or None");
}

// NaN never equals itself under ==, so two NaN doubles are counted the same here; without this, a
// record holding NaN could never be found again. Otherwise the variant comparison also needs the
// same alternative, so 1 (whole) and 1.0 (number) differ.
bool SameValue(const FieldValue& a, const FieldValue& b) {
  const auto* x = std::get_if<double>(&a);
  const auto* y = std::get_if<double>(&b);
  if (x && y && std::isnan(*x) && std::isnan(*y)) return true;
  return a == b;
}

// Compares every field by index, 0 to n-1, in the kind's field order. RequireStored uses it to
// find the stored record again.
bool SameRecord(const Kind& kind, const IQorAbstractRecord& a, const IQorAbstractRecord& b) {
  for (size_t i = 0; i < kind.FieldNames().size(); ++i) {
    if (!SameValue(kind.Get(a, static_cast<int>(i)), kind.Get(b, static_cast<int>(i)))) return false;
  }
  return true;
}

// An unknown name raises AttributeError rather than QorError. That way, attribute access on a
// Record fails as Python expects, and hasattr gives False.
int RequireField(const Kind& kind, const std::string& name) {
  const int index = kind.FieldIndex(name);
  if (index < 0) throw py::attribute_error("a record of " + kind.Description() + " has no field \"" + name + "\"");
  return index;
}

// Sets the fields in dict order into `record`. If a later field fails, the earlier ones stay set,
// so callers pass a scratch record, never stored data. A QorError from kind.Set is raised again
// with the same code and text, now naming the database's file.
void SetFields(const Kind& kind, IQorAbstractRecord& record, const py::dict& fields, const std::string& file) {
  for (const auto& item : fields) {
    const int index = RequireField(kind, FromPython(item.first));
    try {
      kind.Set(record, index, FromPythonValue(item.second));
    } catch (const QorError& e) {
      throw QorError(e.code(), file, e.text());
    }
  }
}

// Reads come from the Record's own copy, not from the database, so Get, ToDict and Repr keep
// working after Close. Only Update and the delete path touch the database.
class Record {
 public:
  Record(StatePtr state, std::unique_ptr<IQorAbstractRecord> values)
      : m_state(std::move(state)), m_values(std::move(values)) {}

  py::object Get(const std::string& name) const {
    return ToPythonValue(m_state->kind.Get(*m_values, RequireField(m_state->kind, name)));
  }

  // A single assignment goes through Update, so it gets the same stored-record check and the same
  // all-or-nothing outcome.
  void Set(const std::string& name, const py::object& value) {
    py::dict fields;
    fields[ToPython(name)] = value;
    Update(fields);
  }

  // All fields at once through the database's checked update; nothing changes on a refusal.
  void Update(const py::dict& fields) {
    const Kind& kind = m_state->kind;
    // Calling Open first makes a closed database raise before any field is converted.
    IQorAbstractDB& db = m_state->Open();
    // The new values go into a copy, so a failing SetFields or a refused update leaves m_values as
    // it was.
    std::unique_ptr<IQorAbstractRecord> changed = kind.Copy(*m_values);
    SetFields(kind, *changed, fields, m_state->source.file);
    // The check runs after the fields convert and before the database is asked. A record changed
    // or removed elsewhere is then refused with kNotFound rather than overwritten.
    RequireStored();
    if (!kind.Update(db, *m_values, *changed)) ThrowLastError(db, m_state->source.file, "the change was refused");
    // The copy is replaced only after the update succeeds, so it always matches what the database
    // last accepted. The next RequireStored depends on that.
    m_values = std::move(changed);
  }

  // QorError unless the database still holds the record as this copy last saw
  // it: a change made meanwhile elsewhere is not overwritten unseen.
  void RequireStored() const {
    bool found = false;
    // ForEach cannot stop early, so the walk always covers every record; the || skips SameRecord
    // once a match is found. Two identical stored records both count as a match.
    m_state->kind.ForEach(m_state->Open(), [&](const IQorAbstractRecord& record) {
      found = found || SameRecord(m_state->kind, record, *m_values);
    });
    if (!found) throw QorError(kNotFound, m_state->source.file, "the record is no longer in the database as read");
  }

  // Each value goes through Get, so it converts exactly as attribute access does, in the kind's
  // field order.
  py::dict ToDict() const {
    py::dict fields;
    for (const std::string& name : m_state->kind.FieldNames()) fields[ToPython(name)] = Get(name);
    return fields;
  }

  // Shows the kind's key fields, then its name field when it has one. For a kind "k" whose only
  // key field is ID and which has no name field, the result is "<qordata.Record k ID=3>".
  std::string Repr() const {
    std::string text = "<qordata.Record " + m_state->kind.Name();
    std::vector<std::string> shown = m_state->kind.KeyFields();
    if (!m_state->kind.NameField().empty()) shown.push_back(m_state->kind.NameField());
    for (const std::string& name : shown) text += " " + name + "=" + py::repr(Get(name)).cast<std::string>();
    return text + ">";
  }

  // Lists the fields plus the members bound in BindDatabases, since __getattr__ hides the fields
  // from Python's default dir.
  py::list Dir() const {
    py::list names;
    for (const std::string& name : m_state->kind.FieldNames()) names.append(ToPython(name));
    for (const char* name : {"kind", "to_dict", "update", "database"}) names.append(name);
    return names;
  }

  // Delete compares this pointer with its own state to tell whether the record came from the same
  // database.
  const StatePtr& State() const { return m_state; }
  // The databases find the stored record by the key of this copy.
  IQorAbstractRecord& Values() { return *m_values; }

 private:
  StatePtr m_state;
  std::unique_ptr<IQorAbstractRecord> m_values;
};

// A handle only: copies share one DatabaseState. The Database that Record.database returns
// therefore sees the same records and the same closed flag.
class Database {
 public:
  explicit Database(StatePtr state) : m_state(std::move(state)) {}

  // An empty kind name asks KindOfFile to choose the kind from the file. Lines or records the load
  // refused are kept as warnings instead of failing the open.
  static Database Open(const py::object& path, const py::object& kindName) {
    const std::string file = PathFromPython(path);
    const Kind kind = KindOfFile(file, kindName.is_none() ? std::string() : FromPython(kindName));
    LoadedDatabase loaded = LoadDatabaseFile(kind, file);
    auto state = std::make_shared<DatabaseState>(kind, std::move(loaded.db));
    state->source = {file, loaded.form};
    state->warnings = std::move(loaded.refusals);
    return Database(std::move(state));
  }

  // No source is set, so path and form are None, and a save with no form and no .json name writes
  // text.
  static Database New(const std::string& kindName) {
    const Kind kind = Kind::ByName(kindName);
    return Database(std::make_shared<DatabaseState>(kind, kind.CreateDatabase()));
  }

  std::string KindName() const { return m_state->kind.Name(); }
  // An empty form means made in memory, and Python gets None.
  py::object Form() const { return m_state->source.form.empty() ? py::object(py::none()) : py::str(m_state->source.form); }
  py::object Path() const { return m_state->source.file.empty() ? py::object(py::none()) : ToPython(m_state->source.file); }

  py::object Version() const {
    CString version;
    // A kind without a binary form gives None without touching the database, so on a closed one it
    // does not raise. A kind with one raises when closed, through Open.
    if (!m_state->kind.HasBinary() || !m_state->Open().GetHeaderVersion(version)) return py::none();
    return HostTextToPython(version.str());
  }

  py::list Warnings() const {
    py::list warnings;
    for (const std::string& warning : m_state->warnings) warnings.append(ToPython(warning));
    return warnings;
  }

  py::list Fields() const {
    py::list names;
    for (const std::string& name : m_state->kind.FieldNames()) names.append(ToPython(name));
    return names;
  }

  py::list KeyFields() const {
    py::list names;
    for (const std::string& name : m_state->kind.KeyFields()) names.append(ToPython(name));
    return names;
  }

  // This raises on a closed database, which is why Repr checks Closed before calling it.
  int Length() const { return m_state->Open().GetRecCount(); }

  // Every field as one column, filled in one walk over the records: float64
  // arrays for numbers, int64 arrays for whole numbers and enumerations, object
  // arrays of str for texts. numpy is imported here, not with the module.
  py::dict Columns() const {
    const Kind& kind = m_state->kind;
    IQorAbstractDB& db = m_state->Open();
    const py::module_ numpy = py::module_::import("numpy");
    // Two walks: the first only counts rows, so each numpy array is made once at its final size.
    const int fields = static_cast<int>(kind.FieldNames().size());
    size_t rows = 0;
    kind.ForEach(db, [&rows](const IQorAbstractRecord&) { ++rows; });
    std::vector<py::object> columns(static_cast<size_t>(fields));
    // Raw data pointers into the numeric arrays, indexed by field. Text fields keep null here,
    // because their rows are stored into Python lists instead.
    std::vector<void*> cells(static_cast<size_t>(fields));
    for (int f = 0; f < fields; ++f) {
      const size_t i = static_cast<size_t>(f);
      switch (kind.FieldType(f)) {
        case SDbField::eNumber: {
          py::array_t<double> column(static_cast<py::ssize_t>(rows));
          cells[i] = column.mutable_data();
          columns[i] = std::move(column);
          break;
        }
        case SDbField::eInteger:
        case SDbField::eEnumeration: {
          py::array_t<int64_t> column(static_cast<py::ssize_t>(rows));
          cells[i] = column.mutable_data();
          columns[i] = std::move(column);
          break;
        }
        case SDbField::eText:
          // A list of `rows` empty slots. Each slot is filled exactly once below by
          // PyList_SET_ITEM.
          columns[i] = py::list(static_cast<py::ssize_t>(rows));
          break;
      }
    }
    size_t row = 0;
    kind.ForEach(db, [&](const IQorAbstractRecord& record) {
      for (int f = 0; f < fields; ++f) {
        const size_t i = static_cast<size_t>(f);
        const SDbValue value = kind.Value(record, f);
        // The value's own type chooses which buffer gets written; the field's type already chose
        // the column at that index.
        switch (value.type) {
          case SDbValue::eNumber:
            static_cast<double*>(cells[i])[row] = value.number;
            break;
          case SDbValue::eInteger:
            static_cast<int64_t*>(cells[i])[row] = value.integer;
            break;
          case SDbValue::eText:
            // PyList_SET_ITEM takes over the reference, so release() hands it over without an
            // extra count.
            PyList_SET_ITEM(columns[i].ptr(), static_cast<py::ssize_t>(row), ToPython(value.text).release().ptr());
            break;
        }
      }
      ++row;
    });
    py::dict named;
    for (int f = 0; f < fields; ++f) {
      const size_t i = static_cast<size_t>(f);
      py::object column = columns[i];
      // Text columns become numpy arrays only at the end. dtype "object" keeps each str object as
      // it is.
      if (kind.FieldType(f) == SDbField::eText) column = numpy.attr("array")(column, py::arg("dtype") = "object");
      named[ToPython(kind.FieldNames()[i])] = column;
    }
    return named;
  }

  // Each Record is a copy taken now, so records added or changed later do not show in this list.
  std::vector<Record> Records() const {
    std::vector<Record> records;
    m_state->kind.ForEach(m_state->Open(), [&](const IQorAbstractRecord& record) {
      records.emplace_back(m_state, m_state->kind.Copy(record));
    });
    return records;
  }

  // The first record whose `field` equals `wanted` (texts compared without regard to case).
  py::object FindBy(const std::string& field, const FieldValue& wanted) const {
    const int index = m_state->kind.FieldIndex(field);
    if (index < 0) return py::none();
    py::object found = py::none();
    m_state->kind.ForEach(m_state->Open(), [&](const IQorAbstractRecord& record) {
      // ForEach cannot stop, so once a match is found the remaining records are skipped here, and
      // the first match in the database's order wins.
      if (!found.is_none()) return;
      const FieldValue value = m_state->kind.Get(record, index);
      const auto* text = std::get_if<std::string>(&value);
      const auto* wantedText = std::get_if<std::string>(&wanted);
      const bool same = text && wantedText ? qordata::CompareNoCase(text->c_str(), wantedText->c_str()) == 0
                                           : SameValue(value, wanted);
      if (same) found = py::cast(Record(m_state, m_state->kind.Copy(record)));
    });
    return found;
  }

  // An ID of any size: one no record can have is a KeyError like any other missing one.
  py::object ById(const py::object& id) const {
    RequireWhole(id, "an ID");
    if (m_state->kind.FieldIndex("ID") < 0) {
      throw QorError(0, m_state->source.file, "records of " + m_state->kind.Description() + " have no ID");
    }
    const std::optional<long long> number = WholeNumber(id);
    py::object found = number ? FindBy("ID", *number) : py::none();
    if (found.is_none()) throw py::key_error("no record with ID " + py::str(id).cast<std::string>());
    return found;
  }

  // The name is converted to text and compared without case through FindBy. A kind without a name
  // field raises QorError rather than KeyError.
  py::object ByName(const py::object& name) const {
    const std::string field = m_state->kind.NameField();
    if (field.empty()) {
      throw QorError(0, m_state->source.file, "records of " + m_state->kind.Description() + " have no name");
    }
    py::object found = FindBy(field, FromPython(name));
    if (found.is_none()) throw py::key_error(py::repr(name).cast<std::string>());
    return found;
  }

  // Fields not passed keep NewRecord's values. SetFields fills a fresh record, so a conversion
  // error leaves the database untouched.
  Record Add(const py::dict& fields) {
    const Kind& kind = m_state->kind;
    IQorAbstractDB& db = m_state->Open();
    std::unique_ptr<IQorAbstractRecord> record = kind.NewRecord();
    SetFields(kind, *record, fields, m_state->source.file);
    // The copy is made before kind.Add, which receives the unique_ptr itself. The returned Record
    // never depends on what Add does with it.
    std::unique_ptr<IQorAbstractRecord> values = kind.Copy(*record);
    if (!kind.Add(db, record)) ThrowLastError(db, m_state->source.file, "the record was refused");
    return Record(m_state, std::move(values));
  }

  // The state pointer must match, so a record from another database, even one with the same key,
  // cannot be deleted here.
  void Delete(Record& record) {
    if (record.State() != m_state) throw QorError(0, m_state->source.file, "the record belongs to another database");
    IQorAbstractDB& db = m_state->Open();
    // Removal goes by the copy's values, so the copy must first still match a stored record. A
    // record changed elsewhere is refused with kNotFound.
    record.RequireStored();
    if (!m_state->kind.Remove(db, record.Values())) ThrowLastError(db, m_state->source.file, "the delete was refused");
  }

  void Save(const py::object& path, const py::object& form) {
    const std::string file = PathFromPython(path);
    std::string chosen = form.is_none() ? std::string() : FromPython(form);
    // An empty string counts like None, so both fall back to DefaultForm.
    if (chosen.empty()) chosen = DefaultForm(file);
    SaveDatabaseFile(m_state->kind, m_state->Open(), file, chosen, m_state->source);
  }

  // The page of `db report` for this one database, its read warnings at the top.
  void Report(const py::object& path) {
    const std::string target = PathFromPython(path);
    // The same text used for a report heading.
    const std::string name = m_state->source.file.empty() ? "(database made in memory)" : m_state->source.file;
    // A database made in memory has no path, so the report names it "(database made in memory)".
    const ReportedDatabase database{&m_state->kind.Entry(), name, &m_state->Open(), m_state->warnings};
    // Errors from building or writing the page go through WithServiceErrors, given the target
    // path.
    WithServiceErrors(target, nullptr, [&] { WriteHtmlPage(MakeDbReport(name, {database}), target); });
  }

  // Every handle and Record sharing the state sees the database closed. Records keep their own
  // copies, so they stay readable but can no longer be changed.
  void Close() { m_state->db.reset(); }
  bool Closed() const { return !m_state->db; }

  // Closed is checked first because Length would raise on a closed database.
  std::string Repr() const {
    std::string text = "<qordata.Database " + KindName();
    if (!m_state->source.file.empty()) text += " " + m_state->source.file + " (" + m_state->source.form + ")";
    if (Closed()) return text + ", closed>";
    return text + ", " + std::to_string(Length()) + " records>";
  }

 private:
  // A name ending in ".json" asks for the JSON source; else the form it was
  // read in, and text for a database made in memory.
  std::string DefaultForm(const std::string& file) const {
    // The suffix is compared without case: "out.JSON" asks for "json". A database read as binary
    // and saved to "out.dat" stays "binary". One read as JSON and saved to "out.txt" becomes
    // "text".
    const std::string json = ".json";
    if (file.size() >= json.size() &&
        qordata::CompareNoCase(file.substr(file.size() - json.size()).c_str(), ".json") == 0) {
      return "json";
    }
    return m_state->source.form.empty() || m_state->source.form == "json" ? "text" : m_state->source.form;
  }

  StatePtr m_state;
};
}  // namespace

void BindDatabases(py::module_& module) {
  // __getattr__ runs only for names Python does not find otherwise, so "kind", "database" and the
  // methods win over a field of the same name. __setattr__ catches every assignment, so each one
  // goes to a field.
  py::class_<Record>(module, "Record",
                     "One record of a database, its fields as attributes under the names the JSON source uses.\n\n"
                     "A record is a copy taken when it was handed out and keeps its database alive. Setting a\n"
                     "field changes the stored record through the database's checked update; a refused change\n"
                     "raises qordata.Error and changes nothing.")
      .def("__getattr__", [](const Record& r, const std::string& name) { return r.Get(name); })
      .def("__setattr__", [](Record& r, const std::string& name, const py::object& value) { r.Set(name, value); })
      .def("__dir__", &Record::Dir)
      .def("__repr__", &Record::Repr)
      .def("to_dict", &Record::ToDict, "Every field as a dict, in the kind's order of fields.")
      .def("update", [](Record& r, const py::kwargs& fields) { r.Update(fields); },
           "Changes several fields at once, all or none, through the database's checked update.")
      .def_property_readonly("kind", [](const Record& r) { return r.State()->kind.Name(); },
                             "The kind of database the record belongs to (\"jax\", \"trf\", ...).")
      .def_property_readonly("database", [](const Record& r) { return Database(r.State()); },
                             "The database the record came from.");

  // Iterating builds the whole list of Records first, through Records. The context manager's exit
  // closes the database whatever happened inside the block.
  py::class_<Database>(module, "Database",
                       "One database file in memory, of one kind (devices, cores, ...), read from text, binary\n"
                       "or JSON. Iterating gives its records in the database's own order.")
      .def_property_readonly("kind", &Database::KindName, "\"cap\", \"jax\", \"elf\", \"trf\", \"err\", \"opl\" or \"pil\".")
      .def_property_readonly("form", &Database::Form, "The form it was read in: \"text\", \"binary\", \"json\"; None when made in memory.")
      .def_property_readonly("path", &Database::Path, "The file it was read from; None when made in memory.")
      .def_property_readonly("version", &Database::Version, "The version its header or block carries; None when none.")
      .def_property_readonly("warnings", &Database::Warnings,
                             "One text for each line or record the database refused while reading the file.")
      .def_property_readonly("fields", &Database::Fields, "The names of the record fields.")
      .def_property_readonly("key_fields", &Database::KeyFields,
                             "The fields that tell one record from the others (\"ID\" for most kinds).")
      .def_property_readonly("closed", &Database::Closed)
      .def("__len__", &Database::Length)
      .def("columns", &Database::Columns,
           "Every field as one numpy array, by field name, in the database's own order of records: float64 for\n"
           "numbers, int64 for whole numbers, object (str) for texts. Needs numpy.")
      .def("__iter__", [](const Database& db) { return py::iter(py::cast(db.Records())); })
      .def("__repr__", &Database::Repr)
      .def("_report", &Database::Report, py::arg("path"))
      .def("records", &Database::Records, "Every record, in the database's own order.")
      .def("by_id", &Database::ById, py::arg("id"), "The record with this ID; KeyError when none.")
      .def("__getitem__", &Database::ById, py::arg("id"))
      .def("by_name", &Database::ByName, py::arg("name"),
           "The record with this name (without regard to case); KeyError when none.")
      .def("add", [](Database& db, const py::kwargs& fields) { return db.Add(fields); },
           "Adds a record with these fields (the others keep the kind's defaults) through the database's\n"
           "checked add; returns it. A refusal raises qordata.Error.")
      .def("delete", &Database::Delete, py::arg("record"), "Deletes the stored record; qordata.Error when refused.")
      .def("save", &Database::Save, py::arg("path"), py::arg("form") = py::none(),
           "Writes the database as \"text\", \"binary\" or \"json\" (default: JSON for a name ending in .json,\n"
           "else the form it was read in). The file is replaced only when all of it was written.")
      .def("close", &Database::Close, "Releases the records; the Record objects handed out stay readable.")
      .def("__enter__", [](Database& db) -> Database& { return db; })
      .def("__exit__", [](Database& db, const py::args&) { db.Close(); });

  // A static factory bound as a module function. A missing kind stays None until Open turns it
  // into an empty name.
  module.def("open_database", &Database::Open, py::arg("path"), py::arg("kind") = py::none(),
             "Reads a database file. The kind comes from `kind` (\"jax\" or \"devices\", ...), else the file's\n"
             "extension (QorDb$.jax, cores.trf, QorDb$.jax.json), else its content (the title of a text header\n"
             "or binary block, the \"kind\" a JSON source names); the form (text in the clear or scrambled,\n"
             "binary, JSON) from its content.");
  module.def("new_database", &Database::New, py::arg("kind"), "An empty database of the kind.");
  // Keeps the order of Kind::All. With binary_only, kinds without a binary form are skipped.
  module.def("kinds", [](bool binaryOnly) {
    py::list names;
    for (const Kind& kind : Kind::All()) {
      if (!binaryOnly || kind.HasBinary()) names.append(kind.Name());
    }
    return names;
  }, py::arg("binary_only") = false,
     "The names of the database kinds, in the order of the database folder's files; with binary_only, those\n"
     "that also come as a binary block.");
}
