// qordata.Error: every failure of the module as one Python exception, with the
// module's code, its text and the file concerned as attributes.
#include <string>

#include "platform/filesystem.h"
#include "python/bindings.h"
#include "python/errors.h"
#include "python/py_text.h"

namespace {
PyObject* g_errorType = nullptr;
PyObject* g_missingType = nullptr;
PyObject* g_folderType = nullptr;

// A failure about a file that is not there, or is a folder, is also the
// built-in error Python code catches for that.
PyObject* TypeOf(const QorError& e) {
  if (e.code() != 0 || e.file().empty()) return g_errorType;
  switch (qordata::GetPathKind(e.file().c_str())) {
    case qordata::PathKind::missing:
      return g_missingType;
    case qordata::PathKind::directory:
      return g_folderType;
    default:
      return g_errorType;
  }
}

PyObject* NewError(py::module_& module, const char* name, PyObject* builtIn, const char* doc) {
  py::tuple bases = py::make_tuple(py::reinterpret_borrow<py::object>(g_errorType),
                                   py::reinterpret_borrow<py::object>(builtIn));
  // The message stays the module's, not the built-in's "[Errno ...]" form.
  py::dict members;
  members["__str__"] = py::module_::import("builtins").attr("BaseException").attr("__str__");
  PyObject* type =
      PyErr_NewExceptionWithDoc(("qordata." + std::string(name)).c_str(), doc, bases.ptr(), members.ptr());
  if (type == nullptr) throw py::error_already_set();
  module.add_object(name, py::reinterpret_borrow<py::object>(type));
  return type;
}

void RaiseError(const QorError& e) {
  PyObject* raised = TypeOf(e);
  py::object type = py::reinterpret_borrow<py::object>(raised);
  py::object error = type(ToPython(e.what()));
  error.attr("code") = e.code();
  error.attr("text") = ToPython(e.text());
  error.attr("filename") = e.file().empty() ? py::object(py::none()) : py::object(ToPython(e.file()));
  PyErr_SetObject(raised, error.ptr());
}
}  // namespace

void BindErrors(py::module_& module) {
  g_errorType = PyErr_NewExceptionWithDoc(
      "qordata.Error",
      "A failure of the QorDataExt library.\n\n"
      "code: the module's error code (0 when the fault is the input itself, such as a\n"
      "missing file or a file of another kind); text: the module's own message;\n"
      "filename: the file concerned, or None.",
      PyExc_Exception, nullptr);
  if (g_errorType == nullptr) throw py::error_already_set();
  module.add_object("Error", py::reinterpret_borrow<py::object>(g_errorType));
  g_missingType = NewError(module, "FileMissingError", PyExc_FileNotFoundError,
                           "A file the call reads is not there (also a FileNotFoundError).");
  g_folderType = NewError(module, "FolderGivenError", PyExc_IsADirectoryError,
                          "A folder where the call wants a file (also an IsADirectoryError).");
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const QorError& e) {
      RaiseError(e);
    } catch (const CQorException& e) {
      // What the library throws past its own callers still carries its code and text.
      RaiseError(QorError(e.m_nCode, std::string(), e.m_strMessage.str()));
    } catch (const CException& e) {
      RaiseError(QorError(0, std::string(), FrameworkText(e)));
    }
  });
}
