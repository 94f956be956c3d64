// qordata.load_folder: the application's start-up load of a database folder,
// with every message box it raised captured instead of shown.
#include <string>
#include <utility>
#include <vector>

#include "module/module_app.h"
#include "module/startup_load.h"
#include "platform/message_box.h"
#include "python/bindings.h"
#include "python/classic_locale.h"
#include "python/py_text.h"

namespace {
const char* MessageKind(unsigned type) {
  switch (type & 0xF0u) {
    case MB_ICONSTOP:
      return "stop";
    case MB_ICONQUESTION:
      return "question";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONINFORMATION:
      return "information";
    default:
      return "message";
  }
}

struct FolderLoad {
  std::string folder;
  bool loaded = false;
  std::vector<std::pair<std::string, std::string>> messages;  // kind, text
};

// Puts the previous handler back however the load ends.
class CapturedMessages {
 public:
  explicit CapturedMessages(FolderLoad& load)
      : m_previous(SetMessageBoxHandler([&load](const char*, const char* text, unsigned type) {
          load.messages.emplace_back(MessageKind(type), text ? text : "");
          return static_cast<int>(IDOK);
        })) {}
  ~CapturedMessages() { SetMessageBoxHandler(m_previous); }
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;

 private:
  MessageBoxHandler m_previous;
};

FolderLoad LoadFolder(const py::object& path) {
  FolderLoad load;
  CString folder = path.is_none() ? GetDefaultDirDB() : CString(PathFromPython(path));
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += '/';
  load.folder = folder.str();
  // Each load starts as the application does, from empty databases: a second
  // load on top of the first would find every record twice.
  QorDataExtDetach();
  QorDataExtAttach();
  CapturedMessages captured(load);
  ClassicLocale numbers;
  load.loaded = LoadAllDB(folder) != 0;
  return load;
}
}  // namespace

void BindFolder(py::module_& module) {
  py::class_<FolderLoad>(module, "FolderLoad", "What the start-up load of a database folder did.")
      .def_property_readonly("folder", [](const FolderLoad& l) { return ToPython(l.folder); })
      .def_property_readonly("loaded", [](const FolderLoad& l) { return l.loaded; },
                             "True when every database the application needs was loaded.")
      .def_property_readonly("messages", [](const FolderLoad& l) {
            py::list messages;
            for (const auto& [kind, text] : l.messages) messages.append(py::make_tuple(kind, ToPython(text)));
            return messages;
          },
          "Each message the load showed, as (kind, text); kind is \"stop\", \"warning\", \"information\",\n"
          "\"question\" or \"message\".")
      .def("__bool__", [](const FolderLoad& l) { return l.loaded; })
      .def("__repr__", [](const FolderLoad& l) {
        return "<qordata.FolderLoad " + l.folder + (l.loaded ? " loaded" : " failed") + ", " +
               std::to_string(l.messages.size()) + " messages>";
      });

  module.def("load_folder", &LoadFolder, py::arg("path") = py::none(),
             "Loads a database folder as the application does at start-up (default: the QorData folder of\n"
             "the application folder, $QORDATA_APP_DIR); the messages it raised are kept, not shown.");
}
