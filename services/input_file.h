// An input file as named on the command line. A regular file is read by the
// library where it lies. Standard input ("-") and whatever else can be read
// only once (a pipe, a terminal, a device, or a link to one) is read whole into
// memory once; the library reads those bytes, and a reader that takes only a
// file name gets a copy in a private temporary folder, made when first asked
// for and gone with the object.
#pragma once

#include <cstddef>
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
  // How many first bytes Prefix gives: enough for every title and header the
  // form and kind are told by.
  static constexpr size_t kPrefixBytes = 4096;

  // InputError naming the input when it is missing, a folder, or cannot be read.
  explicit InputFile(const std::string& argument, const CopyName& copyName = nullptr);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The input as messages name it: the argument, "(standard input)" for "-".
  const std::string& Name() const { return m_name; }
  // Where the library reads it by name (for a read-once input, the copy, made
  // on the first call).
  const std::string& Path() const;
  // Every byte of it; InputError naming it when that cannot be read.
  std::string Read() const;
  // The first kPrefixBytes bytes (fewer when it is shorter), read once;
  // InputError naming it when they cannot be read.
  const std::string& Prefix() const;
  // The bytes of a read-once input, held in memory; null for a regular file.
  const std::string* HeldBytes() const { return m_held ? &m_bytes : nullptr; }

 private:
  void Hold(std::string bytes, const std::string& baseName);

  std::string m_name;
  mutable std::string m_path;
  bool m_held = false;
  std::string m_bytes;
  std::string m_baseName;
  CopyName m_copyName;
  mutable std::unique_ptr<TempFolder> m_copy;
  mutable std::unique_ptr<std::string> m_prefix;
};
