#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/exceptions.h"

namespace {
const char* StdioMode(unsigned flags) {
  const bool create = flags & CFile::modeCreate;
  const bool keep = flags & CFile::modeNoTruncate;
  if (flags & CFile::modeReadWrite) return create && !keep ? "w+b" : "r+b";
  if (flags & CFile::modeWrite) return create && !keep ? "wb" : "r+b";
  return "rb";
}
}  // namespace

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
  const bool createIfMissing = (flags & modeCreate) && (flags & modeNoTruncate);
  m_file = std::fopen(fileName, StdioMode(flags));
  if (m_file == nullptr && createIfMissing && errno == ENOENT) m_file = std::fopen(fileName, "w+b");
  if (m_file == nullptr) {
    if (error) *error = CFileException(errno, fileName);
    return false;
  }
  struct stat st;
  if (fstat(fileno(m_file), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(m_file);
    m_file = nullptr;
    if (error) *error = CFileException(EISDIR, fileName);
    return false;
  }
  return true;
}

void CFile::Close() {
  if (m_file == nullptr) return;
  std::FILE* f = m_file;
  m_file = nullptr;
  if (std::fclose(f) != 0) Fail(errno);
}

void CFile::Fail(int osError) const { throw CFileException(osError, m_path); }

unsigned CFile::Read(void* buffer, unsigned count) {
  if (m_file == nullptr) Fail(EBADF);
  size_t got = std::fread(buffer, 1, count, m_file);
  if (got < count && std::ferror(m_file)) Fail(errno ? errno : EIO);
  return static_cast<unsigned>(got);
}

void CFile::Write(const void* buffer, unsigned count) {
  if (m_file == nullptr) Fail(EBADF);
  if (count != 0 && std::fwrite(buffer, 1, count, m_file) != count) Fail(errno ? errno : EIO);
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from) {
  if (m_file == nullptr) Fail(EBADF);
  if (fseeko(m_file, static_cast<off_t>(offset), from) != 0) Fail(errno);
  return GetPosition();
}

uint64_t CFile::GetPosition() const {
  if (m_file == nullptr) Fail(EBADF);
  off_t pos = ftello(m_file);
  if (pos < 0) Fail(errno);
  return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetLength() const {
  if (m_file == nullptr) Fail(EBADF);
  std::fflush(m_file);
  struct stat st;
  if (fstat(fileno(m_file), &st) != 0) Fail(errno);
  return static_cast<uint64_t>(st.st_size);
}

void CFile::Flush() {
  if (m_file && std::fflush(m_file) != 0) Fail(errno);
}

CMemFile::CMemFile(const unsigned char* data, size_t size) : m_data(data, data + size) {}

unsigned CMemFile::Read(void* buffer, unsigned count) {
  size_t left = m_pos < m_data.size() ? m_data.size() - m_pos : 0;
  size_t n = std::min(static_cast<size_t>(count), left);
  if (n) std::memcpy(buffer, m_data.data() + m_pos, n);
  m_pos += n;
  return static_cast<unsigned>(n);
}

void CMemFile::Write(const void* buffer, unsigned count) {
  if (count == 0) return;
  size_t needed = m_pos + count;
  if (needed > m_data.capacity()) {
    size_t steps = (needed + m_grow - 1) / m_grow;
    m_data.reserve(std::max(steps * m_grow, m_data.capacity() * 2));
  }
  if (needed > m_data.size()) m_data.resize(needed);
  std::memcpy(m_data.data() + m_pos, buffer, count);
  m_pos = needed;
}

uint64_t CMemFile::Seek(int64_t offset, SeekPosition from) {
  int64_t base = from == begin ? 0 : from == current ? static_cast<int64_t>(m_pos) : static_cast<int64_t>(m_data.size());
  int64_t target = base + offset;
  if (target < 0) throw CFileException(EINVAL, nullptr);
  m_pos = static_cast<size_t>(target);
  return m_pos;
}

std::vector<unsigned char> CMemFile::Detach() {
  std::vector<unsigned char> out;
  out.swap(m_data);
  m_pos = 0;
  return out;
}
