/*
 * Tests that a CMemFile built over borrowed bytes reads them in place, and reads and writes its
 * own copy once it is written or its Data is asked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"

namespace {
TEST(MemFileTest, BorrowedBytesAreReadWhereTheyLieAndCopiedOnlyToChange) {
  unsigned char bytes[] = {1, 2, 3, 4, 5, 6};
  CMemFile file(CMemFile::Borrowed{}, bytes, sizeof bytes);
  EXPECT_EQ(sizeof bytes, file.GetLength());
  // PeekHere hands out a pointer into the borrowed array at position 0 without moving, so the Read
  // after it still gets 1 and 2.
  EXPECT_EQ(bytes + 0, file.PeekHere(2));
  unsigned char two[2] = {};
  EXPECT_EQ(2u, file.Read(two, 2));
  EXPECT_EQ(3, file.TakeHere(1)[0]);
  // A write changes the file's own copy, never the bytes it borrowed.
  const unsigned char nine = 9;
  // Three bytes have been read, so the write lands on the fourth byte, turning 4 into 9 in the
  // copy only.
  file.Write(&nine, 1);
  EXPECT_EQ(4, bytes[3]);
  EXPECT_EQ((std::vector<unsigned char>{1, 2, 3, 9, 5, 6}), file.Data());
  EXPECT_EQ(5, file.TakeHere(1)[0]);
  // Detach hands the contents over and leaves the file empty.
  EXPECT_EQ((std::vector<unsigned char>{1, 2, 3, 9, 5, 6}), file.Detach());
  EXPECT_EQ(0u, file.GetLength());
}

TEST(MemFileTest, BorrowedBytesAreCopiedWhenTheirDataIsAskedFor) {
  unsigned char bytes[] = {'a', 'b', '\n', 'c'};
  CMemFile file(CMemFile::Borrowed{}, bytes, sizeof bytes);
  const std::vector<unsigned char>& data = file.Data();
  bytes[0] = 'z';
  // The byte seen through Data stays 'a' after the array changes, showing that Data copied it.
  EXPECT_EQ('a', data[0]);
  std::string line;
  EXPECT_TRUE(file.ReadToDelimiter('\n', line));
  EXPECT_EQ("ab", line);
}
}  // namespace
