#include "framework/record_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "framework/id_index.h"
#include "framework/name_index.h"
#include "framework/object_set.h"

namespace {
struct Item {
  int id = 0;
  std::string name;
};

struct NamedTraits {
  using Record = Item;
  using Key = int;
  static constexpr bool kNamed = true;
  static constexpr bool kGuarded = true;
  static Key KeyOf(const Record& record) { return record.id; }
  static const char* NameOf(const Record& record) { return record.name.c_str(); }
  static std::unique_ptr<Record> Clone(const Record& record) { return std::make_unique<Record>(record); }
};
using Store = qordata::CRecordStore<NamedTraits>;

std::unique_ptr<Item> MakeItem(int id, const char* name) { return std::make_unique<Item>(Item{id, name}); }

std::vector<int> Keys(const Store& store) {
  std::vector<int> keys;
  store.ForEach([&keys](const Item& item) { keys.push_back(item.id); });
  return keys;
}
}  // namespace

TEST(RecordStoreTest, KeepsKeyOrderWhateverTheInsertOrder) {
  const std::vector<std::vector<int>> orders = {{1, 2, 3, 4}, {4, 3, 2, 1}, {3, 1, 4, 2}, {-5, 7, 0, INT_MAX}};
  for (const auto& order : orders) {
    Store store;
    for (int id : order) store.Insert(MakeItem(id, "x"));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Keys(store));
    for (size_t i = 0; i < sorted.size(); ++i) {
      ASSERT_NE(nullptr, store.At(i));
      EXPECT_EQ(sorted[i], store.At(i)->id);
      EXPECT_EQ(store.At(i), store.Find(sorted[i]));
    }
    EXPECT_EQ(nullptr, store.At(sorted.size()));
    EXPECT_EQ(nullptr, store.Find(sorted.front() - 1));
    EXPECT_EQ(sorted.back(), store.LastKey());
  }
}

TEST(RecordStoreTest, TakeHandsOverAndUnfiles) {
  Store store;
  for (int id : {10, 20, 30}) store.Insert(MakeItem(id, ("n" + std::to_string(id)).c_str()));
  Item* middle = store.Find(20);
  std::unique_ptr<Item> taken = store.Take(20);
  EXPECT_EQ(middle, taken.get());
  EXPECT_EQ(std::vector<int>({10, 30}), Keys(store));
  EXPECT_FALSE(store.Holds(middle));
  EXPECT_FALSE(store.HasOtherName("N20", nullptr));
  EXPECT_EQ(nullptr, store.Take(20));
  EXPECT_TRUE(store.Holds(store.Find(30)));
}

TEST(RecordStoreTest, NamesAreFoundWithoutCaseAndUnfiledAsIndexed) {
  Store store;
  store.Insert(MakeItem(1, "Alpha"));
  store.Insert(MakeItem(2, "beta"));
  const int one = 1, two = 2;
  EXPECT_TRUE(store.HasOtherName("ALPHA", nullptr));
  EXPECT_TRUE(store.HasOtherName("alpha", &two));
  EXPECT_FALSE(store.HasOtherName("alpha", &one)) << "the record itself does not count";
  EXPECT_FALSE(store.HasOtherName("gamma", nullptr));

  // Edited in place, a record stays filed under the name it had; taking it
  // unfiles that name, not its new one.
  store.Find(1)->name = "Gamma";
  EXPECT_TRUE(store.HasOtherName("alpha", nullptr));
  EXPECT_FALSE(store.HasOtherName("gamma", nullptr));
  store.Take(1);
  EXPECT_FALSE(store.HasOtherName("alpha", nullptr));
}

TEST(RecordStoreTest, CopiesOwnTheirRecordsFiledAsTheOriginals) {
  Store store;
  store.Insert(MakeItem(1, "one"));
  store.Insert(MakeItem(2, "two"));
  store.Find(2)->name = "renamed";
  Store copy(store);
  ASSERT_EQ(2u, copy.Size());
  EXPECT_NE(store.Find(1), copy.Find(1));
  EXPECT_TRUE(copy.Holds(copy.Find(1)));
  EXPECT_FALSE(copy.Holds(store.Find(1)));
  EXPECT_TRUE(copy.HasOtherName("two", nullptr)) << "filed under the name it had";
  EXPECT_EQ("renamed", copy.Find(2)->name);

  Store assigned;
  assigned.Insert(MakeItem(9, "nine"));
  assigned = store;
  EXPECT_EQ(std::vector<int>({1, 2}), Keys(assigned));
  EXPECT_FALSE(assigned.HasOtherName("nine", nullptr));
  const Store& same = assigned;
  assigned = same;
  EXPECT_EQ(2u, assigned.Size());
}

TEST(RecordStoreTest, WalksAndNewIDs) {
  Store store;
  int pos = -7;
  EXPECT_EQ(nullptr, store.First(pos));
  EXPECT_EQ(-7, pos);
  EXPECT_EQ(0, store.NewRecordID());
  Store::const_iterator it;
  EXPECT_EQ(nullptr, store.First(it));
  EXPECT_TRUE(it == store.end());

  for (int id : {5, 3}) store.Insert(MakeItem(id, "x"));
  EXPECT_EQ(6, store.NewRecordID());
  EXPECT_EQ(3, store.First(pos)->id);
  EXPECT_EQ(1, pos);
  EXPECT_EQ(5, store.Next(pos)->id);
  pos = 2;
  EXPECT_EQ(nullptr, store.Next(pos));
  pos = -1;
  EXPECT_EQ(3, store.Next(pos)->id);
  EXPECT_EQ(0, pos);
  EXPECT_EQ(3, store.First(it)->id);
  EXPECT_EQ(5, store.Next(it)->id);
  ++it;
  EXPECT_EQ(nullptr, store.Next(it));

  store.Insert(MakeItem(INT_MAX, "x"));
  EXPECT_EQ(-1, store.NewRecordID()) << "no larger ID exists";
}

// Many names added and removed again: the table grows, reuses removed slots and
// compacts its pool without losing or inventing a name.
TEST(NameIndexTest, SurvivesChurn) {
  qordata::CNameIndex<int> index;
  std::vector<uint32_t> hashes(2000);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 2000; ++i) hashes[i] = index.Add(("Name" + std::to_string(i)).c_str(), i);
    for (int i = 0; i < 2000; i += 2) index.Remove(hashes[i], i);
    for (int i = 0; i < 2000; ++i) {
      const bool held = i % 2 == 1;
      EXPECT_EQ(held, index.HasOther(("NAME" + std::to_string(i)).c_str(), nullptr)) << i;
    }
    for (int i = 1; i < 2000; i += 2) index.Remove(("name" + std::to_string(i)).c_str(), i);
    EXPECT_FALSE(index.HasOther("name1", nullptr));
  }
  // One name under two keys.
  index.Add("Same", 1);
  index.Add("SAME", 2);
  const int one = 1;
  EXPECT_TRUE(index.HasOther("same", &one));
  index.Remove("same", 2);
  EXPECT_FALSE(index.HasOther("same", &one));
  index.Clear();
  EXPECT_FALSE(index.HasOther("same", nullptr));
}

TEST(IdIndexTest, FindsAddsAndRemovesInAnyOrder) {
  qordata::CIdIndex<int> index;
  for (int i = 0; i < 1000; ++i) index.Add(i * 7919 - 500000, i);
  for (int i = 0; i < 1000; i += 3) index.Remove(i * 7919 - 500000);
  for (int i = 0; i < 1000; ++i) {
    const int* value = index.Find(i * 7919 - 500000);
    if (i % 3 == 0) {
      EXPECT_EQ(nullptr, value) << i;
    } else {
      ASSERT_NE(nullptr, value) << i;
      EXPECT_EQ(i, *value);
    }
  }
  int visited = 0;
  index.ForEach([&visited](int, int) { ++visited; });
  EXPECT_EQ(static_cast<int>(index.Size()), visited);
  EXPECT_EQ(666u, index.Size());
}

TEST(ObjectSetTest, TellsItsObjectsApart) {
  std::vector<Item> items(500);
  qordata::CObjectSet set;
  for (const Item& item : items) set.Add(&item);
  for (size_t i = 0; i < items.size(); i += 2) set.Remove(&items[i]);
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(i % 2 == 1, set.Contains(&items[i])) << i;
  Item outsider;
  EXPECT_FALSE(set.Contains(&outsider));
  EXPECT_FALSE(set.Contains(nullptr));
}
