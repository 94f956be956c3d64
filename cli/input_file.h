// An input file as named on the command line. A regular file is read by the
// library where it lies. Standard input ("-") and whatever else can be read
// only once (a pipe, a terminal, a device, or a link to one) is read whole into
// memory first and handed to the library as a file in a private temporary
// folder, which goes with the object.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TempFolder;

// The name the copy of a read-once input gets, from the input's base name
// ("stdin" for standard input) and its bytes; the library tells some forms by
// the extension of a name.
using CopyName = std::function<std::string(const std::string& baseName, const std::string& bytes)>;

class InputFile {
 public:
  // InputError naming the input when it is missing, a folder, or cannot be read.
  explicit InputFile(const std::string& argument, const CopyName& copyName = nullptr);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The input as messages name it: the argument, "(standard input)" for "-".
  const std::string& Name() const { return m_name; }
  // Where the library reads it.
  const std::string& Path() const { return m_path; }
  // Every byte of it; InputError naming it when that cannot be read.
  std::string Read() const;

 private:
  void Copy(const std::string& bytes, const std::string& baseName, const CopyName& copyName);

  std::string m_name;
  std::string m_path;
  std::unique_ptr<TempFolder> m_copy;
};
