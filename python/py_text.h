// Texts between the module and Python, whose str is Unicode. Two kinds of bytes
// cross: UTF-8 (paths, messages, and field values as the tool's parts give them),
// and the host's own texts, bytes of its code page (platform/code_page.h) such as a
// design variable's name or text, which go through HostToUtf8 and Utf8ToHost on the
// way. Either comes back byte for byte.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "platform/code_page.h"

namespace py = pybind11;

// UTF-8 as str; a byte that is no part of UTF-8 (a path may hold one) becomes a lone
// surrogate, as Python does with the names of files.
inline py::str ToPython(const std::string& utf8) {
  PyObject* text = PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// A str as UTF-8, lone surrogates back to their bytes.
inline std::string FromPython(const py::handle& text) {
  if (!PyUnicode_Check(text.ptr())) throw py::type_error("a str expected");
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (bytes == nullptr) throw py::error_already_set();
  std::string result(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  return result;
}

// A host's text as str.
inline py::str HostTextToPython(const std::string& host) { return ToPython(qordata::HostToUtf8(host)); }

// A str as the host's text.
inline std::string HostTextFromPython(const py::handle& text) { return qordata::Utf8ToHost(FromPython(text)); }

// A path as Python gives it: str or os.PathLike.
inline std::string PathFromPython(const py::handle& path) {
  return FromPython(py::module_::import("os").attr("fspath")(path));
}
