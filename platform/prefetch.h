// Asks the processor to start bringing memory into its caches, for a caller that
// knows where it will look a little later and has other work to do meanwhile.
// Only a hint: where the compiler offers none, it does nothing.
#pragma once

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

namespace qordata {

inline void Prefetch(const void* address) {
#if defined(__GNUC__)
  // GCC drops a prefetch whose address it has just computed from a container's
  // members unless it sees the address used.
  asm volatile("" : : "r"(address));
  __builtin_prefetch(address);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
  _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
  (void)address;
#endif
}

// The same for memory about to be written: it arrives ready to be changed.
inline void PrefetchForWrite(const void* address) {
#if defined(__GNUC__)
  asm volatile("" : : "r"(address));
  __builtin_prefetch(address, 1);
#else
  Prefetch(address);
#endif
}

}  // namespace qordata
