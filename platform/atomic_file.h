// A file that replaces its target all at once. Everything is written into a
// temporary file in the target's folder; Commit flushes it to disk and renames it
// over the target. Until then, and whenever anything fails, the target keeps its
// previous content, and the temporary file is removed.
//
// A target that exists and is not a regular file (a pipe, a device, a socket,
// or a link to one) has no content to keep and must not be replaced by a
// regular file: it is opened and written directly, and Commit only flushes.
#pragma once

#include "platform/exceptions.h"
#include "platform/file.h"

namespace qordata {

class CAtomicFile {
 public:
  CAtomicFile() = default;
  ~CAtomicFile();
  CAtomicFile(const CAtomicFile&) = delete;
  CAtomicFile& operator=(const CAtomicFile&) = delete;

  // Creates the temporary file; false (with `error` filled) when it cannot be made
  // or the target could not be replaced (a folder, a file the process may not write).
  bool Open(const char* target, CFileException* error);
  // The temporary file to write into. REQUIRES: Open succeeded.
  CFile& File() { return m_file; }
  // Makes the written content the target's; false (with `error`) when it cannot.
  bool Commit(CFileException* error);

 private:
  void Discard();
  bool CommitDirect(CFileException* error);
  CFile m_file;
  CString m_target;
  CString m_temporary;
  bool m_direct = false;  // writing straight into a target that is not a regular file
};

}  // namespace qordata
