/*
 * CQorDataFile reads and writes text files of CRLF-ended lines. Reading loads the whole file, or
 * bytes handed in, into m_content, and ReadString hands out lines from a cursor. Writing goes
 * either to a pending atomic file opened by OpenFileWrite and committed by CloseFile, or straight
 * to a file opened for append. Failures are reported through SetSysError, mostly with errno set
 * from the OS error first, and successes call ClearLastError.
 */
#include "framework/data_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "framework/fs_exist.h"
#include "platform/atomic_file.h"
#include "platform/filesystem.h"
#include "platform/module.h"
#include "platform/string_format.h"

namespace {
// This is the longest name SetFileName accepts. GetCurDir writes its terminator at this index, so
// its buffer must hold kMaxName + 1 bytes.
constexpr size_t kMaxName = 259;

void WriteAll(CFile& file, const std::string& bytes) {
  constexpr size_t kPiece = 1u << 30;  // CFile counts in unsigned
  for (size_t done = 0; done < bytes.size();) {
    size_t n = std::min(kPiece, bytes.size() - done);
    file.Write(bytes.data() + done, static_cast<unsigned>(n));
    done += n;
  }
}
}  // namespace

CQorDataFile::CQorDataFile() { ClearLastError(); }

CQorDataFile::~CQorDataFile() { CloseFile(); }

// A copy takes only the name and error state; it starts with no file open and no content.
CQorDataFile::CQorDataFile(const CQorDataFile& other) : ILastError(other), m_szFileName(other.m_szFileName) {}

CQorDataFile& CQorDataFile::operator=(const CQorDataFile& other) {
  if (this != &other) {
    // The target's own file is closed first, which commits any pending write.
    CloseFile();
    ILastError::operator=(other);
    m_szFileName = other.m_szFileName;
  }
  return *this;
}

int CQorDataFile::SetFileName(const char* name) {
  if (name == nullptr || std::strlen(name) > kMaxName) {
    errno = name == nullptr ? EINVAL : ENAMETOOLONG;
    return SetSysError(0);
  }
  m_szFileName = name;
  return 1;
}

CString CQorDataFile::ResolvePath() const {
  // A name containing any path separator is used as given; a bare name is placed in the
  // application folder.
  if (qordata::LastPathSeparator(m_szFileName.c_str()) >= 0) return CString(m_szFileName);
  return qordata::JoinPath(qordata::GetApplicationFolder(), m_szFileName.c_str());
}

int CQorDataFile::Fail(int osError) {
  errno = osError;
  return SetSysError(0);
}

CFile* CQorDataFile::OpenedFile() {
  if (m_pending) return &m_pending->File();
  return m_file.IsOpen() ? &m_file : nullptr;
}

int CQorDataFile::OpenFile(unsigned flags) {
  CFileException error(0, nullptr);
  return m_file.Open(ResolvePath(), flags, &error) ? 1 : Fail(error.m_lOsError);
}

int CQorDataFile::OpenFileRead() {
  CloseFile();
  if (!OpenFile(CFile::modeRead)) return 0;
  m_content.clear();
  try {
    // One piece of the file's size: a content grown by doubling is copied at
    // every step and, once large, lands on fresh pages at every load.
    m_content.reserve(static_cast<size_t>(m_file.GetLength()));
    // Read returns 0 at the end of the file; a read error arrives as a CFileException and closes
    // the file.
    char chunk[65536];
    while (unsigned n = m_file.Read(chunk, sizeof chunk)) m_content.append(chunk, n);
  } catch (CFileException& e) {
    Fail(e.m_lOsError);
    CloseFile();
    return 0;
  }
  // Positions count from the start, as before the read; a pipe has none to go back to.
  try {
    m_file.SeekToBegin();
  } catch (CFileException&) {
  }
  m_cursor = 0;
  m_hasContent = true;
  return ClearLastError();
}

int CQorDataFile::OpenBytesRead(const void* data, size_t size) {
  CloseFile();
  // A null pointer gives empty content, whatever size says.
  m_content.assign(static_cast<const char*>(data), data != nullptr ? size : 0);
  m_cursor = 0;
  m_hasContent = true;
  return ClearLastError();
}

int CQorDataFile::OpenFileWrite() {
  CloseFile();
  auto pending = std::make_unique<qordata::CAtomicFile>();
  CFileException error(0, nullptr);
  if (!pending->Open(ResolvePath(), &error)) return Fail(error.m_lOsError);
  // m_pending is set only once Open succeeds, so a failed open leaves nothing to commit.
  m_pending = std::move(pending);
  m_writeError = 0;
  return ClearLastError();
}

int CQorDataFile::OpenFileAppend() {
  CloseFile();
  // modeNoTruncate keeps what the file already holds, and SeekBottom moves past it and saves that
  // position.
  if (!OpenFile(CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate)) return 0;
  return SeekBottom();
}

void CQorDataFile::Release() {
  m_content.clear();
  m_content.shrink_to_fit();
  m_hasContent = false;
  m_cursor = 0;
}

int CQorDataFile::CloseFile() {
  Release();
  if (m_pending) {
    // Going out of scope uncommitted removes the temporary file.
    std::unique_ptr<qordata::CAtomicFile> pending = std::move(m_pending);
    // A write that failed earlier skips Commit, and close reports that write's error.
    if (m_writeError != 0) return Fail(m_writeError);
    CFileException error(0, nullptr);
    return pending->Commit(&error) ? 1 : Fail(error.m_lOsError);
  }
  // Every line reached the file as it was written: a failing close loses nothing.
  try {
    m_file.Close();
  } catch (CFileException&) {
  }
  return 1;
}

int CQorDataFile::ReadString(CString& line) {
  if (!m_hasContent) return 0;
  // A last line without CRLF is still returned. An empty line returns 0, like the end of the
  // content, though the cursor has moved past it.
  size_t end = m_content.find("\r\n", m_cursor);
  size_t next;
  if (end == std::string::npos) {
    if (m_cursor >= m_content.size()) return 0;
    end = m_content.size();
    next = end;
  } else {
    next = end + 2;
  }
  size_t from = m_cursor;
  m_cursor = next;
  if (end == from) return 0;
  // One quote is dropped at each end independently: "ab" in quotes gives ab, and a line holding a
  // lone quote gives an empty line with 1.
  if (m_content[from] == '"') ++from;
  if (end > from && m_content[end - 1] == '"') --end;
  line = CString(m_content.substr(from, end - from));
  return 1;
}

int CQorDataFile::WriteString(const char* text, int quote) {
  std::string out;
  if (quote) out += '"';
  if (text) out += text;
  if (quote) out += '"';
  out += "\r\n";
  // When nothing is open, the first line written opens a pending write file.
  if (OpenedFile() == nullptr && !OpenFileWrite()) return 0;
  try {
    CFile& file = *OpenedFile();
    WriteAll(file, out);
    // Each line goes out at once, so that a failure is reported for its own line.
    file.Flush();
  } catch (CFileException& e) {
    // The error is remembered only for a pending file, so that CloseFile will not commit it.
    if (m_pending) m_writeError = e.m_lOsError;
    return Fail(e.m_lOsError);
  }
  return ClearLastError();
}

// SeekBottom and RestoreFilePos save the position where they land, and SaveFilePos saves the
// current one; SeekTop saves nothing.
int CQorDataFile::Seek(int64_t offset, CFile::SeekPosition from, bool remember) {
  CFile* file = OpenedFile();
  if (file == nullptr) return Fail(EBADF);
  try {
    uint64_t position = file->Seek(offset, from);
    if (remember) m_savedPos = static_cast<uint32_t>(position);
  } catch (CFileException& e) {
    return Fail(e.m_lOsError);
  }
  return 1;
}

int CQorDataFile::SeekTop() {
  // Bytes read as content have no file to seek.
  if (m_hasContent && OpenedFile() == nullptr) return 1;
  return Seek(0, CFile::begin, false);
}

int CQorDataFile::SaveFilePos() { return Seek(0, CFile::current, true); }

int CQorDataFile::RestoreFilePos() { return Seek(m_savedPos, CFile::begin, true); }

int CQorDataFile::SeekBottom() { return Seek(0, CFile::end, true); }

uint32_t CQorDataFile::GetFileSize() {
  CFile* file = OpenedFile();
  try {
    // Returns 0 both when no file is open and when the length cannot be read; content from
    // OpenBytesRead has no file, so it also gives 0.
    return file != nullptr ? static_cast<uint32_t>(file->GetLength()) : 0;
  } catch (CFileException&) {
    return 0;
  }
}

int CQorDataFile::DeleteFile() {
  CloseFile();
  if (!qordata::RemoveFile(m_szFileName.c_str())) return SetSysError(0);
  return ClearLastError();
}

int CQorDataFile::GetCurDir(char* buffer) {
  if (buffer == nullptr) return 0;
  CString folder = qordata::GetApplicationFolder();
  if (folder.IsEmpty()) return 0;
  std::strncpy(buffer, folder, kMaxName);
  buffer[kMaxName] = '\0';
  return 1;
}

int CQorDataFile::MakeTmpName(CString& out, const char* folder, const char* base, const char* ext) {
  CString extension(ext);
  // An extension without its point gets one, so "tmp" and ".tmp" give the same name.
  if (extension.IsEmpty() || extension[0] != '.') extension = "." + extension;
  for (int n = 1; n <= 254; ++n) {
    // The folder is joined as given, with no separator added. Folder "t/", base "x" and ext "tmp"
    // give t/x001.tmp, then t/x002.tmp, and so on up to 254.
    out = qordata::FormatString("%s%s%03d", folder ? folder : "", base ? base : "", n) + extension;
    if (!CQorFSExist::FileExists(out)) return 1;
  }
  return 0;
}
