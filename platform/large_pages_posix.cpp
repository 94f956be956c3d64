#include "platform/large_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace qordata {

namespace {
// From this size a buffer is rounded up to whole large pages: the rest of the
// last one costs less than the small pages' faults.
constexpr size_t kBulkFromBytes = kLargePageBytes / 2;

// Large pages given back are kept, up to this much, for the next load: a load
// that follows another of the same file (a host reloading a database, a script
// opening one file after another) then finds its memory ready instead of
// faulted and zeroed anew. A request no kept piece fits lets go of every piece
// given back before the current load began, so that loads of other sizes (a
// folder of databases) never hold an earlier load's memory beside their own;
// what the current load gave back stays, since its next load asks for it again.
constexpr size_t kKeptBytes = size_t{64} << 20;

thread_local int t_keepNoBulk = 0;  // CKeepNoBulk objects alive on the thread

size_t WholeLargePages(size_t bytes) { return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes; }

class CKeptPieces {
 public:
  // Room for every piece that may be kept, so that keeping one never allocates.
  CKeptPieces() { m_pieces.reserve(kKeptBytes / kLargePageBytes); }
  void* Take(size_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The piece given back last is the likeliest still in the caches.
    for (auto it = m_pieces.rbegin(); it != m_pieces.rend(); ++it) {
      if (it->bytes != bytes) continue;
      void* memory = it->memory;
      m_pieces.erase(std::next(it).base());
      m_bytes -= bytes;
      return memory;
    }
    LetGoOfEarlierLoads();
    return nullptr;
  }
  bool Keep(void* memory, size_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bytes + bytes > kKeptBytes) return false;
    m_pieces.push_back(Piece{memory, bytes, m_load});
    m_bytes += bytes;
    return true;
  }
  void BeginLoad() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_load;
  }
  size_t Bytes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
  }

 private:
  struct Piece {
    void* memory;
    size_t bytes;
    uint64_t load;  // during which it was given back
  };

  void LetGoOfEarlierLoads() {
    auto earlier = std::stable_partition(m_pieces.begin(), m_pieces.end(),
                                         [this](const Piece& piece) { return piece.load == m_load; });
    for (auto it = earlier; it != m_pieces.end(); ++it) {
      ::operator delete(it->memory, std::align_val_t(kLargePageBytes));
      m_bytes -= it->bytes;
    }
    m_pieces.erase(earlier, m_pieces.end());
  }

  std::mutex m_mutex;
  std::vector<Piece> m_pieces;
  size_t m_bytes = 0;
  uint64_t m_load = 0;
};

// Never destroyed: a database held in a static may give its memory back after
// every other static of the program is gone.
CKeptPieces& Kept() {
  static CKeptPieces* kept = new CKeptPieces;
  return *kept;
}

// Asks the system to back the whole large pages within [data, data + size) with
// large pages when they are first touched; advice only, which it may decline.
void AdviseLargePages(void* data, size_t size) {
#ifdef MADV_HUGEPAGE
  const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kLargePageBytes - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

void* AllocateBulk(size_t bytes) {
  if (bytes < kBulkFromBytes) return ::operator new(bytes);
  const size_t whole = WholeLargePages(bytes);
  if (void* kept = Kept().Take(whole)) return kept;
  void* memory = ::operator new(whole, std::align_val_t(kLargePageBytes));
  AdviseLargePages(memory, whole);
  return memory;
}

void BeginBulkLoad() { Kept().BeginLoad(); }

size_t KeptBulkBytes() { return Kept().Bytes(); }

CKeepNoBulk::CKeepNoBulk() { ++t_keepNoBulk; }

CKeepNoBulk::~CKeepNoBulk() { --t_keepNoBulk; }

void FreeBulk(void* memory, size_t bytes) noexcept {
  if (bytes < kBulkFromBytes) {
    ::operator delete(memory);
  } else if (t_keepNoBulk > 0 || !Kept().Keep(memory, WholeLargePages(bytes))) {
    ::operator delete(memory, std::align_val_t(kLargePageBytes));
  }
}

}  // namespace qordata
