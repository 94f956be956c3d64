#include "framework/block_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/block_cipher.h"

namespace {
const char kKey[] = "xenrowak";

struct Item {
  int32_t number;
  std::string text;
};

// Items of every string length class, some far longer than any window below.
std::vector<Item> Items() {
  std::vector<Item> items;
  int32_t n = 0;
  for (size_t length : {0, 1, 15, 16, 254, 255, 256, 1000, 70000, 3, 20000, 7}) {
    items.push_back({n, std::string(length, static_cast<char>('a' + n % 26))});
    ++n;
  }
  return items;
}

std::vector<unsigned char> Store(const std::vector<Item>& items, bool enciphered) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  for (const Item& item : items) ar << item.number << CString(item.text);
  std::vector<unsigned char> bytes = file.Detach();
  if (enciphered) qordata::ApplyBlockCipher(bytes.data(), bytes.size(), kKey);
  return bytes;
}

Item ParseItem(qordata::CBlockReader& block) {
  Item item;
  block.Parse([&item](CArchive& ar) {
    CString text;
    ar >> item.number >> text;
    item.text = text.str();
  });
  return item;
}
}  // namespace

// Whatever the window, the parse sees the block's own bytes, deciphered at
// their place in it, and the position counts from the block's start.
TEST(BlockReaderTest, ReadsTheWholeBlockThroughAnyWindow) {
  const std::vector<Item> items = Items();
  for (bool enciphered : {false, true}) {
    const std::vector<unsigned char> bytes = Store(items, enciphered);
    for (size_t window : {size_t{16}, size_t{17}, size_t{40}, size_t{4096}, qordata::CBlockReader::kWindowBytes}) {
      CMemFile file(bytes.data(), bytes.size());
      CArchive outer(&file, CArchive::load);
      qordata::CBlockReader block(outer, outer.BytesLeft(), enciphered ? kKey : nullptr, window);
      uint64_t expected = 0;
      for (const Item& want : items) {
        EXPECT_EQ(expected, block.Position());
        const Item got = ParseItem(block);
        EXPECT_EQ(want.number, got.number) << window;
        EXPECT_EQ(want.text, got.text) << window << " item " << want.number;
        expected += 4 + want.text.size() + (want.text.size() < 0xFF ? 1 : want.text.size() < 0xFFFF ? 3 : 7);
      }
      EXPECT_EQ(bytes.size(), block.Position()) << window;
      EXPECT_EQ(0u, block.Left());
      EXPECT_EQ(0u, outer.BytesLeft());
    }
  }
}

// A block that ends inside an item: the parse fails only once every byte has
// been seen, and the position stays where that item starts.
TEST(BlockReaderTest, AnItemCutShortFailsAtItsStart) {
  std::vector<Item> items = Items();
  std::vector<unsigned char> bytes = Store(items, false);
  bytes.resize(bytes.size() - 2);
  CMemFile file(bytes.data(), bytes.size());
  CArchive outer(&file, CArchive::load);
  qordata::CBlockReader block(outer, outer.BytesLeft(), nullptr, 32);
  for (size_t i = 0; i + 1 < items.size(); ++i) ParseItem(block);
  const uint64_t start = block.Position();
  EXPECT_THROW(ParseItem(block), CArchiveException);
  EXPECT_EQ(start, block.Position());
  EXPECT_EQ(bytes.size() - start, block.Left());
}

// An archive that holds fewer bytes than it was said to: the failure is the
// outer archive's, raised where the bytes run out.
TEST(BlockReaderTest, AnOuterArchiveShorterThanTheBlockFails) {
  const std::vector<unsigned char> bytes = Store(Items(), false);
  CMemFile file(bytes.data(), bytes.size());
  CArchive outer(&file, CArchive::load);
  EXPECT_THROW(
      {
        qordata::CBlockReader block(outer, bytes.size() + 10, nullptr, 64);
        for (;;) ParseItem(block);
      },
      CArchiveException);
}
