// What every database kind's binary block must withstand, run over the kinds
// table: a block of another title or version refused with its code, a block cut
// or damaged anywhere, bytes that are no block, and a block enciphered with
// another key. The block under test is the kind's own, stored from its three
// sample records, so a change of layout changes what is tested with it.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/db_kinds_test_support.h"
#include "framework/block_cipher.h"
#include "tests/support/archive_blocks.h"
#include "tests/support/temp_dir.h"

namespace {

const char kIncompatible[] = "Incompatible database version. Cannot be loaded.";

// A block split into what the reader checks first (the title and the version)
// and what follows, as the kind stores it in the clear.
struct SplitBlock {
  std::string title;
  int major = 0, minor = 0, build = 0;
  std::vector<unsigned char> rest;
};

int Int32At(const std::vector<unsigned char>& bytes, size_t at) {
  return static_cast<int>(static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                          static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24);
}

class BinaryKindTest : public ::testing::TestWithParam<const SDbKind*> {
 protected:
  const SDbKind& Kind() const { return *GetParam(); }
  std::unique_ptr<IQorAbstractDB> Sample() const { return MakeSampleDatabase(Kind()); }
  bool Enciphers() const { return Kind().create()->IsEncrypted() != 0; }

  // The block as a file of the kind holds it.
  std::vector<unsigned char> Stored(IQorAbstractDB& db) const { return StoreBlock(db); }
  std::vector<unsigned char> InTheClear(std::vector<unsigned char> block) const {
    if (Enciphers()) qordata::ApplyBlockCipher(block.data(), block.size(), qordata::GetCipherKey());
    return block;
  }
  std::vector<unsigned char> AsFile(const std::string& title, int major, int minor, int build,
                                    const std::vector<unsigned char>& rest) const {
    return Enciphers() ? EncipheredBlock(title.c_str(), major, minor, build, rest)
                       : PlainBlock(title.c_str(), major, minor, build, rest);
  }

  SplitBlock Split(IQorAbstractDB& db) const {
    const std::vector<unsigned char> clear = InTheClear(Stored(db));
    SplitBlock split;
    const size_t titleLength = clear.at(0);
    split.title.assign(clear.begin() + 1, clear.begin() + 1 + static_cast<std::ptrdiff_t>(titleLength));
    const size_t version = 1 + titleLength;
    split.major = Int32At(clear, version);
    split.minor = Int32At(clear, version + 4);
    split.build = Int32At(clear, version + 8);
    split.rest.assign(clear.begin() + static_cast<std::ptrdiff_t>(version + 16), clear.end());
    return split;
  }

  std::vector<std::string> RecordLines(IQorAbstractDB& db) const { return RecordLinesOf(Kind(), db); }
};

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Raised(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// ---------------------------------------------------------------- refusals

class BinaryRefusalTest : public BinaryKindTest {};

// The reader takes a block only under the kind's own title, spelt exactly, and
// its own major and minor version; any build will do. A refused block leaves
// the database empty, whatever it held before.
TEST_P(BinaryRefusalTest, TitleAndVersionDecideWhatLoads) {
  const std::unique_ptr<IQorAbstractDB> sample = Sample();
  const SplitBlock own = Split(*sample);
  ASSERT_EQ(sample->GetHeaderToken().str(), own.title);
  struct Case {
    std::string what, title;
    int major, minor, build;
    bool loads;
  };
  std::string dropped = own.title;
  dropped.erase(dropped.size() - 2, 1);
  std::vector<Case> cases = {
      {"own block", own.title, own.major, own.minor, own.build, true},
      {"another build", own.title, own.major, own.minor, own.build + 5, true},
      {"an older major version", own.title, own.major - 1, own.minor, own.build, false},
      {"a newer major version", own.title, own.major + 1, own.minor, own.build, false},
      {"a newer minor version", own.title, own.major, own.minor + 1, own.build, false},
      {"two minor versions on", own.title, own.major, own.minor + 2, own.build, false},
      {"the title in small letters", Lowered(own.title), own.major, own.minor, own.build, false},
      {"the title in capitals", Raised(own.title), own.major, own.minor, own.build, false},
      {"the title less its last but one character", dropped, own.major, own.minor, own.build, false},
  };
  for (const std::string& older : Kind().olderTitles) {
    cases.push_back({"the older title " + older, older, own.major, own.minor, own.build, false});
  }
  for (const SDbKind* other : BinaryDbKinds()) {
    if (other == &Kind()) continue;
    cases.push_back({std::string("the title of ") + other->name, other->create()->GetHeaderToken().str(), own.major,
                     own.minor, own.build, false});
  }
  const std::vector<std::string> sampleLines = RecordLines(*sample);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<unsigned char> block = AsFile(c.title, c.major, c.minor, c.build, own.rest);
    dir.Write("block.bin", std::string(block.begin(), block.end()));
    const std::unique_ptr<IQorAbstractDB> db = Sample();  // held until the load
    EXPECT_EQ(c.loads ? 1 : 0, db->ReadBinary(dir.File("block.bin").c_str()));
    int code = 0;
    const std::string text = db->GetLastError(code).str();
    if (c.loads) {
      EXPECT_EQ(0, code) << text;
      EXPECT_EQ(sampleLines, RecordLines(*db));
    } else {
      EXPECT_EQ(74, code);
      EXPECT_EQ(kIncompatible, text);
      EXPECT_EQ(0, db->GetRecCount());
    }
  }
}

// A kind that enciphers its block refuses one enciphered with another key as a
// block of another version, and reads it again under its own key.
TEST_P(BinaryRefusalTest, BlockUnderAnotherKeyIsRefused) {
  if (!Enciphers()) GTEST_SKIP() << Kind().name << " keeps its block in the clear";
  const std::unique_ptr<IQorAbstractDB> sample = Sample();
  const std::vector<unsigned char> block = Stored(*sample);
  {
    ScopedEnv key("QORDATA_CIPHER_KEY", "otherkey");
    const std::unique_ptr<IQorAbstractDB> back = Kind().create();
    LoadBlock(*back, block);
    int code = 0;
    EXPECT_EQ(kIncompatible, back->GetLastError(code).str());
    EXPECT_EQ(74, code);
    EXPECT_EQ(0, back->GetRecCount());
  }
  const std::unique_ptr<IQorAbstractDB> back = Kind().create();
  LoadBlock(*back, block);
  EXPECT_EQ(0, back->GetLastError());
  EXPECT_EQ(RecordLines(*sample), RecordLines(*back));
}

// Bytes that are no block at all are refused through the file reader.
TEST_P(BinaryRefusalTest, GarbageIsRefused) {
  std::string garbage(5000, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 131 + 7);
  TempDir dir;
  dir.Write("garbage.bin", garbage);
  const std::unique_ptr<IQorAbstractDB> db = Kind().create();
  EXPECT_EQ(0, db->ReadBinary(dir.File("garbage.bin").c_str()));
  EXPECT_NE(0, db->GetLastError());
  EXPECT_EQ(0, db->GetRecCount());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BinaryRefusalTest, ::testing::ValuesIn(BinaryDbKinds()), KindTestName);

// ---------------------------------------------------------------- damage

class BinaryDamageTest : public BinaryKindTest {};

// A block cut inside its last record keeps the whole records before it and
// tells the damage with code 70.
TEST_P(BinaryDamageTest, ACutInsideTheLastRecordKeepsTheOthers) {
  const std::unique_ptr<IQorAbstractDB> sample = Sample();
  const std::vector<unsigned char> block = Stored(*sample);
  std::vector<std::string> before = RecordLines(*sample);
  before.pop_back();
  for (size_t cut : {3u, 5u}) {
    SCOPED_TRACE(cut);
    const std::unique_ptr<IQorAbstractDB> back = Kind().create();
    LoadBlock(*back, std::vector<unsigned char>(block.begin(), block.end() - static_cast<std::ptrdiff_t>(cut)));
    EXPECT_EQ(70, back->GetLastError());
    EXPECT_EQ(before, RecordLines(*back));
  }
}

// A cut anywhere is a refusal, a damaged record or whole records only, never
// all of them; some cut is a damaged record.
TEST_P(BinaryDamageTest, EveryCutIsRefusedOrReportedDamaged) {
  const std::unique_ptr<IQorAbstractDB> sample = Sample();
  const std::vector<unsigned char> block = Stored(*sample);
  TempDir dir;
  int damaged = 0;
  for (size_t size = 0; size < block.size(); ++size) {
    SCOPED_TRACE(size);
    dir.Write("cut.bin", std::string(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size)));
    const std::unique_ptr<IQorAbstractDB> cut = Kind().create();
    const int result = cut->ReadBinary(dir.File("cut.bin").c_str());
    const int code = cut->GetLastError();
    EXPECT_TRUE(code == 0 || code == 70 || code == 74) << code;
    EXPECT_EQ(code == 0 ? 1 : 0, result);
    EXPECT_LT(cut->GetRecCount(), sample->GetRecCount());
    damaged += code == 70;
  }
  EXPECT_GT(damaged, 0);
  dir.Write("whole.bin", std::string(block.begin(), block.end()));
  const std::unique_ptr<IQorAbstractDB> whole = Kind().create();
  ASSERT_EQ(1, whole->ReadBinary(dir.File("whole.bin").c_str()));
  EXPECT_EQ(RecordLines(*sample), RecordLines(*whole));
}

// Bytes after the head that are no record mark end the load cleanly, with no record.
TEST_P(BinaryDamageTest, BytesThatAreNoRecordEndTheLoad) {
  const std::unique_ptr<IQorAbstractDB> empty = Kind().create();
  const SplitBlock head = Split(*empty);
  std::vector<unsigned char> rest = head.rest;
  for (unsigned char byte = 1; byte <= 9; ++byte) rest.push_back(byte);
  const std::unique_ptr<IQorAbstractDB> db = Kind().create();
  LoadBlock(*db, AsFile(head.title, head.major, head.minor, head.build, rest));
  EXPECT_EQ(0, db->GetLastError());
  EXPECT_EQ(0, db->GetRecCount());
}

// Any damage past the title, flipped bits in a cut block: never a crash, only a
// clean code, and never more records than the block held.
TEST_P(BinaryDamageTest, AnyDamageGivesACleanCode) {
  const std::unique_ptr<IQorAbstractDB> sample = Sample();
  const std::vector<unsigned char> good = InTheClear(Stored(*sample));
  const size_t titleEnd = 1 + good[0];
  std::mt19937 rng(11);
  for (int i = 0; i < 300; ++i) {
    std::vector<unsigned char> damaged = good;
    damaged.resize(titleEnd + 1 + rng() % (good.size() - titleEnd - 1));
    for (int flips = 0; flips < 3; ++flips) {
      damaged[titleEnd + rng() % (damaged.size() - titleEnd)] ^= static_cast<unsigned char>(1u << (rng() % 8));
    }
    const std::unique_ptr<IQorAbstractDB> loaded = Kind().create();
    LoadBlock(*loaded, InTheClear(damaged));
    const int error = loaded->GetLastError();
    EXPECT_TRUE(error == 0 || error == 70 || error == 74) << error;
    EXPECT_LE(loaded->GetRecCount(), sample->GetRecCount());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BinaryDamageTest, ::testing::ValuesIn(BinaryDbKinds()), KindTestName);

// ---------------------------------------------------------------- descriptions

// Every kind of the table has its description in the tests: a new kind without
// one fails here by name, besides in every suite that runs over it.
TEST(DbKindsSuiteTest, EveryKindHasATestDescription) {
  for (const SDbKind& kind : GetDbKinds()) {
    SCOPED_TRACE(kind.name);
    EXPECT_NO_THROW(KindTestData(kind));
    const std::unique_ptr<IQorAbstractDB> db = MakeSampleDatabase(kind);
    EXPECT_EQ(3, db->GetRecCount());
    EXPECT_EQ(kind.hasBinary, KindTestData(kind).lines.header != nullptr);
  }
}

}  // namespace
