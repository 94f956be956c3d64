/*
 * Builds QorError's message and fields and turns service, framework and last-error failures into
 * texts. Example: code 12, file "a.udf" and text "bad\n" give the message "a.udf: bad (code 12)";
 * an empty file drops the "a.udf: " part and a zero code drops the code part.
 */
#include "python/errors.h"


namespace {
std::string Message(int code, const std::string& file, const std::string& text) {
  std::string message = file.empty() ? text : file + ": " + text;
  if (code != 0) message += " (code " + std::to_string(code) + ")";
  return message;
}

// The module's texts may end in a line break; a message reads best without.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}
}  // namespace

QorError::QorError(int code, std::string file, std::string text)
    : std::runtime_error(Message(code, file, Trimmed(text))), m_code(code), m_file(std::move(file)),
      m_text(Trimmed(std::move(text))) {}

std::string PythonText(const InputError& e, const std::string& file) {
  // When the error concerns this same file, only its reason is kept, since the message already
  // starts with the file name.
  std::string text = e.File() == file ? e.Reason() : e.what();
  if (e.GetRemedy() == InputError::Remedy::kGiveKind) text += "; pass kind=, as kind=\"jax\"";
  return text;
}

std::string FrameworkText(const CException& e) {
  char text[512] = "";
  e.GetErrorMessage(text, sizeof text);
  return text;
}

void ThrowLastError(ILastError& holder, const std::string& file, const std::string& fallback) {
  int code = 0;
  const CString text = holder.GetLastError(code);
  // A zero code means the holder keeps no error, so its text is not read and the fallback stands.
  if (code == 0) throw QorError(0, file, fallback);
  throw QorError(code, file, text.IsEmpty() ? fallback : qordata::HostToUtf8(text.str()));
}
