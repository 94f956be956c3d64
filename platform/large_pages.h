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

namespace qordata {

// The size of a large page, and the alignment a piece needs to be backed by them.
constexpr size_t kLargePageBytes = size_t{2} << 20;

// `bytes` of memory, in large pages when there are enough bytes to fill most of
// one; std::bad_alloc when there is none. Given back with FreeBulk and the same
// size, and then back to the system at once: a desktop host runs for hours, and
// memory kept for a load that may never come is memory it lacks. Internal to the
// library (not exported): the tool and the tests reach it through its objects.
void* AllocateBulk(size_t bytes);
void FreeBulk(void* memory, size_t bytes) noexcept;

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
