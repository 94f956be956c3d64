// What every database kind with a header does with its text form, run over the
// kinds table: a file written scrambled or in the clear reads back the same
// records and header, the archive gets the same lines, and a header without a
// version is refused for writing. The kind's own tests keep its columns.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/db_kinds_test_support.h"
#include "framework/abstract_db.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace {

// The lines of a text as the databases read them: up to CR LF, quotes kept.
std::vector<std::string> LinesOf(const unsigned char* bytes, size_t size) {
  CMemFile in(bytes, size);
  CArchive ar(&in, CArchive::load);
  std::vector<std::string> lines;
  CString line;
  while (ar.ReadString(line)) lines.push_back(line.str());
  return lines;
}

std::string Unquoted(const std::string& line) {
  EXPECT_GE(line.size(), 2u) << line;
  EXPECT_EQ('"', line.front()) << line;
  EXPECT_EQ('"', line.back()) << line;
  return line.size() < 2 ? line : line.substr(1, line.size() - 2);
}

std::string InTheClear(const std::string& line, bool scrambled) {
  CString text(line);
  if (scrambled) DecryptString(text);
  return text.str();
}

class TextFormTest : public ::testing::TestWithParam<const SDbKind*> {
 protected:
  const SDbKind& Kind() const { return *GetParam(); }

  // The header and record lines of what `db` writes, checked against its
  // records: one quoted line per record, in the database's own order, each
  // as MakeLine gives it in the form asked for.
  void ExpectLinesOf(IQorAbstractDB& db, const std::vector<std::string>& lines, bool scrambled) {
    std::vector<std::string> records;
    Kind().forEach(db, [&records, scrambled](const IQorAbstractRecord& record) {
      CString line;
      const_cast<IQorAbstractRecord&>(record).MakeLine(line, scrambled ? 1 : 0);
      records.push_back("\"" + line.str() + "\"");
    });
    ASSERT_EQ(records.size() + 1, lines.size());
    EXPECT_EQ(records, std::vector<std::string>(lines.begin() + 1, lines.end()));
    const std::string header = InTheClear(Unquoted(lines[0]), scrambled);
    EXPECT_EQ(0u, header.rfind(db.GetHeaderToken().str(), 0)) << header;
    if (scrambled) {
      EXPECT_NE(0u, Unquoted(lines[0]).rfind(db.GetHeaderToken().str(), 0)) << lines[0];
    }
  }
};

// Both forms, whichever the kind writes by default: the file holds the header
// and every record, and reads back into the same records and header line.
TEST_P(TextFormTest, FileRoundTripInEitherForm) {
  TempDir dir;
  for (bool scrambled : {true, false}) {
    SCOPED_TRACE(scrambled ? "scrambled" : "in the clear");
    const std::unique_ptr<IQorAbstractDB> db = MakeSampleDatabase(Kind());
    db->SetEncrypted(scrambled ? 1 : 0);
    const std::string path = dir.File("db.txt");
    ASSERT_EQ(1, db->Write(path.c_str()));
    const std::string bytes = dir.Read("db.txt");
    const std::vector<std::string> lines = LinesOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ExpectLinesOf(*db, lines, scrambled);

    const std::unique_ptr<IQorAbstractDB> back = Kind().create();
    back->SetEncrypted(scrambled ? 1 : 0);
    ASSERT_EQ(1, back->Read(path.c_str()));
    EXPECT_EQ(RecordLinesOf(Kind(), *db), RecordLinesOf(Kind(), *back));
    EXPECT_EQ(InTheClear(Unquoted(lines[0]), scrambled), back->GetHeaderLine().str());
  }
}

// The archive gets what the file gets: the header, then a quoted line per
// record; a database without that write refuses it.
TEST_P(TextFormTest, ArchiveGetsTheFileLines) {
  const std::unique_ptr<IQorAbstractDB> db = MakeSampleDatabase(Kind());
  const bool writes = KindTestData(Kind()).lines.writesToArchive;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ASSERT_EQ(writes ? 1 : 0, db->Write(ar));
  }
  if (!writes) {
    EXPECT_TRUE(file.Data().empty());
    return;
  }
  ExpectLinesOf(*db, LinesOf(file.Data().data(), file.Data().size()), db->IsEncrypted() != 0);
}

// A header read without a version cannot be written back into an archive.
TEST_P(TextFormTest, AHeaderWithoutVersionIsNotWritten) {
  if (!KindTestData(Kind()).lines.writesToArchive) GTEST_SKIP() << Kind().name << " writes no text into an archive";
  const std::unique_ptr<IQorAbstractDB> db = MakeSampleDatabase(Kind());
  CString title = db->GetHeaderToken();
  if (db->IsEncrypted()) EncryptString(title);
  TempDir dir;
  dir.Write("bare.txt", "\"" + title.str() + "\"\r\n");
  ASSERT_EQ(1, db->Read(dir.File("bare.txt").c_str()));
  CMemFile out;
  CArchive store(&out, CArchive::store);
  EXPECT_EQ(0, db->Write(store));
  int code = 0;
  EXPECT_EQ("GetHeaderVersion failed.", db->GetLastError(code).str());
  EXPECT_EQ(71, code);
}

// The kinds with a binary block are those whose text has a header.
INSTANTIATE_TEST_SUITE_P(Kinds, TextFormTest, ::testing::ValuesIn(BinaryDbKinds()), KindTestName);

}  // namespace
