// Peak memory of one start-up load, measured in a process of its own so that
// nothing else the benchmarks hold is counted. Usage: startup_peak <folder/>
//
// Every allocation of the process passes through the counting allocator below, so
// the peak of live heap bytes during LoadAllDB is exact (each block counts what
// the allocator holds for it, an aligned one what was asked for); the growth of the
// resident set (ru_maxrss) is reported beside it. Both are set against the data
// the load reads: the database files of the folder, the template design and the
// pictures' bitmaps that the module carries.
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "bench/bench_support.h"
#include "components/picture_db.h"
#include "framework/accessors.h"
#include "module/startup_load.h"
#include "platform/embedded_resource.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {
size_t g_live = 0;
size_t g_peak = 0;

void Add(size_t bytes) {
  g_live += bytes;
  if (g_live > g_peak) g_peak = g_live;
}

void* Counted(void* block) {
  if (block != nullptr) Add(malloc_usable_size(block));
  return block;
}

// Aligned allocations (the loads' large-page pieces) count the bytes asked for.
// When the allocator maps one on its own, it reserves up to an alignment's worth
// of address space more to align it, never touched and never resident, which
// malloc_usable_size would count as held. The table is fixed: the hooks must
// not allocate.
struct AlignedPiece {
  void* block;
  size_t bytes;
};
AlignedPiece g_aligned[1024];
size_t g_alignedUsed = 0;  // the table's slots in use or used before

// Only page-aligned blocks can be aligned pieces: small blocks never are.
bool MayBeAligned(void* block) { return (reinterpret_cast<uintptr_t>(block) & 4095) == 0; }

void* CountedAligned(void* block, size_t size) {
  if (block == nullptr || !MayBeAligned(block)) return Counted(block);
  for (size_t i = 0; i < std::size(g_aligned); ++i) {
    if (g_aligned[i].block != nullptr) continue;
    g_aligned[i] = {block, size};
    g_alignedUsed = std::max(g_alignedUsed, i + 1);
    Add(size);
    return block;
  }
  return Counted(block);
}

void Uncount(void* block) {
  if (block == nullptr) return;
  if (MayBeAligned(block)) {
    for (size_t i = 0; i < g_alignedUsed; ++i) {
      if (g_aligned[i].block != block) continue;
      g_live -= g_aligned[i].bytes;
      g_aligned[i] = {};
      return;
    }
  }
  g_live -= malloc_usable_size(block);
}
}  // namespace

extern "C" {
void* malloc(size_t size) noexcept { return Counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) noexcept { return Counted(__libc_calloc(count, size)); }
void* realloc(void* block, size_t size) noexcept {
  Uncount(block);
  return Counted(__libc_realloc(block, size));
}
void free(void* block) noexcept {
  Uncount(block);
  __libc_free(block);
}
void* memalign(size_t alignment, size_t size) noexcept {
  return CountedAligned(__libc_memalign(alignment, size), size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
  return CountedAligned(__libc_memalign(alignment, size), size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  *out = CountedAligned(__libc_memalign(alignment, size), size);
  return *out != nullptr || size == 0 ? 0 : ENOMEM;
}
}

namespace {
long MaxResidentKiB() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The decoded bitmaps the picture databases hold, each counted once.
uint64_t PictureBytes() {
  std::set<const QorBitmap*> bitmaps;
  for (int family = eFamilyJaxKQ130; family <= eFamilyDCDC; ++family) {
    for (int package = 0; package < 32; ++package) {
      const auto f = static_cast<EFamilyType>(family);
      const auto p = static_cast<EPackageType>(package);
      for (int dc = 0; dc <= 1; ++dc) {
        if (CPictureRecord* record = GetDesignPictDB()->Find({dc, f, p})) {
          bitmaps.insert(qordata::PictureOf(record->GetBitmap()));
        }
      }
      if (CPictureRecord* record = GetCompPictDB()->Find({f, p})) {
        bitmaps.insert(qordata::PictureOf(record->GetBitmap()));
      }
    }
  }
  uint64_t bytes = 0;
  for (const QorBitmap* bitmap : bitmaps) {
    if (bitmap != nullptr) bytes += bitmap->pixels.size() + bitmap->palette.size() * sizeof(uint32_t);
  }
  return bytes;
}

uint64_t DatabaseFileBytes(const std::string& folder) {
  uint64_t bytes = 0;
  for (const char* name : {"QorDb$.cap", "QorDb$.jax", "QorDb$.elf", "QorDb$.trf", "QorDb$.err", "QorDb$.opl",
                           "QorDb$.pil"}) {
    bytes += FileSize(folder + name);
  }
  return bytes;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Die("usage: startup_peak <database folder/>");
  const std::string folder = argv[1];
  CountMessageBoxes();
  const long residentBefore = MaxResidentKiB();
  const size_t liveBefore = g_live;
  g_peak = g_live;
  const int loaded = LoadAllDB(folder.c_str());
  const size_t peakGrowth = g_peak - liveBefore;
  const long residentGrowth = MaxResidentKiB() - residentBefore;
  const qordata::EmbeddedResource* design = qordata::FindEmbeddedResource("PSSDT.udf");
  const uint64_t files = DatabaseFileBytes(folder);
  const uint64_t resources = (design != nullptr ? design->size : 0) + PictureBytes();
  std::printf("loaded=%d\nmessage_boxes=%d\npeak_heap_growth_bytes=%zu\nresident_growth_bytes=%ld\n", loaded,
              MessageBoxCount(), peakGrowth, residentGrowth * 1024);
  std::printf("database_file_bytes=%llu\nresource_bytes=%llu\ndata_bytes=%llu\n",
              static_cast<unsigned long long>(files), static_cast<unsigned long long>(resources),
              static_cast<unsigned long long>(files + resources));
  return loaded && MessageBoxCount() == 0 ? 0 : 1;
}
