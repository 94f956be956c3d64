#include "framework/record_arena.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/large_pages.h"
#include "platform/prefetch.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QORDATA_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define QORDATA_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
// Outside AddressSanitizer builds, memory freed inside a piece is not watched.
#define QORDATA_POISON(at, bytes) ((void)(at), (void)(bytes))
#define QORDATA_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace qordata {

namespace {
// Pieces double from a size that a small database does not waste, or from about
// what the load expects, up to one that large pages back whole.
constexpr size_t kFirstPieceBytes = size_t{16} << 10;
constexpr size_t kLargestPieceBytes = kLargePageBytes;
// A record larger than this (none is) comes from the heap even in an arena.
constexpr size_t kLargestObjectBytes = size_t{4} << 10;
// Records are aligned as the heap aligns them.
constexpr size_t kAlignment = 16;
// Just before each record: the piece it lies in, null for one from the heap. In
// a piece a record and its tag take what the heap would give the record alone
// (its size and a word, in steps of the alignment); a record from the heap has
// a whole step before it.
constexpr size_t kTagBytes = sizeof(void*);
constexpr std::ptrdiff_t kWriteAheadBytes = 512;

thread_local CRecordArena* t_open = nullptr;

constexpr size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }
}  // namespace

struct CRecordArena::Piece {
  // While the arena fills the piece it holds kArenaHold, whatever was released
  // meanwhile; letting go, it turns that into one hold per record it made. A
  // record made costs no atomic step then: such a step waits for every store
  // before it, and a load's stores mostly miss the caches.
  static constexpr size_t kArenaHold = SIZE_MAX / 2;
  std::atomic<size_t> holds{kArenaHold};
  size_t bytes;
  explicit Piece(size_t size) : bytes(size) {}

  static constexpr size_t HeadBytes() { return RoundUp(sizeof(Piece), kAlignment); }

  void Drop(size_t count) noexcept {
    if (holds.fetch_sub(count, std::memory_order_acq_rel) != count) return;
    const size_t size = bytes;
    QORDATA_UNPOISON(this, size);
    this->~Piece();
    FreeBulk(this, size);
  }
};

CRecordArena::CRecordArena(size_t expectedBytes) : m_outer(t_open), m_nextPieceBytes(kFirstPieceBytes) {
  while (m_nextPieceBytes < expectedBytes && m_nextPieceBytes < kLargestPieceBytes) m_nextPieceBytes *= 2;
  t_open = this;
}

CRecordArena::~CRecordArena() {
  t_open = m_outer;
  LetGoOfPiece();
}

void CRecordArena::LetGoOfPiece() noexcept {
  if (m_piece == nullptr) return;
  QORDATA_POISON(m_next, static_cast<size_t>(m_end - m_next));
  m_piece->Drop(Piece::kArenaHold - m_made);
  m_piece = nullptr;
  m_made = 0;
  m_next = m_end = nullptr;
}

void CRecordArena::StartPiece(size_t bytes) {
  void* memory = AllocateBulk(bytes);
  LetGoOfPiece();
  m_piece = new (memory) Piece(bytes);
  // Tags sit a word before the aligned places of the records.
  m_next = static_cast<unsigned char*>(memory) + Piece::HeadBytes() + kAlignment - kTagBytes;
  m_end = static_cast<unsigned char*>(memory) + bytes;
  QORDATA_POISON(m_next, static_cast<size_t>(m_end - m_next));
  // Pieces double up to the largest; past a piece made for what was expected,
  // they start small again.
  if (bytes > kLargestPieceBytes) {
    m_nextPieceBytes = kFirstPieceBytes;
  } else if (bytes < kLargestPieceBytes) {
    m_nextPieceBytes = bytes * 2 < kLargestPieceBytes ? bytes * 2 : kLargestPieceBytes;
  }
}

void CRecordArena::ExpectMore(size_t count) {
  const size_t left = static_cast<size_t>(m_end - m_next);
  const size_t needed = count * m_lastBytes;
  if (needed <= left) return;
  const size_t piece = Piece::HeadBytes() + kAlignment + needed - left;
  m_nextPieceBytes = piece > kFirstPieceBytes ? piece : kFirstPieceBytes;
}

void* CRecordArena::Take(size_t bytes) {
  m_lastBytes = bytes;
  if (static_cast<size_t>(m_end - m_next) < bytes) StartPiece(m_nextPieceBytes);
  unsigned char* at = m_next;
  m_next += bytes;
  // Records are written as soon as they are made, and a store that misses the
  // caches holds up the stores after it: the memory a few records on is fetched
  // now.
  if (m_end - m_next > kWriteAheadBytes) PrefetchForWrite(m_next + kWriteAheadBytes);
  ++m_made;
  QORDATA_UNPOISON(at, bytes);
  *reinterpret_cast<Piece**>(at) = m_piece;
  return at + kTagBytes;
}

void* CRecordArena::Allocate(size_t size) {
  if (t_open != nullptr && size <= kLargestObjectBytes) return t_open->Take(RoundUp(kTagBytes + size, kAlignment));
  unsigned char* memory = static_cast<unsigned char*>(::operator new(kAlignment + size));
  *reinterpret_cast<Piece**>(memory + kAlignment - kTagBytes) = nullptr;
  return memory + kAlignment;
}

void CRecordArena::Release(void* object, size_t size) noexcept {
  if (object == nullptr) return;
  unsigned char* at = static_cast<unsigned char*>(object) - kTagBytes;
  Piece* piece = *reinterpret_cast<Piece**>(at);
  if (piece == nullptr) {
    ::operator delete(static_cast<unsigned char*>(object) - kAlignment);
    return;
  }
  QORDATA_POISON(at, RoundUp(kTagBytes + size, kAlignment));
  piece->Drop(1);
}

}  // namespace qordata
