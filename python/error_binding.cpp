// qordata.Error: every failure of the module as one Python exception, with the
// module's code, its text and the file concerned as attributes.
#include "python/bindings.h"
#include "python/errors.h"
#include "python/py_text.h"

namespace {
PyObject* g_errorType = nullptr;

void RaiseError(const QorError& e) {
  py::object type = py::reinterpret_borrow<py::object>(g_errorType);
  py::object error = type(ToPython(e.what()));
  error.attr("code") = e.code();
  error.attr("text") = ToPython(e.text());
  error.attr("filename") = e.file().empty() ? py::object(py::none()) : py::object(ToPython(e.file()));
  PyErr_SetObject(g_errorType, error.ptr());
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
