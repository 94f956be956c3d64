/*
 * Checks that bulk containers keep their contents and that big bulk pieces start on a large-page
 * boundary.
 */
#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
TEST(LargePagesTest, ABulkVectorKeepsItsItemsAcrossEverySizeOfPiece) {
  qordata::BulkVector<uint32_t> items;
  // From heap pieces to whole large pages, growing by doubling.
  for (uint32_t i = 0; i < (3u << 20); ++i) items.push_back(i);
  uint64_t sum = 0;
  for (uint32_t item : items) sum += item;
  const uint64_t n = items.size();
  // The items are 0 to n-1, which sum to n(n-1)/2.
  EXPECT_EQ(n * (n - 1) / 2, sum);
}

TEST(LargePagesTest, APieceOfManyLargePagesStartsOnOne) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows gives an ordinary process no large pages: bulk memory is plain heap memory";
#else
  // One byte past three large pages, so the piece is rounded up to four.
  const size_t bytes = 3 * qordata::kLargePageBytes + 1;
  void* memory = qordata::AllocateBulk(bytes);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(memory) % qordata::kLargePageBytes);
  qordata::FreeBulk(memory, bytes);
#endif
}

}  // namespace
