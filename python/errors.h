// How the Python module reports a failure: one C++ exception that the binding
// turns into qordata.Error, carrying the module's error code, the file it
// concerns and the module's own text.
#pragma once

#include <stdexcept>
#include <string>

#include "cli/cli_error.h"
#include "framework/last_error.h"
#include "platform/exceptions.h"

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

// A message "<file>: <reason>" without its "<file>: " (the message whole when it
// does not start so).
std::string ReasonAfterFile(const std::string& message, const std::string& file);

// The tool's message in a Python caller's words: "pass --kind" asks for the
// function's argument instead ("pass kind=, as kind=\"jax\"").
std::string InPythonWords(const std::string& message);

// The text of a framework exception.
std::string FrameworkText(const CException& e);

// Throws QorError with the object's last error when it holds one, else with
// code 0 and `fallback`.
[[noreturn]] void ThrowLastError(ILastError& holder, const std::string& file, const std::string& fallback);

// Runs `step`; an exception of the library leaves it as QorError naming `file`.
template <class Step>
auto NamingFile(const std::string& file, Step step) {
  try {
    return step();
  } catch (const CQorException& e) {
    throw QorError(e.m_nCode, file, e.m_strMessage.str());
  } catch (const CException& e) {
    throw QorError(0, file, FrameworkText(e));
  }
}

// Runs one of the tool's steps as NamingFile does; an input error of the tool
// leaves it as QorError naming `file`, with the code `holder` keeps (0 without one).
template <class Step>
auto WithToolErrors(const std::string& file, const ILastError* holder, Step step) {
  try {
    return NamingFile(file, step);
  } catch (const InputError& e) {
    throw QorError(holder != nullptr ? holder->GetLastError() : 0, file,
                   InPythonWords(ReasonAfterFile(e.what(), file)));
  }
}
