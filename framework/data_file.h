// CQorDataFile: the text file every database owns. Reading takes the whole file
// into memory at open and hands it out line by line (lines end with CR LF);
// writing appends CR LF after each line. A name without '/' is taken relative to
// the application folder.
//
// Every int operation returns 1 for success and 0 for failure; a failed system call
// leaves code 81 and the system's text.
//
// Writing is all-or-nothing: OpenFileWrite writes into a temporary file beside the
// target, and CloseFile renames it over the target only when every write
// succeeded. A failed or abandoned write leaves the previous file untouched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/last_error.h"
#include "platform/export.h"
#include "platform/file.h"

namespace qordata {
class CAtomicFile;
}  // namespace qordata

class QORDATA_API CQorDataFile : public ILastError {
 public:
  CQorDataFile();
  ~CQorDataFile() override;
  // A copy takes the name only; it never shares the source's open file or content.
  CQorDataFile(const CQorDataFile& other);
  CQorDataFile& operator=(const CQorDataFile& other);

  const char* GetFileName() const { return m_szFileName.c_str(); }
  // Null, or a name of 260 characters or more: 0 with code 81, the name unchanged.
  int SetFileName(const char* name);

  int OpenFileRead();
  // Reads these bytes as if they were the file's content; the name is not used.
  int OpenBytesRead(const void* data, size_t size);
  // A target that cannot be written (a folder, a missing folder, a file or folder
  // without write permission) fails here, with code 81, and not at CloseFile.
  int OpenFileWrite();
  int OpenFileAppend();
  // Ends any open file; for a write, commits it (see above). Always 1 unless a
  // pending write could not be committed, which gives 0 and code 81.
  int CloseFile();

  // The next line without its CR LF and without one leading and one trailing
  // double quote. 0 at the end, on an empty line, or when not open for reading.
  int ReadString(CString& line);
  // Writes the text (in double quotes when `quote`) and CR LF; opens for writing
  // first when nothing is open.
  int WriteString(const char* text, int quote);

  // While open for reading: the bytes handed out so far (line ends included), and
  // all of them.
  size_t GetReadPosition() const { return m_cursor; }
  size_t GetContentSize() const { return m_content.size(); }

  int SeekTop();
  int SaveFilePos();
  int RestoreFilePos();
  int SeekBottom();
  uint32_t GetFileSize();
  // Closes and deletes the file under its name exactly as given.
  int DeleteFile();

  // The application folder (no trailing '/') into a caller's buffer of 260 bytes.
  static int GetCurDir(char* buffer);
  // folder + base + 001..254 + ext: the first name that is not an existing file.
  static int MakeTmpName(CString& out, const char* folder, const char* base, const char* ext);

  // The path a name resolves to: itself when it contains '/', else the application
  // folder, '/', and the name.
  CString ResolvePath() const;

 protected:
  // Opens the resolved path with CFile's flags (access, sharing, creation) for
  // reading or appending; 0 with code 81 when it cannot.
  int OpenFile(unsigned flags);

 private:
  // The file open for reading, appending or a pending write; null when none is.
  CFile* OpenedFile();
  // Seeks the open file; with `remember`, keeps the position it arrives at.
  int Seek(int64_t offset, CFile::SeekPosition from, bool remember);
  // Code 81 and the system's text for `osError`; returns 0.
  int Fail(int osError);
  void Release();
  CFile m_file;                            // open for reading or appending
  std::unique_ptr<qordata::CAtomicFile> m_pending;  // open for an all-or-nothing write
  int m_writeError = 0;                    // errno of a failed write; nothing is committed
  uint32_t m_savedPos = 0;
  std::string m_szFileName;
  std::string m_content;  // whole file while open for reading
  size_t m_cursor = 0;
  bool m_hasContent = false;
};
