#include "framework/block_reader.h"

#include <algorithm>
#include <cstring>

#include "framework/block_cipher.h"

namespace qordata {

// The window never starts under 16 bytes: the quarter of it a parse finds
// ahead holds at least a record's 4-byte mark.
CBlockReader::CBlockReader(CArchive& outer, uint64_t size, const char* key, size_t windowBytes)
    : m_outer(outer),
      m_size(size),
      m_key(key),
      m_capacity(static_cast<size_t>(std::max<uint64_t>(std::min<uint64_t>(windowBytes, size), 16))),
      m_window(AllocateBulkBytes(m_capacity)) {
  Expose();
  Slide();
}

bool CBlockReader::RanOffTheWindow(const CArchiveException& e) const {
  return m_taken < m_size && (e.m_cause == CArchiveException::endOfFile || e.m_cause == CArchiveException::badIndex);
}

void CBlockReader::Slide() {
  const size_t at = Here();
  const size_t keep = m_filled - at;
  if (keep == m_capacity) {
    Grow();
  } else if (at != 0) {
    std::memmove(m_window.get(), m_window.get() + at, keep);
  }
  // The window stands where the parse does before more is read, so that a
  // read that fails leaves the position right for the caller's report.
  m_windowStart += at;
  m_filled = keep;
  Expose();
  const size_t more = static_cast<size_t>(std::min<uint64_t>(m_capacity - keep, m_size - m_taken));
  m_outer.ReadExact(m_window.get() + keep, static_cast<unsigned>(more));
  if (m_key != nullptr) ApplyBlockCipher(m_window.get() + keep, more, m_key, static_cast<size_t>(m_taken));
  m_taken += more;
  m_filled += more;
  Expose();
}

// Only a window that is full from its first byte grows: what it holds moves whole.
void CBlockReader::Grow() {
  BulkBytes wider = AllocateBulkBytes(2 * m_capacity);
  std::memcpy(wider.get(), m_window.get(), m_filled);
  m_window = std::move(wider);
  m_capacity *= 2;
}

// A new archive over the window's bytes, at its first: the one before held a
// view of bytes that have moved.
void CBlockReader::Expose() {
  m_archive.reset();
  m_memory.emplace(CMemFile::Borrowed{}, m_window.get(), m_filled);
  m_archive.emplace(&*m_memory, CArchive::load);
}

}  // namespace qordata
