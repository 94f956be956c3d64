// What stops a service early: the input it concerns, why, and what the caller
// could give to go on. Each front end words the last in its own terms (an
// option for the tool, an argument for Python), so it is kept apart from the text.
#pragma once

#include <stdexcept>
#include <string>

class InputError : public std::runtime_error {
 public:
  // What the caller may add to go on; the front end says how.
  enum class Remedy {
    kNone,
    kGiveKind,  // name the database kind the file's name and content do not tell
  };

  InputError(const std::string& file, const std::string& reason, Remedy remedy = Remedy::kNone)
      : std::runtime_error(file + ": " + reason), m_file(file), m_reason(reason), m_remedy(remedy) {}
  // An error that concerns no one input: what() is the reason alone.
  explicit InputError(const std::string& reason) : std::runtime_error(reason), m_reason(reason) {}

  // The input as the caller named it ("devices.jax", "--kind x", "(default template)").
  const std::string& File() const { return m_file; }
  const std::string& Reason() const { return m_reason; }
  Remedy GetRemedy() const { return m_remedy; }

 private:
  std::string m_file;
  std::string m_reason;
  Remedy m_remedy = Remedy::kNone;
};
