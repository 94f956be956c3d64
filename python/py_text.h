// Texts between the module and Python. The module's texts are bytes, mostly
// ASCII, sometimes in an old 8-bit code page: they reach Python as str with each
// byte that is not UTF-8 kept as a lone surrogate, and go back byte for byte.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace py = pybind11;

inline py::str ToPython(const std::string& bytes) {
  PyObject* text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

inline std::string FromPython(const py::handle& text) {
  if (!PyUnicode_Check(text.ptr())) throw py::type_error("a str expected");
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (bytes == nullptr) throw py::error_already_set();
  std::string result(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  return result;
}

// A path as Python gives it: str or os.PathLike.
inline std::string PathFromPython(const py::handle& path) {
  return FromPython(py::module_::import("os").attr("fspath")(path));
}
