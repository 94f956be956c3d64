#include "platform/atomic_file.h"

#include <cerrno>

#include "platform/filesystem.h"

namespace qordata {

CAtomicFile::~CAtomicFile() { Discard(); }

void CAtomicFile::Discard() {
  if (m_temporary.IsEmpty() && !m_direct) return;
  try {
    m_file.Close();
  } catch (CException&) {
  }
  if (!m_direct) RemoveFile(m_temporary);
  m_temporary.Empty();
  m_direct = false;
}

bool CAtomicFile::Open(const char* target, CFileException* error) {
  Discard();
  if (target == nullptr || *target == '\0') {
    if (error) *error = CFileException(ENOENT, target);
    return false;
  }
  m_target = FollowLink(target);
  // Replacing a file its owner made read-only would bypass that protection.
  const PathKind kind = GetPathKind(m_target);
  // A folder would only refuse the rename at Commit, after every write had seemed to succeed.
  if (kind == PathKind::directory) {
    if (error) *error = CFileException(EISDIR, target);
    return false;
  }
  if (kind != PathKind::missing && !IsWritable(m_target)) {
    if (error) *error = CFileException(errno, target);
    return false;
  }
  if (kind == PathKind::other) {
    m_direct = m_file.Open(m_target, CFile::modeWrite | CFile::modeCreate, error);
    return m_direct;
  }
  m_temporary = CreateUniqueFile(FolderOf(m_target), ".qortmp", ModeFor(m_target));
  if (m_temporary.IsEmpty()) {
    if (error) *error = CFileException(errno, target);
    return false;
  }
  if (!m_file.Open(m_temporary, CFile::modeWrite | CFile::modeCreate, error)) {
    RemoveFile(m_temporary);
    m_temporary.Empty();
    return false;
  }
  return true;
}

bool CAtomicFile::Commit(CFileException* error) {
  if (m_direct) return CommitDirect(error);
  if (m_temporary.IsEmpty()) {
    if (error) *error = CFileException(EBADF, m_target);
    return false;
  }
  try {
    m_file.Flush();
    m_file.Close();
    if (!SyncFileToDisk(m_temporary) || !RenameFile(m_temporary, m_target)) {
      throw CFileException(errno ? errno : EIO, m_target);
    }
    // The rename itself reaches the disk with the folder's entries; the file is
    // saved already, so a folder that cannot be synced is no failure.
    SyncFolder(FolderOf(m_target));
  } catch (CFileException& e) {
    if (error) *error = e;
    Discard();
    return false;
  }
  m_temporary.Empty();
  return true;
}

bool CAtomicFile::CommitDirect(CFileException* error) {
  try {
    m_file.Flush();
    m_file.Close();
  } catch (CFileException& e) {
    if (error) *error = e;
    Discard();
    return false;
  }
  m_direct = false;
  return true;
}

}  // namespace qordata
