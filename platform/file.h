// Byte files: CFile over a file of the file system, CMemFile over a growable
// memory block. Both are what CArchive reads and writes.
//
// Failures raise CFileException (with the system error text). Reading returns
// fewer bytes than asked at the end of the data, never past it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/export.h"

class CFileException;

class QORDATA_API CFile {
 public:
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = SEEK_SET, current = SEEK_CUR, end = SEEK_END };

  CFile() = default;
  // Opens or throws CFileException.
  CFile(const char* fileName, unsigned flags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens the named file (sharing flags are accepted and not enforced). On failure
  // returns false and, when `error` is given, fills it.
  bool Open(const char* fileName, unsigned flags, CFileException* error = nullptr);
  virtual void Close();
  virtual bool IsOpen() const { return m_file != nullptr; }

  virtual unsigned Read(void* buffer, unsigned count);
  // Reads up to and including the next `delimiter` (or to the end) and appends
  // what came before it to `text`. False when no byte was left to read.
  virtual bool ReadToDelimiter(char delimiter, std::string& text);
  virtual void Write(const void* buffer, unsigned count);
  virtual uint64_t Seek(int64_t offset, SeekPosition from);
  uint64_t SeekToBegin() { return Seek(0, begin); }
  uint64_t SeekToEnd() { return Seek(0, end); }
  virtual uint64_t GetPosition() const;
  virtual uint64_t GetLength() const;
  // Bytes between the position and the end. The end of a file opened for reading
  // only is where it was at opening: archives ask before every string they read,
  // and asking the system each time would cost more than the reading.
  uint64_t GetBytesLeft() const;
  virtual void Flush();
  const CString& GetFilePath() const { return m_path; }

 private:
  [[noreturn]] void Fail(int osError) const;
  std::FILE* m_file = nullptr;
  mutable bool m_unflushed = false;  // written since the last GetLength
  int64_t m_readOnlyLength = -1;     // the length at opening of a file opened to read only
  CString m_path;
};

// A file held in memory, growing by `growBytes` steps as it is written.
class QORDATA_API CMemFile : public CFile {
 public:
  explicit CMemFile(unsigned growBytes = 1024) : m_grow(growBytes ? growBytes : 1024) {}
  // A file over a copy of the given bytes, positioned at the start.
  CMemFile(const unsigned char* data, size_t size);
  // A file over these bytes, taken over without a copy, positioned at the start.
  explicit CMemFile(std::vector<unsigned char>&& data) : m_data(std::move(data)) { Track(); }
  // A file that reads the given bytes where they lie, which must outlive it; it
  // copies them only when it is written or asked for its Data.
  struct Borrowed {};
  CMemFile(Borrowed, const unsigned char* data, size_t size) : m_bytes(data), m_size(size), m_borrowed(true) {}

  void Close() override {}
  bool IsOpen() const override { return true; }
  unsigned Read(void* buffer, unsigned count) override { return ReadHere(buffer, count); }
  // Read and GetBytesLeft without the virtual call: what an archive that knows
  // its file is a plain memory file uses, field by field.
  unsigned ReadHere(void* buffer, unsigned count) {
    const size_t left = m_pos < m_size ? m_size - m_pos : 0;
    const size_t n = count < left ? count : left;
    if (n != 0) std::memcpy(buffer, m_bytes + m_pos, n);
    m_pos += n;
    return static_cast<unsigned>(n);
  }
  uint64_t BytesLeftHere() const { return m_pos < m_size ? m_size - m_pos : 0; }
  // The next `count` bytes where they lie, the position moved past them; null,
  // position unchanged, when fewer are left.
  const unsigned char* TakeHere(size_t count) {
    const unsigned char* at = PeekHere(count);
    if (at != nullptr) m_pos += count;
    return at;
  }
  // The same without moving the position.
  const unsigned char* PeekHere(size_t count) const {
    return BytesLeftHere() < count ? nullptr : m_bytes + m_pos;
  }
  bool ReadToDelimiter(char delimiter, std::string& text) override;
  void Write(const void* buffer, unsigned count) override;
  uint64_t Seek(int64_t offset, SeekPosition from) override;
  uint64_t GetPosition() const override { return m_pos; }
  uint64_t GetLength() const override { return m_size; }
  void Flush() override {}

  const std::vector<unsigned char>& Data() const;
  std::vector<unsigned char> Detach();

 private:
  // Reads go to m_bytes and m_size: the held bytes, or the borrowed ones.
  void Track() const {
    m_bytes = m_data.data();
    m_size = m_data.size();
  }
  // Borrowed bytes become held ones.
  void Hold() const;

  mutable std::vector<unsigned char> m_data;
  mutable const unsigned char* m_bytes = nullptr;
  mutable size_t m_size = 0;
  mutable bool m_borrowed = false;
  size_t m_pos = 0;
  unsigned m_grow = 1024;
};
