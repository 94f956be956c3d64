/*
 * Checks CCapacityDB's three lookups, its text and archive writing with reading back, the lines
 * reading skips, point-only numbers under a decimal-comma locale, the default file in the
 * application folder, and the record calls with their error codes and texts. Fill adds values
 * through AddRecord and ignores its result, so repeated values simply vanish.
 */
#include "components/capacity_db.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/archive.h"
#include "tests/support/temp_dir.h"

namespace {
void Fill(CCapacityDB& db, std::initializer_list<double> values) {
  for (double v : values) {
    CCapacityRecord r(v);
    db.AddRecord(&r, 1);
  }
}
}  // namespace

TEST(CapacityDbTest, Lookups) {
  CCapacityDB db;
  // An empty list answers every lookup with 0.0.
  EXPECT_EQ(0.0, db.GetC(1.0));
  Fill(db, {22, 4.7, 1, 10, 2.2});
  struct Case {
    double x, c, next, prev;
  };
  // Each case is x followed by the expected GetC, GetNextC and GetPrevC. For example, x = 3 gives
  // 4.7 as the first value at or above it, 4.7 as the first above it, and 2.2 as the last below
  // it.
  const Case cases[] = {
      {2.2, 2.2, 4.7, 1}, {3, 4.7, 4.7, 2.2}, {100, 22, 22, 22}, {22, 22, 22, 10}, {0.5, 1, 1, 1}, {4.7, 4.7, 10, 2.2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.c, db.GetC(c.x)) << c.x;
    EXPECT_EQ(c.next, db.GetNextC(c.x)) << c.x;
    EXPECT_EQ(c.prev, db.GetPrevC(c.x)) << c.x;
  }
}

TEST(CapacityDbTest, WriteAndReadBack) {
  TempDir dir;
  CCapacityDB db;
  // The 0 is held but not written, and 0.47 is written as "0.5".
  Fill(db, {1, 2.2, 4.7, 10, 22, 0.47, 0});
  ASSERT_EQ(1, db.Write(dir.File("caps.txt").c_str()));
  EXPECT_EQ("0.5\r\n1.0\r\n2.2\r\n4.7\r\n10\r\n22\r\n", dir.Read("caps.txt"));
  CCapacityDB back;
  ASSERT_EQ(1, back.Read(dir.File("caps.txt").c_str()));
  // Six, not seven: the zero was dropped on writing.
  EXPECT_EQ(6, back.GetRecCount());

  CMemFile file;
  {
    // The archive lives only in this block, so it is gone before the memory file's bytes are
    // compared.
    CArchive ar(&file, CArchive::store);
    ASSERT_EQ(1, db.Write(ar));
  }
  EXPECT_EQ("\"0.5\"\r\n\"1.0\"\r\n\"2.2\"\r\n\"4.7\"\r\n\"10\"\r\n\"22\"\r\n",
            std::string(file.Data().begin(), file.Data().end()));
}

TEST(CapacityDbTest, ReadingSkipsWhatIsNotANumber) {
  TempDir dir;
  // Only "2.2" (once) and "10" are taken. "4.7 " has a trailing blank, and "abc" and "3" followed
  // by a high byte are not whole numbers. The empty line stops reading before "47".
  dir.Write("caps.txt", "2.2\r\n2.2\r\n4.7 \r\nabc\r\n3\x80\r\n10\r\n\r\n47\r\n");
  CCapacityDB db;
  ASSERT_EQ(1, db.Read(dir.File("caps.txt").c_str()));
  EXPECT_EQ(2, db.GetRecCount());  // 2.2 once and 10; the empty line ends the file
  dir.Write("empty.txt", "");
  EXPECT_EQ(1, db.Read(dir.File("empty.txt").c_str()));
  EXPECT_EQ(0, db.GetRecCount());
  // A file that cannot be opened reads as 0.
  EXPECT_EQ(0, db.Read(dir.File("missing.txt").c_str()));
}

// The list is a file: a point in every locale, and a comma is never a separator.
TEST(CapacityDbTest, DecimalCommaLocaleReadsAndWritesPoints) {
  TempDir dir;
  // "4,7" is no number even under a decimal-comma locale, and 0.47 comes back as "0.5" on writing.
  dir.Write("caps.txt", "4.7\r\n4,7\r\n0.47\r\n");
  ScopedLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.Ok());
  CCapacityDB db;
  ASSERT_EQ(1, db.Read(dir.File("caps.txt").c_str()));
  EXPECT_EQ(2, db.GetRecCount());
  EXPECT_DOUBLE_EQ(4.7, db.GetC(1));
  ASSERT_EQ(1, db.Write(dir.File("back.txt").c_str()));
  EXPECT_EQ("0.5\r\n4.7\r\n", dir.Read("back.txt"));
}

TEST(CapacityDbTest, DefaultFileLivesInTheApplicationFolder) {
  TempDir dir;
  // The test expects the application folder to follow QORDATA_APP_DIR, so Write and Read without a
  // name use dir.
  ScopedEnv app("QORDATA_APP_DIR", dir.path().c_str());
  CCapacityDB db;
  Fill(db, {3.3});
  ASSERT_EQ(1, db.Write());
  EXPECT_EQ("3.3\r\n", dir.Read("CList$.qor"));
  CCapacityDB back;
  // The cast picks the file-name overload, and a null name reads the default file.
  ASSERT_EQ(1, back.Read(static_cast<const char*>(nullptr)));
  EXPECT_EQ(1, back.GetRecCount());
}

TEST(CapacityDbTest, RecordOperations) {
  CCapacityDB db;
  Fill(db, {1, 2.2});
  CCapacityRecord two(2.2), three(3.3), one(1), missing(9);
  // Adding a held value returns 0, and updating a value to itself returns 1.
  EXPECT_EQ(0, db.AddRecord(&two, 1));
  EXPECT_EQ(1, db.UpdateRecord(&two, &two));
  EXPECT_EQ(0, db.UpdateRecord(&missing, &three));
  int code = 0;
  EXPECT_EQ("Duplicate record is not allowed.", db.GetLastError(code));
  EXPECT_EQ(77, code);
  // 1 is already held, so 2.2 cannot become 1. Next, 2.2 becomes 3.3, which GetC(3) then finds.
  EXPECT_EQ(0, db.UpdateRecord(&two, &one));
  EXPECT_EQ(1, db.UpdateRecord(&two, &three));
  EXPECT_EQ(3.3, db.GetC(3));
  EXPECT_EQ(0, db.DeleteRecord(&missing));
  EXPECT_EQ("Requested record \"9\" was not found in DB.", db.GetLastError(code));
  EXPECT_EQ(76, code);
  EXPECT_EQ(1, db.DeleteRecord(&one));
  EXPECT_EQ(1, db.GetRecCount());

  // GetRecord returns a new record, which the unique_ptr deletes.
  std::unique_ptr<IQorAbstractRecord> first(db.GetRecord(0));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(3.3, static_cast<CCapacityRecord*>(first.get())->m_dValue);
  EXPECT_EQ(nullptr, db.GetRecord(1));
  std::unique_ptr<CCapacityRecord> fresh(db.CreateNewRecord());
  EXPECT_EQ(0.0, fresh->m_dValue);
}
