// What the benchmark programs share: a scratch folder that cleans up after itself
// and the binary form of a database written through its own Serialize.
#pragma once

#include <cstdint>
#include <string>

class IQorAbstractDB;

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when the
// object goes. Aborts the program when no folder can be made.
class ScratchFolder {
 public:
  explicit ScratchFolder(const char* prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return m_path; }
  // Path() + "/" + name.
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Size of the named file in bytes; 0 when it cannot be read.
uint64_t FileSize(const std::string& path);
// The whole file; aborts when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Writes the database's binary block (Serialize into a storing archive) to `path`.
// Aborts when the database reports an error, so that no benchmark runs on a file
// that was not written whole.
void WriteBinaryDatabase(IQorAbstractDB& db, const std::string& path);

// Ends the program with `message` on standard error.
[[noreturn]] void Die(const std::string& message);

// Silences the module's message boxes; each one is counted instead.
void CountMessageBoxes();
int MessageBoxCount();
