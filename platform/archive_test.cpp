/*
 * Tests CArchive through a helper that runs a writer against an in-memory file and returns the
 * stored bytes. The tests check that numbers are stored little-endian and that strings carry a
 * length prefix whose width grows with the length. They also check that every kind reads back as
 * written, that short input throws CArchiveException, that text lines split on both line endings,
 * and that a loading archive refuses writes.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace {
// Runs `write` against a storing archive over an empty memory file and hands back the file's bytes
// through Detach.
std::vector<unsigned char> Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  write(ar);
  return file.Detach();
}
}  // namespace

TEST(CArchiveTest, NumbersAreLittleEndian) {
  // 0xBACDCD02 must come out lowest byte first (02 CD CD BA), followed by 0x1234 as 34 12.
  auto bytes = Store([](CArchive& ar) { ar << static_cast<uint32_t>(0xBACDCD02u) << static_cast<uint16_t>(0x1234); });
  EXPECT_EQ((std::vector<unsigned char>{0x02, 0xCD, 0xCD, 0xBA, 0x34, 0x12}), bytes);
}

TEST(CArchiveTest, StringLengthPrefixForms) {
  struct Case {
    int length;
    std::vector<unsigned char> prefix;
  };
  // Lengths below 255 take one byte. From 255, a 0xFF mark precedes a 16-bit length, so 0xFFFD
  // gives FF FD FF. 0x10000 needs a second mark FF FF before a 32-bit length, giving 00 00 01 00.
  const Case cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    CString text(std::string(static_cast<size_t>(c.length), 'q'));
    auto bytes = Store([&](CArchive& ar) { ar << text; });
    // The total size proves that exactly the text follows the prefix.
    ASSERT_EQ(c.prefix.size() + c.length, bytes.size()) << c.length;
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    CString back;
    ar >> back;
    EXPECT_EQ(text, back) << c.length;
  }
}

TEST(CArchiveTest, RoundTripOfEveryKind) {
  auto bytes = Store([](CArchive& ar) {
    // The string holds a byte above 0x7F, so the round trip must keep non-ASCII bytes unchanged.
    ar << static_cast<uint8_t>(7) << static_cast<int32_t>(-5) << 2.5 << CString("x\xC8y");
  });
  CMemFile in(bytes.data(), bytes.size());
  CArchive ar(&in, CArchive::load);
  uint8_t b;
  int32_t i;
  double d;
  CString s;
  ar >> b >> i >> d >> s;
  EXPECT_EQ(7, b);
  EXPECT_EQ(-5, i);
  EXPECT_EQ(2.5, d);
  EXPECT_EQ("x\xC8y", s);
  // Reading must consume exactly what was written.
  EXPECT_EQ(0u, ar.BytesLeft());
}

TEST(CArchiveTest, ShortDataRaisesArchiveException) {
  const std::vector<std::vector<unsigned char>> inputs = {
      {},                       // nothing for the number
      {0x01, 0x02},             // half a 32-bit number
      {0x05, 'a', 'b'},         // string claims 5 bytes, 2 present
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},  // 32-bit length far beyond the data
  };
  for (size_t n = 0; n < inputs.size(); ++n) {
    CMemFile in(inputs[n].data(), inputs[n].size());
    CArchive ar(&in, CArchive::load);
    // The first two inputs are read as a 32-bit number, the others as strings.
    if (n < 2) {
      uint32_t v;
      EXPECT_THROW(ar >> v, CArchiveException) << n;
    } else {
      CString s;
      EXPECT_THROW(ar >> s, CArchiveException) << n;
    }
  }
}

TEST(CArchiveTest, TextLines) {
  auto bytes = Store([](CArchive& ar) { ar.WriteString("first\r\nsecond\nthird"); });
  CMemFile in(bytes.data(), bytes.size());
  CArchive ar(&in, CArchive::load);
  CString line;
  ASSERT_TRUE(ar.ReadString(line));
  EXPECT_EQ("first", line);
  ASSERT_TRUE(ar.ReadString(line));
  EXPECT_EQ("second", line);
  ASSERT_TRUE(ar.ReadString(line));
  EXPECT_EQ("third", line);
  EXPECT_FALSE(ar.ReadString(line));
}

TEST(CArchiveTest, WrongDirectionIsRefused) {
  CMemFile file;
  CArchive loading(&file, CArchive::load);
  EXPECT_THROW(loading << static_cast<uint8_t>(1), CArchiveException);
}
