/*
 * Checks the table of database kinds from GetDbKinds. Each kind must be found by its file-name
 * string, its name or its upper-cased alias. Every field must round-trip a value of its own type
 * and refuse any other. A kind's add, forEach and addCopy must work together on its databases, and
 * DetectDbForm must tell text from binary. Block and Text produce a database's real binary block
 * and written text file, so the detection test feeds actual output back to DetectDbForm.
 */
#include "components/db_kinds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace {
// Serializes the database into memory and returns the bytes. The inner scope ends the archive
// before Detach, so everything it flushed is already in the buffer.
std::string Block(IQorAbstractDB& db) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    db.Serialize(ar);
    ar.Flush();
  }
  const std::vector<unsigned char> bytes = memory.Detach();
  return std::string(bytes.begin(), bytes.end());
}

// The text file the database writes (not every kind writes its text to an archive).
std::string Text(IQorAbstractDB& db) {
  TempDir dir;
  const std::string path = dir.File("text");
  // Write returns 1 on success; EXPECT rather than ASSERT still returns whatever the file holds.
  EXPECT_EQ(1, db.Write(path.c_str()));
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

SDbFileForm Detect(const SDbKind& kind, const std::string& bytes) {
  return DetectDbForm(kind, bytes.data(), bytes.size());
}
}  // namespace

TEST(DbKindsTest, OneKindPerFileNameStringFoundByNameOrAlias) {
  const std::vector<SDbKind>& kinds = GetDbKinds();
  // Exactly seven kinds, numbered consecutively from 1024: kind i has 1024 + i, so the third kind
  // (i = 2) has 1026. That is why 1023, one below the range, finds nothing further down.
  ASSERT_EQ(7u, kinds.size());
  for (unsigned i = 0; i < kinds.size(); ++i) {
    const SDbKind& kind = kinds[i];
    EXPECT_EQ(1024 + i, kind.fileNameString);
    EXPECT_EQ(&kind, FindDbKindByFileNameString(kind.fileNameString));
    EXPECT_EQ(&kind, FindDbKind(kind.name));
    std::string upper = kind.alias;
    // The alias is upper-cased to show that lookup ignores case. The cast to unsigned char keeps
    // toupper defined for bytes above 127.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(&kind, FindDbKind(upper.c_str())) << upper;
    // Only the capacitor kind lacks a binary block.
    EXPECT_EQ(kind.name != std::string("cap"), kind.hasBinary) << kind.name;
    // A kind's first title is the header token of a fresh database; the efficiency kind also lists
    // a second, older title.
    EXPECT_EQ(kind.create()->GetHeaderToken().str(), kind.Titles().front());
  }
  EXPECT_EQ(nullptr, FindDbKind("nothing"));
  EXPECT_EQ(nullptr, FindDbKind(nullptr));
  EXPECT_EQ(nullptr, FindDbKindByFileNameString(1023));
  const std::vector<std::string> efficiencyTitles = FindDbKind("elf")->Titles();
  ASSERT_EQ(2u, efficiencyTitles.size());
  EXPECT_EQ("JAX Efficiency", efficiencyTitles[1]);
}

// Every field of every kind takes a value of its type and gives it back, and
// refuses a value of another type without changing.
TEST(DbKindsTest, FieldsSetAndGetTheirValues) {
  for (const SDbKind& kind : GetDbKinds()) {
    std::unique_ptr<IQorAbstractRecord> record = kind.newRecord();
    ASSERT_FALSE(kind.fields.empty()) << kind.name;
    for (const SDbField& field : kind.fields) {
      SCOPED_TRACE(std::string(kind.name) + "." + field.name);
      SDbValue value, wrong;
      switch (field.type) {
        case SDbField::eInteger:
        case SDbField::eEnumeration:
          value = SDbValue::Integer(17);
          wrong = SDbValue::Number(1.5);
          break;
        case SDbField::eNumber:
          value = SDbValue::Number(2.25);
          wrong = SDbValue::Text("2.25");
          break;
        case SDbField::eText:
          value = SDbValue::Text("Zq 1");
          wrong = SDbValue::Integer(3);
          break;
      }
      ASSERT_TRUE(field.set(*record, value));
      const SDbValue back = field.get(*record);
      // A number field reports a number even when given an integer; the other types report the
      // type they were given.
      EXPECT_EQ(field.type == SDbField::eNumber ? SDbValue::eNumber : value.type, back.type);
      EXPECT_EQ(value.integer, back.integer);
      EXPECT_EQ(value.number, back.number);
      EXPECT_EQ(value.text, back.text);
      // A value of the wrong type is refused, and the value set before it stays in place.
      EXPECT_FALSE(field.set(*record, wrong));
      EXPECT_EQ(value.text, field.get(*record).text);
      EXPECT_EQ(value.integer, field.get(*record).integer);
    }
  }
  // A whole number is a number too.
  const SDbField& value = FindDbKind("cap")->fields.front();
  std::unique_ptr<IQorAbstractRecord> capacitor = FindDbKind("cap")->newRecord();
  // The capacitor kind's first field is a number, yet it takes the integer 47 and gives back 47.0.
  ASSERT_TRUE(value.set(*capacitor, SDbValue::Integer(47)));
  EXPECT_EQ(47.0, value.get(*capacitor).number);
}

TEST(DbKindsTest, AKindAddsWalksAndCopiesItsRecords) {
  for (const SDbKind& kind : GetDbKinds()) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<IQorAbstractDB> db = kind.create();
    std::unique_ptr<IQorAbstractRecord> record = kind.newRecord();
    // After one add, the walk must see exactly one record.
    ASSERT_TRUE(kind.add(*db, record));
    int seen = 0;
    kind.forEach(*db, [&seen](const IQorAbstractRecord&) { ++seen; });
    EXPECT_EQ(1, seen);
    std::unique_ptr<IQorAbstractDB> other = kind.create();
    kind.forEach(*db, [&](const IQorAbstractRecord& held) { EXPECT_TRUE(kind.addCopy(*other, held)); });
    EXPECT_EQ(1, other->GetRecCount());
    // Copying the same record a second time is refused as a duplicate.
    kind.forEach(*db, [&](const IQorAbstractRecord& held) { EXPECT_FALSE(kind.addCopy(*other, held)); });
  }
}

TEST(DbKindsTest, TellsTheFormOfAFile) {
  for (const SDbKind& kind : GetDbKinds()) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<IQorAbstractDB> db = kind.create();
    // A kind without a binary block calls any input text, the empty input included.
    if (!kind.hasBinary) {
      EXPECT_EQ(EDbForm::kText, Detect(kind, "4.7\r\n").form);
      EXPECT_EQ(EDbForm::kText, Detect(kind, "").form);
      continue;
    }
    const int native = db->IsEncrypted();
    // Writing with encryption on must give a file detected as text and flagged scrambled; with
    // encryption off, text and not scrambled.
    db->SetEncrypted(1);
    const SDbFileForm scrambled = Detect(kind, Text(*db));
    EXPECT_EQ(EDbForm::kText, scrambled.form);
    EXPECT_TRUE(scrambled.scrambled);
    db->SetEncrypted(0);
    const SDbFileForm clear = Detect(kind, Text(*db));
    EXPECT_EQ(EDbForm::kText, clear.form);
    EXPECT_FALSE(clear.scrambled);
    // The database's own setting is restored before it is serialized, so the binary block is the
    // default one.
    db->SetEncrypted(native);
    EXPECT_EQ(EDbForm::kBinary, Detect(kind, Block(*db)).form);
    // For a binary kind, empty input and input whose first line is empty both count as binary,
    // even with a header token on the next line.
    EXPECT_EQ(EDbForm::kBinary, Detect(kind, "").form);
    EXPECT_EQ(EDbForm::kBinary, Detect(kind, "\r\nDevice Param's").form) << "no first line";
  }
  // A quoted, upper-cased older title with a version is still recognised as the efficiency kind's
  // text.
  EXPECT_EQ(EDbForm::kText, Detect(*FindDbKind("elf"), "\"JAX EFFICIENCY 3.5.0\"\r\n").form);
}
