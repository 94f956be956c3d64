/*
 * Implements CArchive's little-endian numbers, length-prefixed strings and text lines over a
 * CFile. The constructor keeps an archive that loads from an exact CMemFile in m_memory; reads
 * then take bytes in place from that buffer, while every other file goes through CFile's Read.
 * Each read first checks the mode and raises CArchiveException while storing. A short read raises
 * endOfFile, and a string length larger than the bytes left raises badIndex before any buffer is
 * sized.
 */
#include "platform/archive.h"

#include <cstring>
#include <typeinfo>

#include "platform/exceptions.h"

namespace {
// Writes the low sizeof(T) bytes, lowest first, on any host: 0x1234 as uint16_t gives 34 12.
template <typename T>
void PutLE(CArchive& ar, T value) {
  unsigned char bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(static_cast<uint64_t>(value) >> (8 * i));
  ar.Write(bytes, sizeof(T));
}

}  // namespace

// `size` must be at most 8, the buffer's size. Each byte is shifted into place, so {0x34, 0x12}
// gives 0x1234.
uint64_t CArchive::ReadLE(unsigned size) {
  RequireLoading();
  unsigned char bytes[sizeof(uint64_t)];
  ReadExact(bytes, size);
  uint64_t value = 0;
  for (unsigned i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return value;
}

CArchive::CArchive(CFile* file, Mode mode, int) : m_file(file), m_mode(mode) {
  // typeid matches the exact class only, so a class derived from CMemFile takes the general path;
  // storing archives never set m_memory.
  if (mode == load && file != nullptr && typeid(*file) == typeid(CMemFile)) m_memory = static_cast<CMemFile*>(file);
}

void CArchive::RequireLoading() const {
  if (m_mode != load) throw CArchiveException(CArchiveException::writeOnly);
}

void CArchive::RequireStoring() const {
  if (m_mode != store) throw CArchiveException(CArchiveException::readOnly);
}

void CArchive::Flush() {
  if (m_mode == store && m_file) m_file->Flush();
}

unsigned CArchive::Read(void* buffer, unsigned count) {
  RequireLoading();
  // A zero count returns before touching the file, so an empty read never fails.
  if (count == 0) return 0;
  return m_memory != nullptr ? m_memory->ReadHere(buffer, count) : m_file->Read(buffer, count);
}

void CArchive::Write(const void* buffer, unsigned count) {
  RequireStoring();
  m_file->Write(buffer, count);
}

void CArchive::ReadExact(void* buffer, unsigned count) {
  // A short read becomes endOfFile, which ReadLE, and Take through it, rely on at the end of the
  // data.
  if (Read(buffer, count) != count) throw CArchiveException(CArchiveException::endOfFile);
}

uint64_t CArchive::BytesLeft() const { return m_memory != nullptr ? m_memory->BytesLeftHere() : m_file->GetBytesLeft(); }

CArchive& CArchive::operator<<(uint8_t v) { PutLE(*this, v); return *this; }
CArchive& CArchive::operator<<(uint16_t v) { PutLE(*this, v); return *this; }
CArchive& CArchive::operator<<(uint32_t v) { PutLE(*this, v); return *this; }

CArchive& CArchive::operator<<(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutLE(*this, bits);
  return *this;
}

// Length 200 takes one prefix byte; 300 takes 0xFF and a 16-bit 300; 70000 takes 0xFF, 0xFFFF and
// a 32-bit value. That is 1, 3 or 7 bytes before the text. Lengths 0xFFFE and 0xFFFF already use
// the 32-bit form, which ReadStringField reads as well.
CArchive& CArchive::operator<<(const CString& s) {
  const uint32_t length = static_cast<uint32_t>(s.GetLength());
  if (length < 0xFF) {
    *this << static_cast<uint8_t>(length);
  } else if (length < 0xFFFE) {
    *this << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(length);
  } else {
    *this << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(0xFFFF) << length;
  }
  Write(s.str().data(), length);
  return *this;
}

CArchive& CArchive::ReadStringField(CString& s) {
  uint32_t length = Take<uint8_t>();
  if (length == 0xFF) {
    length = Take<uint16_t>();
    if (length == 0xFFFF) length = Take<uint32_t>();
  }
  // Checked against the bytes left before anything is allocated, so a 4 GB length claimed by a few
  // bytes raises badIndex.
  if (length > BytesLeft()) throw CArchiveException(CArchiveException::badIndex);
  // From a memory file the bytes are copied straight from its buffer; otherwise a buffer of the
  // checked length is filled through ReadExact.
  if (const unsigned char* bytes = m_memory != nullptr ? m_memory->TakeHere(length) : nullptr) {
    s.str().assign(reinterpret_cast<const char*>(bytes), length);
    return *this;
  }
  std::string text(length, '\0');
  ReadExact(&text[0], length);
  s = CString(std::move(text));
  return *this;
}

bool CArchive::ReadString(CString& line) {
  RequireLoading();
  // Read into the line's own buffer: a loop over many lines allocates once.
  std::string& out = line.str();
  out.clear();
  const bool any = m_file->ReadToDelimiter('\n', out);
  // Drops one trailing carriage return, so lines ending in \r\n read like lines ending in \n.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return any;
}

void CArchive::WriteString(const char* text) {
  // A null text writes nothing; no terminator or line end is added.
  if (text) Write(text, static_cast<unsigned>(std::strlen(text)));
}
