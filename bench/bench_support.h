// What the benchmark programs share: a scratch folder that cleans up after itself,
// the binary form of a database written through its own Serialize, and the
// sample database folder packed from the text sources under data/.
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

// Fills `folder` with the sample database folder: every text source of data/ read
// in the clear and written in the form the start-up load reads (the capacitor
// list as text, every other database as its binary block). Aborts when a source
// does not load whole.
void PackSampleFolder(const std::string& folder);

// Ends the program with `message` on standard error.
[[noreturn]] void Die(const std::string& message);

// Silences the module's message boxes; each one is counted instead.
void CountMessageBoxes();
int MessageBoxCount();
