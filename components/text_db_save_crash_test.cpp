// Writing a text database is all-or-nothing: a write killed at any moment leaves
// the previous file or the new one, complete, and a finished write leaves no
// temporary file behind. Shown for a plain database (error messages) and a
// scrambled one (transformer cores).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/error_db.h"
#include "components/trf_db.h"
#include "platform/string_format.h"
#include "tests/support/killed_child.h"
#include "tests/support/temp_dir.h"

namespace {

// Every record's line in the clear, in the database's order: what tells two
// contents apart.
template <class DB>
std::vector<std::string> Lines(DB& db) {
  std::vector<std::string> lines;
  for (int i = 0; i < db.GetRecCount(); ++i) {
    CString line;
    db.GetRecord(static_cast<unsigned>(i))->MakeLine(line, 0);
    lines.push_back(line.str());
  }
  return lines;
}

void Fill(CErrorDB& db, int count, const char* text) {
  for (int id = 1; id <= count; ++id) {
    auto record = std::make_unique<CErrRecord>();
    record->m_nID = id;
    record->m_strName = qordata::FormatString("MSG%d", id);
    record->m_strDescr = "Description";
    record->m_strText = qordata::FormatString("%s %d", text, id);
    ASSERT_EQ(1, db.AddRecord(record.get(), 1));
    record.release();
  }
}

void Fill(CTrfDB& db, int count, const char* text) {
  for (int id = 1; id <= count; ++id) {
    auto record = std::make_unique<CTrfRecord>(qordata::FormatString("%s%d", text, id), 10.0 + id, 20, 1000, 7, 12,
                                               1600, 0.2, 0.5);
    record->m_nID = id;
    ASSERT_EQ(1, db.AddRecord(record.get(), 1));
    record.release();
  }
}

template <class DB>
class TextDbSaveCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Many records, so that a write takes long enough to be met in the middle.
    Fill(before, 300, "BEFORE");
    Fill(after, 200, "AFTER");
    target = dir.File("database.txt");
    ASSERT_EQ(1, before.Write(target.c_str()));
  }

  std::vector<std::string> ReadBack() {
    DB back;
    EXPECT_EQ(1, back.Read(target.c_str()));
    return Lines(back);
  }

  TempDir dir;
  DB before, after;
  std::string target;
};

using Databases = ::testing::Types<CErrorDB, CTrfDB>;
TYPED_TEST_SUITE(TextDbSaveCrashTest, Databases);

TYPED_TEST(TextDbSaveCrashTest, KilledWritesLeaveOneWholeFile) {
  const std::vector<std::string> beforeLines = Lines(this->before), afterLines = Lines(this->after);
  const std::string& target = this->target;
  const auto once = TimeOf([&] { this->after.Write(target.c_str()); });
  int interrupted = 0;
  for (int point = 0; point < 30; ++point) {
    const auto delay = once * (point + 1) / 8 + std::chrono::microseconds(100 * point);
    ASSERT_TRUE(RepeatUntilKilled(
        target,
        [&](const std::string& file) {
          this->after.Write(file.c_str());
          this->before.Write(file.c_str());
        },
        delay));
    interrupted += RemoveTemporaryFiles(this->dir.path()) > 0 ? 1 : 0;
    const std::vector<std::string> back = this->ReadBack();
    EXPECT_TRUE(back == beforeLines || back == afterLines) << "kill point " << point << ": " << back.size()
                                                           << " records";
  }
  EXPECT_GT(interrupted, 0);
}

TYPED_TEST(TextDbSaveCrashTest, FinishedWriteLeavesNoTemporaryFile) {
  ASSERT_EQ(1, this->after.Write(this->target.c_str()));
  EXPECT_EQ(0, RemoveTemporaryFiles(this->dir.path()));
  EXPECT_EQ(Lines(this->after), this->ReadBack());
}

}  // namespace
