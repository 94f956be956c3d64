// qordata.load_folder: the application's start-up load of a database folder,
// with every message box it raised captured instead of shown.
#include <string>
#include <utility>
#include <vector>

#include "framework/locale_guard.h"
#include "module/module_app.h"
#include "module/startup_load.h"
#include "python/bindings.h"
#include "python/errors.h"
#include "python/py_text.h"
#include "services/database_load.h"
#include "services/input_error.h"

namespace {
struct FolderLoad {
  std::string folder;
  bool loaded = false;
  std::vector<std::pair<std::string, std::string>> messages;  // kind, text
};

FolderLoad LoadFolder(const py::object& path) {
  FolderLoad load;
  const std::string given = path.is_none() ? std::string() : PathFromPython(path);
  CString folder;
  try {
    folder = DatabaseFolder(given);
  } catch (const InputError& e) {
    // The service names the folder as the load takes it, with its final '/'.
    throw QorError(0, given, e.Reason());
  }
  load.folder = folder.str();
  // Each load starts as the application does, from empty databases: a second
  // load on top of the first would find every record twice.
  QorDataExtDetach();
  QorDataExtAttach();
  CQorCLocale numbers;
  const CapturedLoad captured = LoadFolderCapturing(folder);
  load.loaded = captured.loaded;
  for (const ShownMessage& message : captured.messages) load.messages.emplace_back(IconName(message.type), message.text);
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
