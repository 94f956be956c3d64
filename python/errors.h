// How the Python module reports a failure: one C++ exception that the binding
// turns into qordata.Error, carrying the module's error code, the file it
// concerns and the module's own text.
#pragma once

#include <stdexcept>
#include <string>

#include "framework/last_error.h"
#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "services/input_error.h"

class QorError : public std::runtime_error {
 public:
  // `code` is the module's error code (docs/formats.md), or 0 when the fault is
  // the input itself (a missing file, a file of another kind, a bad value).
  QorError(int code, std::string file, std::string text);

  int code() const { return m_code; }
  const std::string& file() const { return m_file; }
  const std::string& text() const { return m_text; }

 private:
  int m_code;
  std::string m_file;
  std::string m_text;
};

// A service's error in a Python caller's words, for an error about `file`: the
// reason alone when it concerns that file, and what the caller may give to go
// on as the function's argument ("pass kind=, as kind=\"jax\"").
std::string PythonText(const InputError& e, const std::string& file);

// The text of a framework exception.
std::string FrameworkText(const CException& e);

// Throws QorError with the object's last error (in UTF-8, as every text a
// Python caller sees) when it holds one, else with code 0 and `fallback`.
[[noreturn]] void ThrowLastError(ILastError& holder, const std::string& file, const std::string& fallback);

// Runs `step`; an exception of the library leaves it as QorError naming `file`.
template <class Step>
auto NamingFile(const std::string& file, Step step) {
  try {
    return step();
  } catch (const CQorException& e) {
    throw QorError(e.m_nCode, file, qordata::HostToUtf8(e.m_strMessage.str()));
  } catch (const CException& e) {
    throw QorError(0, file, FrameworkText(e));
  }
}

// Runs a service as NamingFile does; an input error of the service leaves it as
// QorError naming `file`, with the code `holder` keeps (0 without one).
template <class Step>
auto WithServiceErrors(const std::string& file, const ILastError* holder, Step step) {
  try {
    return NamingFile(file, step);
  } catch (const InputError& e) {
    throw QorError(holder != nullptr ? holder->GetLastError() : 0, file, PythonText(e, file));
  }
}
