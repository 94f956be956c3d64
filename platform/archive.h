// CArchive: a little-endian serialization archive over a CFile (a file of the file
// system or a memory file).
//
// Numbers are written in their little-endian byte form. Strings carry a length
// prefix: one byte for lengths up to 254; else the byte 255 and a 16-bit length;
// else additionally 0xFFFF and a 32-bit length. Reading past the end of the data,
// or a string length larger than the bytes left, raises CArchiveException and never
// reads out of bounds or allocates what the length claims before checking it.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/cstring.h"
#include "platform/export.h"
#include "platform/file.h"

class QORDATA_API CArchive {
 public:
  enum Mode { store = 0, load = 1 };

  // The archive does not own `file`; `bufferSize` is accepted for the framework's
  // signature (the file layer buffers).
  CArchive(CFile* file, Mode mode, int bufferSize = 4096);
  ~CArchive() = default;
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return m_mode == load; }
  bool IsStoring() const { return m_mode == store; }
  CFile* GetFile() const { return m_file; }
  void Flush();
  void Close() { Flush(); }

  // Raw bytes. Read returns how many were available (possibly fewer, no exception).
  unsigned Read(void* buffer, unsigned count);
  void Write(const void* buffer, unsigned count);

  // Reads exactly `count` bytes or raises CArchiveException(endOfFile).
  void ReadExact(void* buffer, unsigned count);
  // Bytes left between the current position and the end of the file (for a file
  // opened for reading only, its end when opened: see CFile::GetBytesLeft).
  uint64_t BytesLeft() const;

  CArchive& operator<<(uint8_t v);
  CArchive& operator<<(uint16_t v);
  CArchive& operator<<(uint32_t v);
  CArchive& operator<<(int32_t v) { return *this << static_cast<uint32_t>(v); }
  CArchive& operator<<(int16_t v) { return *this << static_cast<uint16_t>(v); }
  CArchive& operator<<(double v);
  CArchive& operator<<(const CString& s);
  CArchive& operator<<(const char* s) { return *this << CString(s); }

  // Loads from a memory file decode in place, inline: a binary block is read
  // field by field, and a call per field would cost more than the decoding.
  CArchive& operator>>(uint8_t& v) { v = Take<uint8_t>(); return *this; }
  CArchive& operator>>(uint16_t& v) { v = Take<uint16_t>(); return *this; }
  CArchive& operator>>(uint32_t& v) { v = Take<uint32_t>(); return *this; }
  CArchive& operator>>(int32_t& v) { v = static_cast<int32_t>(Take<uint32_t>()); return *this; }
  CArchive& operator>>(int16_t& v) { v = static_cast<int16_t>(Take<uint16_t>()); return *this; }
  CArchive& operator>>(double& v) {
    const uint64_t bits = Take<uint64_t>();
    std::memcpy(&v, &bits, sizeof v);
    return *this;
  }
  CArchive& operator>>(CString& s) {
    // A short string of a memory file, whole: its length byte and its bytes at once.
    const unsigned char* at = m_memory != nullptr ? m_memory->PeekHere(1) : nullptr;
    if (at != nullptr && *at < 0xFF && m_memory->PeekHere(1 + size_t{*at}) != nullptr) {
      const size_t length = *at;
      m_memory->TakeHere(1 + length);
      s.str().assign(reinterpret_cast<const char*>(at + 1), length);
      return *this;
    }
    return ReadStringField(s);
  }

  // Text lines. ReadString returns false at the end of the data; the line excludes
  // the carriage return and line feed. WriteString writes the text as it is.
  bool ReadString(CString& line);
  void WriteString(const char* text);

 private:
  void RequireLoading() const;
  void RequireStoring() const;
  // A little-endian number of `size` bytes (1, 2, 4 or 8) through the file;
  // CArchiveException(endOfFile) when fewer bytes are left.
  uint64_t ReadLE(unsigned size);
  // The value of the next sizeof(T) bytes, little-endian: in place from a memory
  // file that holds them, else through ReadLE.
  template <typename T>
  T Take() {
    if (m_memory != nullptr) {
      if (const unsigned char* bytes = m_memory->TakeHere(sizeof(T))) return DecodeLE<T>(bytes);
    }
    return static_cast<T>(ReadLE(sizeof(T)));
  }
  template <typename T>
  static T DecodeLE(const unsigned char* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    T swapped = 0;
    for (size_t i = 0; i < sizeof(T); ++i) swapped = static_cast<T>((swapped << 8) | ((value >> (8 * i)) & 0xFF));
    value = swapped;
#endif
    return value;
  }
  CArchive& ReadStringField(CString& s);
  CFile* m_file;
  Mode m_mode;
  // The file when it is a plain CMemFile being loaded: read without a virtual
  // call per field, as binary blocks are.
  CMemFile* m_memory = nullptr;
};
