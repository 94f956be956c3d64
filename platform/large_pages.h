// Memory a load fills at once. A load of a big database touches megabytes of
// fresh memory; in small pages every 4 KiB costs a fault, which in a fresh
// process (the tool, the Python module) costs more than the load's own work.
// The buffers a load fills whole are therefore asked of the system in large
// pages where it gives them to an ordinary process (Linux); elsewhere they are
// plain heap memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"

namespace qordata {

// The size of a large page, and the alignment a piece needs to be backed by them.
constexpr size_t kLargePageBytes = size_t{2} << 20;

// `bytes` of memory, in large pages when there are enough bytes to fill most of
// one; std::bad_alloc when there is none. Given back with FreeBulk and the same size.
QORDATA_API void* AllocateBulk(size_t bytes);
QORDATA_API void FreeBulk(void* memory, size_t bytes) noexcept;
// A load of a database begins: bulk memory given back before now is kept for it
// only as long as its requests find pieces of their sizes there.
QORDATA_API void BeginBulkLoad();
// The bytes of bulk memory given back and kept for a next load.
QORDATA_API size_t KeptBulkBytes();

// While one lives, the bulk memory its thread gives back goes back to the system
// at once: for work that reads each file once (a folder loaded at start-up),
// where what is kept would only add to the peak.
class QORDATA_API CKeepNoBulk {
 public:
  CKeepNoBulk();
  ~CKeepNoBulk();
  CKeepNoBulk(const CKeepNoBulk&) = delete;
  CKeepNoBulk& operator=(const CKeepNoBulk&) = delete;
};

// Bytes of bulk memory, not zeroed, given back when they go.
struct CBulkRelease {
  size_t bytes;
  void operator()(unsigned char* memory) const noexcept { FreeBulk(memory, bytes); }
};
using BulkBytes = std::unique_ptr<unsigned char[], CBulkRelease>;
inline BulkBytes AllocateBulkBytes(size_t bytes) {
  return BulkBytes(static_cast<unsigned char*>(AllocateBulk(bytes)), CBulkRelease{bytes});
}

// The allocator of the containers a load fills.
template <typename T>
class CBulkAllocator {
 public:
  using value_type = T;
  CBulkAllocator() = default;
  template <typename U>
  CBulkAllocator(const CBulkAllocator<U>&) noexcept {}
  T* allocate(size_t count) { return static_cast<T*>(AllocateBulk(count * sizeof(T))); }
  void deallocate(T* items, size_t count) noexcept { FreeBulk(items, count * sizeof(T)); }
  template <typename U>
  bool operator==(const CBulkAllocator<U>&) const noexcept { return true; }
  template <typename U>
  bool operator!=(const CBulkAllocator<U>&) const noexcept { return false; }
};

template <typename T>
using BulkVector = std::vector<T, CBulkAllocator<T>>;
using BulkString = std::basic_string<char, std::char_traits<char>, CBulkAllocator<char>>;

}  // namespace qordata
