// Python whole numbers in C++: an int, or any number that says it is whole
// through __index__ (numpy's among them), of any size Python allows.
#pragma once

#include <optional>
#include <string>

#include <pybind11/pybind11.h>

// TypeError unless `value` is a whole number; `what` names what it stands for.
inline void RequireWhole(const pybind11::handle& value, const std::string& what) {
  if (!pybind11::hasattr(value, "__index__")) {
    throw pybind11::type_error(what + " is a whole number (int), not " + Py_TYPE(value.ptr())->tp_name);
  }
}

// `value` (a whole number) as a long long; nullopt when it does not fit, so
// that the caller raises what its own look-up raises (a KeyError for an ID no
// record can have) rather than the binding's cast error.
inline std::optional<long long> WholeNumber(const pybind11::handle& value) {
  const pybind11::object whole = pybind11::reinterpret_steal<pybind11::object>(PyNumber_Index(value.ptr()));
  if (!whole) throw pybind11::error_already_set();
  int overflow = 0;
  const long long number = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
  if (overflow != 0) return std::nullopt;
  return number;
}

// `value` as a long long; OverflowError naming it when it does not fit.
inline long long WholeNumberOrOverflow(const pybind11::handle& value, const std::string& what) {
  if (const std::optional<long long> number = WholeNumber(value)) return *number;
  PyErr_SetString(PyExc_OverflowError,
                  (what + " " + pybind11::repr(value).cast<std::string>() + " does not fit in 64 bits").c_str());
  throw pybind11::error_already_set();
}
