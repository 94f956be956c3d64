/*
 * Checks how the version mark hashes class names, how a mark is laid out in bytes, and how reading
 * one behaves: on a match, a mismatch, a lenient reader and input too short. It also checks that
 * the class-name hash counts as a mark and that GotoMark steps back over it.
 */
#include "framework/archive_version.h"

#include <gtest/gtest.h>

#include "platform/archive.h"

namespace {
struct Widget : CObject {
  QOR_DECLARE_RUNTIME_CLASS(Widget)
};

// Splits a word into four bytes, lowest first, as the archive stores it.
std::vector<unsigned char> Word(uint32_t w) {
  return {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w >> 16),
          static_cast<unsigned char>(w >> 24)};
}
}  // namespace

TEST(ArchiveVersionTest, HashKey) {
  EXPECT_EQ(0u, CArchiveVersionInfo::HashKey(""));
  // 'A' is 65, and 65 shifted left by 8 is 16640.
  EXPECT_EQ(16640u, CArchiveVersionInfo::HashKey("A"));
  // 16640 times 33 is 549120, and 'B' (66) shifted by 8 adds 16896, giving 566016.
  EXPECT_EQ(566016u, CArchiveVersionInfo::HashKey("AB"));
  // Characters are signed: 0xFF counts as -1.
  EXPECT_EQ(static_cast<uint32_t>(-1) << 8, CArchiveVersionInfo::HashKey("\xFF"));
}

TEST(ArchiveVersionTest, MarkIsLittleEndianWithTheVersionInTheLowByte) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  Widget w;
  CArchiveVersionInfo mark(ar, &w, 2);
  mark.Mark();
  EXPECT_EQ((std::vector<unsigned char>{0x02, 0xCD, 0xCD, 0xBA}), file.Data());
}

TEST(ArchiveVersionTest, ReadingMarks) {
  struct Case {
    std::vector<unsigned char> bytes;
    int lenient;
    int result;
    int version;
    uint64_t position;
  };
  // A real mark reads version 7 and moves on 4 bytes. Any other word is refused and the position
  // goes back to 0, unless the reader is lenient, which takes its low byte. Three bytes, or none
  // even when lenient, give 0 with nothing read.
  const Case cases[] = {
      {Word(0xBACDCD07u), 0, 1, 7, 4},
      {Word(0x12345601u), 0, 0, -1, 0},
      {Word(0x12345601u), 1, 1, 1, 4},
      {{0x01, 0xCD, 0xCD}, 0, 0, -1, 0},
      {{}, 1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    CMemFile file(c.bytes.data(), c.bytes.size());
    CArchive ar(&file, CArchive::load);
    Widget w;
    CArchiveVersionInfo mark(ar, &w, 0, c.lenient);
    EXPECT_EQ(-2, mark.GetVer());
    EXPECT_EQ(c.result, mark.IsMark());
    EXPECT_EQ(c.version, mark.GetVer());
    EXPECT_EQ(c.position, file.GetPosition());
  }
}

TEST(ArchiveVersionTest, TheClassHashCountsAsAMark) {
  Widget w;
  uint32_t key = CArchiveVersionInfo::HashKey("Widget");
  std::vector<unsigned char> bytes = Word((key & ~0xFFu) | 3u);
  // Each character is shifted by 8 and the running hash is a multiple of 256, so multiplying by 33
  // keeps the low byte at zero; the low byte is free for the version 3.
  ASSERT_EQ(0u, key & 0xFFu);  // every character is shifted past the low byte
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  CArchiveVersionInfo mark(ar, &w, 0);
  EXPECT_EQ(1, mark.IsMark());
  EXPECT_EQ(3, mark.GetVer());
  // After a successful IsMark, GotoMark returns the file to where the mark began.
  mark.GotoMark();
  EXPECT_EQ(0u, file.GetPosition());
}
