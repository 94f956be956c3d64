// A binary block as a load parses it: taken from the archive it arrives in a
// window at a time and deciphered as it comes, so that each byte is read from
// memory once and parsed while it is still in the cache, and the block is never
// held whole (it would be the largest piece of memory a load asks for).
//
// A parse sees an archive over the window. The window reaches at least a
// quarter of its size past the point where a parse starts, or to the end of the
// block; a parse that runs off its end while the block holds more is run again
// from the same point over a wider window, so that what it reads is always the
// block's own bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/large_pages.h"

namespace qordata {

class CBlockReader {
 public:
  // Large enough that reads from the system are few, small enough to stay in
  // the cache beside the records the parse makes.
  static constexpr size_t kWindowBytes = size_t{128} << 10;

  // The `size` bytes that follow in `outer`, deciphered with `key` unless it is
  // null. `windowBytes` is where the window starts (tests make it small).
  CBlockReader(CArchive& outer, uint64_t size, const char* key, size_t windowBytes = kWindowBytes);
  CBlockReader(const CBlockReader&) = delete;
  CBlockReader& operator=(const CBlockReader&) = delete;

  uint64_t Size() const { return m_size; }
  // Where the next parse starts, counted from the block's first byte.
  uint64_t Position() const { return m_windowStart + Here(); }
  uint64_t Left() const { return m_size - Position(); }

  // Runs `parse(CArchive&)` from the position and leaves the position after what
  // it read. An archive exception it raises goes on to the caller, the position
  // back where the parse started, unless a wider window can answer it.
  template <typename ParseFn>
  void Parse(ParseFn&& parse) {
    if (m_taken < m_size && m_filled - Here() < m_capacity / 4) Slide();
    for (;;) {
      const uint64_t start = Here();
      try {
        parse(*m_archive);
        return;
      } catch (const CArchiveException& e) {
        m_memory->Seek(static_cast<int64_t>(start), CFile::begin);
        if (!RanOffTheWindow(e)) throw;
      }
      Slide();
    }
  }

 private:
  // The parse's place in the window; called for every record, so not through
  // the virtual call.
  size_t Here() const { return static_cast<size_t>(m_memory->CMemFile::GetPosition()); }
  bool RanOffTheWindow(const CArchiveException& e) const;
  // Moves what is left of the window to its front, grows the window when that
  // fills it, and reads and deciphers what fits after it.
  void Slide();
  void Grow();
  void Expose();

  CArchive& m_outer;
  const uint64_t m_size;
  const char* m_key;
  size_t m_capacity;
  BulkBytes m_window;
  uint64_t m_windowStart = 0;  // the block offset of the window's first byte
  size_t m_filled = 0;         // the window's bytes read so far
  uint64_t m_taken = 0;        // the block's bytes taken from the outer archive
  std::optional<CMemFile> m_memory;
  std::optional<CArchive> m_archive;
};

}  // namespace qordata
