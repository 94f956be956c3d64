#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {
TEST(LargePagesTest, ABulkVectorKeepsItsItemsAcrossEverySizeOfPiece) {
  qordata::BulkVector<uint32_t> items;
  // From heap pieces to whole large pages, growing by doubling.
  for (uint32_t i = 0; i < (3u << 20); ++i) items.push_back(i);
  uint64_t sum = 0;
  for (uint32_t item : items) sum += item;
  const uint64_t n = items.size();
  EXPECT_EQ(n * (n - 1) / 2, sum);
}

TEST(LargePagesTest, LargePiecesGivenBackServeTheNextLoad) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows gives an ordinary process no large pages, so nothing is kept for reuse";
#else
  const size_t bytes = 3 * qordata::kLargePageBytes;
  void* first = qordata::AllocateBulk(bytes);
  ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(first) % qordata::kLargePageBytes);
  qordata::FreeBulk(first, bytes);
  void* second = qordata::AllocateBulk(bytes);
  EXPECT_EQ(first, second);
  qordata::FreeBulk(second, bytes);
#endif
}

TEST(LargePagesTest, ALoadKeepsItsOwnPiecesAndLetsGoOfEarlierOnesAtASizeMissed) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows gives an ordinary process no large pages, so nothing is kept for reuse";
#else
  constexpr size_t kPage = qordata::kLargePageBytes;
  const size_t block = 5 * kPage, entries = 7 * kPage, names = 9 * kPage, other = 11 * kPage;
  // A load asks for several sizes and gives the block back before it asks for
  // the last: the block stays for the rest of the load, and every piece serves
  // the next load of the same file, which asks in the same order.
  qordata::BeginBulkLoad();
  void* blockMemory = qordata::AllocateBulk(block);
  void* entriesMemory = qordata::AllocateBulk(entries);
  qordata::FreeBulk(blockMemory, block);
  void* namesMemory = qordata::AllocateBulk(names);
  EXPECT_EQ(block, qordata::KeptBulkBytes());
  void* blockAgain = qordata::AllocateBulk(block);
  EXPECT_EQ(blockMemory, blockAgain);
  blockMemory = blockAgain;
  const std::pair<size_t, void*> pieces[] = {{block, blockMemory}, {entries, entriesMemory}, {names, namesMemory}};
  for (const auto& piece : pieces) qordata::FreeBulk(piece.second, piece.first);
  EXPECT_EQ(block + entries + names, qordata::KeptBulkBytes());

  qordata::BeginBulkLoad();
  for (const auto& piece : pieces) {
    void* memory = qordata::AllocateBulk(piece.first);
    EXPECT_EQ(piece.second, memory) << piece.first;
    qordata::FreeBulk(memory, piece.first);
  }

  // A load of another file: its first size missed, the earlier load's pieces go.
  qordata::BeginBulkLoad();
  void* otherMemory = qordata::AllocateBulk(other);
  EXPECT_EQ(0u, qordata::KeptBulkBytes());
  qordata::FreeBulk(otherMemory, other);
#endif
}

TEST(LargePagesTest, NothingIsKeptWhileWorkReadsEachFileOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows gives an ordinary process no large pages, so nothing is kept for reuse";
#else
  const size_t bytes = 13 * qordata::kLargePageBytes;
  qordata::BeginBulkLoad();
  void* memory = qordata::AllocateBulk(bytes);
  const size_t keptBefore = qordata::KeptBulkBytes();
  {
    const qordata::CKeepNoBulk readOnce;
    qordata::FreeBulk(memory, bytes);
    EXPECT_EQ(keptBefore, qordata::KeptBulkBytes());
  }
  memory = qordata::AllocateBulk(bytes);
  qordata::FreeBulk(memory, bytes);
  EXPECT_EQ(keptBefore + bytes, qordata::KeptBulkBytes());
#endif
}

}  // namespace
