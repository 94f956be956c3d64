#include "platform/file.h"

#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/file_stream.h"

CFile::CFile(const char* fileName, unsigned flags) {
  CFileException error(0, fileName);
  if (!Open(fileName, flags, &error)) throw error;
}

CFile::~CFile() {
  if (m_file) std::fclose(m_file);
}

bool CFile::Open(const char* fileName, unsigned flags, CFileException* error) {
  Close();
  m_path = fileName;
  if (fileName == nullptr || *fileName == '\0') {
    if (error) *error = CFileException(ENOENT, fileName);
    return false;
  }
  int osError = 0;
  // One open that creates without truncating: a file another process creates in
  // between is never emptied.
  m_file = qordata::OpenFileStream(fileName, flags, &osError);
  if (m_file == nullptr) {
    if (error) *error = CFileException(osError, fileName);
    return false;
  }
  // Archives ask for the bytes left before every string they read: the length a
  // file had when opened for reading only serves them, and a position the C
  // library has once sought to answers without a system call.
  m_readOnlyLength = (flags & (modeWrite | modeReadWrite)) == 0 ? qordata::FileStreamLength(m_file) : -1;
  qordata::FileStreamSeek(m_file, 0, SEEK_CUR);
  return true;
}

void CFile::Close() {
  if (m_file == nullptr) return;
  std::FILE* f = m_file;
  m_file = nullptr;
  m_unflushed = false;
  m_readOnlyLength = -1;
  if (std::fclose(f) != 0) Fail(errno);
}

void CFile::Fail(int osError) const { throw CFileException(osError, m_path); }

unsigned CFile::Read(void* buffer, unsigned count) {
  if (m_file == nullptr) Fail(EBADF);
  size_t got = std::fread(buffer, 1, count, m_file);
  if (got < count && std::ferror(m_file)) Fail(errno ? errno : EIO);
  return static_cast<unsigned>(got);
}

bool CFile::ReadToDelimiter(char delimiter, std::string& text) {
  if (m_file == nullptr) Fail(EBADF);
  // One lock for the whole line instead of one call into the C library per byte.
  bool any = false;
  qordata::LockFileStream(m_file);
  int c;
  while ((c = qordata::GetcUnlocked(m_file)) != EOF) {
    any = true;
    if (static_cast<char>(c) == delimiter) break;
    text += static_cast<char>(c);
  }
  const bool failed = c == EOF && std::ferror(m_file);
  qordata::UnlockFileStream(m_file);
  if (failed) Fail(errno ? errno : EIO);
  return any;
}

void CFile::Write(const void* buffer, unsigned count) {
  if (m_file == nullptr) Fail(EBADF);
  m_unflushed = true;
  if (count != 0 && std::fwrite(buffer, 1, count, m_file) != count) Fail(errno ? errno : EIO);
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from) {
  if (m_file == nullptr) Fail(EBADF);
  if (qordata::FileStreamSeek(m_file, offset, from) != 0) Fail(errno);
  return GetPosition();
}

uint64_t CFile::GetPosition() const {
  if (m_file == nullptr) Fail(EBADF);
  const int64_t pos = qordata::FileStreamTell(m_file);
  if (pos < 0) Fail(errno);
  return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetLength() const {
  if (m_file == nullptr) Fail(EBADF);
  // Written bytes count once they reach the system. Flushing a stream that is
  // being read would instead drop its buffer and cost a system read per field.
  if (m_unflushed) std::fflush(m_file);
  m_unflushed = false;
  const int64_t length = qordata::FileStreamLength(m_file);
  if (length < 0) Fail(errno);
  return static_cast<uint64_t>(length);
}

uint64_t CFile::GetBytesLeft() const {
  const uint64_t length = m_readOnlyLength >= 0 ? static_cast<uint64_t>(m_readOnlyLength) : GetLength();
  const uint64_t position = GetPosition();
  return position < length ? length - position : 0;
}

void CFile::Flush() {
  if (m_file && std::fflush(m_file) != 0) Fail(errno);
}

CMemFile::CMemFile(const unsigned char* data, size_t size) : m_data(data, data + size) { Track(); }

void CMemFile::Hold() const {
  if (!m_borrowed) return;
  m_data.assign(m_bytes, m_bytes + m_size);
  m_borrowed = false;
  Track();
}

const std::vector<unsigned char>& CMemFile::Data() const {
  Hold();
  return m_data;
}

bool CMemFile::ReadToDelimiter(char delimiter, std::string& text) {
  if (m_pos >= m_size) return false;
  const unsigned char* from = m_bytes + m_pos;
  const size_t left = m_size - m_pos;
  const void* found = std::memchr(from, static_cast<unsigned char>(delimiter), left);
  const size_t length = found ? static_cast<size_t>(static_cast<const unsigned char*>(found) - from) : left;
  text.append(reinterpret_cast<const char*>(from), length);
  m_pos += found ? length + 1 : length;
  return true;
}

void CMemFile::Write(const void* buffer, unsigned count) {
  if (count == 0) return;
  Hold();
  size_t needed = m_pos + count;
  if (needed > m_data.capacity()) {
    size_t steps = (needed + m_grow - 1) / m_grow;
    m_data.reserve(std::max(steps * m_grow, m_data.capacity() * 2));
  }
  if (needed > m_data.size()) m_data.resize(needed);
  std::memcpy(m_data.data() + m_pos, buffer, count);
  m_pos = needed;
  Track();
}

uint64_t CMemFile::Seek(int64_t offset, SeekPosition from) {
  int64_t base = from == begin ? 0 : from == current ? static_cast<int64_t>(m_pos) : static_cast<int64_t>(m_size);
  int64_t target = base + offset;
  if (target < 0) throw CFileException(EINVAL, nullptr);
  m_pos = static_cast<size_t>(target);
  return m_pos;
}

std::vector<unsigned char> CMemFile::Detach() {
  Hold();
  std::vector<unsigned char> out;
  out.swap(m_data);
  m_pos = 0;
  Track();
  return out;
}
