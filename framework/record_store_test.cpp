/*
 * Exercises the record store under two sets of traits, one that orders named records by an int key
 * and one that keeps records in insertion order keyed by their place, and then the parts it is
 * built from: the name index, the ID index and the object set. Each store test fills a store,
 * changes it by Insert, Take, Refile, copy or assignment, and checks order, lookup by key,
 * position and name, and which records the store holds. The name checks show that names are
 * matched without regard to case and stay filed as they were when inserted, until the record is
 * taken or filed again.
 */
#include "framework/record_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/id_index.h"
#include "framework/name_index.h"
#include "framework/object_set.h"

namespace {
// A record with an int key and a name, copied member by member when cloned.
struct Item {
  int id = 0;
  std::string name;
};

// Traits read by the store at compile time: the key is the record's id, the name comes from its
// string, and Clone makes the independent copies a copied store holds.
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

// Collects the IDs in the store's own walking order, so a test can compare the order and the
// content together.
std::vector<int> Keys(const Store& store) {
  std::vector<int> keys;
  store.ForEach([&keys](const Item& item) { keys.push_back(item.id); });
  return keys;
}
}  // namespace

TEST(RecordStoreTest, KeepsKeyOrderWhateverTheInsertOrder) {
  // Besides the sorted and reversed orders, the last case mixes a negative key, zero and INT_MAX,
  // so the order must come from comparing keys and not from the insert sequence.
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
    // A position one past the last and a key below the lowest both give null rather than failing.
    EXPECT_EQ(nullptr, store.At(sorted.size()));
    EXPECT_EQ(nullptr, store.Find(sorted.front() - 1));
    EXPECT_EQ(sorted.back(), store.LastKey());
  }
}

TEST(RecordStoreTest, TakeHandsOverAndUnfiles) {
  Store store;
  for (int id : {10, 20, 30}) store.Insert(MakeItem(id, ("n" + std::to_string(id)).c_str()));
  Item* middle = store.Find(20);
  // Take hands back the very object Find returned, so any pointer to it stays valid after the
  // store lets it go.
  std::unique_ptr<Item> taken = store.Take(20);
  EXPECT_EQ(middle, taken.get());
  EXPECT_EQ(std::vector<int>({10, 30}), Keys(store));
  EXPECT_FALSE(store.Holds(middle));
  // The name is matched without case, so "N20" would find "n20" if it were still filed.
  EXPECT_FALSE(store.HasOtherName("N20", nullptr));
  EXPECT_EQ(nullptr, store.Take(20));
  EXPECT_TRUE(store.Holds(store.Find(30)));
}

TEST(RecordStoreTest, NamesAreFoundWithoutCaseAndUnfiledAsIndexed) {
  Store store;
  store.Insert(MakeItem(1, "Alpha"));
  store.Insert(MakeItem(2, "beta"));
  // HasOtherName(name, key) is true when some record other than the one with that key holds the
  // name; a null key leaves no record out.
  const int one = 1, two = 2;
  EXPECT_TRUE(store.HasOtherName("ALPHA", nullptr));
  EXPECT_TRUE(store.HasOtherName("alpha", &two));
  EXPECT_FALSE(store.HasOtherName("alpha", &one)) << "the record itself does not count";
  EXPECT_FALSE(store.HasOtherName("gamma", nullptr));

  // Edited in place, a record stays filed under the name it had; taking it
  // unfiles that name, not its new one.
  store.Find(1)->name = "Gamma";
  // The index still holds the name from insertion time, so "alpha" is found and "gamma" is not,
  // although the record now reads "Gamma".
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
  // The copy clones every record, so the pointers differ, but it files each clone under the name
  // the original was filed with, not the name the record holds now.
  Store copy(store);
  ASSERT_EQ(2u, copy.Size());
  EXPECT_NE(store.Find(1), copy.Find(1));
  EXPECT_TRUE(copy.Holds(copy.Find(1)));
  EXPECT_FALSE(copy.Holds(store.Find(1)));
  EXPECT_TRUE(copy.HasOtherName("two", nullptr)) << "filed under the name it had";
  EXPECT_EQ("renamed", copy.Find(2)->name);

  Store assigned;
  assigned.Insert(MakeItem(9, "nine"));
  // Assignment drops what the target held, so its record 9 and the name "nine" are gone.
  assigned = store;
  EXPECT_EQ(std::vector<int>({1, 2}), Keys(assigned));
  EXPECT_FALSE(assigned.HasOtherName("nine", nullptr));
  const Store& same = assigned;
  // Assigning a store to itself must leave both of its records in place.
  assigned = same;
  EXPECT_EQ(2u, assigned.Size());
}

TEST(RecordStoreTest, WalksAndNewIDs) {
  Store store;
  int pos = -7;
  // On an empty store, First returns null and leaves pos as it was.
  EXPECT_EQ(nullptr, store.First(pos));
  EXPECT_EQ(-7, pos);
  EXPECT_EQ(0, store.NewRecordID());
  qordata::CRecordCursor it(4);
  EXPECT_EQ(nullptr, store.First(it));
  // On an empty store the cursor ends at the end position, which equals Size().
  EXPECT_TRUE(it == qordata::CRecordCursor(store.Size())) << "on the end";

  for (int id : {5, 3}) store.Insert(MakeItem(id, "x"));
  // A new ID is one above the highest key, here 5 + 1 = 6.
  EXPECT_EQ(6, store.NewRecordID());
  EXPECT_EQ(3, store.First(pos)->id);
  // After First, pos holds 1, the position of the record Next returns next.
  EXPECT_EQ(1, pos);
  EXPECT_EQ(5, store.Next(pos)->id);
  pos = 2;
  EXPECT_EQ(nullptr, store.Next(pos));
  pos = -1;
  // A negative pos starts again at the first record and leaves pos at 0.
  EXPECT_EQ(3, store.Next(pos)->id);
  EXPECT_EQ(0, pos);
  EXPECT_EQ(3, store.First(it)->id);
  EXPECT_EQ(5, store.Next(it)->id);
  ++it;
  EXPECT_EQ(nullptr, store.Next(it));

  store.Insert(MakeItem(INT_MAX, "x"));
  // With INT_MAX held, one above the highest would overflow, so -1 is returned.
  EXPECT_EQ(-1, store.NewRecordID()) << "no larger ID exists";
}

namespace {
// Records kept in the order they came in, named within a group and filed
// without copies of their names, as the limit definitions are.
struct Listed {
  int id = 0;
  std::string name;
  int group = 0;
};

struct ListPlace {
  // Ordered by place alone; the id travels along so that Ids can check it against the record.
  bool operator<(const ListPlace& other) const { return place < other.place; }
  uint64_t place = 0;
  int id = 0;
};

// Traits for the insertion-ordered store: KeyOf takes the place the store hands out, names are
// looked up within a group, and the index keeps no copies of the names.
struct ListTraits {
  using Record = Listed;
  using Key = ListPlace;
  using NameScope = int;
  static constexpr bool kListOrder = true;
  static constexpr bool kNamed = true;
  static constexpr bool kNameCopies = false;
  static constexpr bool kGuarded = true;
  static Key KeyOf(const Record& record, uint64_t place) { return Key{place, record.id}; }
  static const char* NameOf(const Record& record) { return record.name.c_str(); }
  static NameScope NameScopeOf(const Record& record) { return record.group; }
  static std::unique_ptr<Record> Clone(const Record& record) { return std::make_unique<Record>(record); }
};
using ListStore = qordata::CRecordStore<ListTraits>;

ListStore MakeList(const std::vector<Listed>& records) {
  ListStore store;
  for (const Listed& record : records) store.Insert(std::make_unique<Listed>(record));
  return store;
}

std::vector<int> Ids(const ListStore& store) {
  std::vector<int> ids;
  for (const auto& entry : store) {
    // Each entry's key must carry the id its record holds, which Refile keeps true after an edit.
    EXPECT_EQ(entry.record->id, entry.key.id);
    ids.push_back(entry.key.id);
  }
  return ids;
}

// The ID of the first record named so in the group, or -1.
int FirstNamedId(const ListStore& store, const char* name, int group) {
  const auto* entry = store.FirstNamed(name, group);
  return entry != nullptr ? entry->record->id : -1;
}
}  // namespace

TEST(ListStoreTest, KeepsInsertionOrderAndFindsTheFirstOfAName) {
  // Two records share id 9, and "Alpha", "ALPHA" and "alpha" share one name but are spread over
  // groups 1 and 2.
  ListStore store = MakeList({{9, "Alpha", 1}, {3, "beta", 1}, {7, "ALPHA", 1}, {5, "alpha", 2}, {9, "Beta", 2}});
  EXPECT_EQ(std::vector<int>({9, 3, 7, 5, 9}), Ids(store)) << "repeated IDs are kept, in the order given";
  EXPECT_EQ(3, store.At(1)->id);

  struct Case {
    const char* name;
    int group, id;
  };
  // FirstNamed needs the whole name and the right group: in group 1 "alpha" finds 9 ahead of 7 by
  // place, while group 3, a shorter or longer name and the empty name each find nothing.
  const Case cases[] = {{"alpha", 1, 9}, {"ALPHA", 2, 5}, {"Beta", 1, 3}, {"beta", 2, 9},
                        {"alpha", 3, -1}, {"alph", 1, -1}, {"alphas", 1, -1}, {"", 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(c.id, FirstNamedId(store, c.name, c.group)) << c.name << " " << c.group;

  // Taking the first of two leaves the later one to be found.
  const ListPlace first = store.FirstNamed("alpha", 1)->key;
  // Taking by the place key removes that record alone, so the later "ALPHA" (id 7) becomes the
  // first of the name.
  ASSERT_NE(nullptr, store.Take(first));
  EXPECT_EQ(7, FirstNamedId(store, "Alpha", 1));
  EXPECT_EQ(std::vector<int>({3, 7, 5, 9}), Ids(store));

  store.Insert(std::make_unique<Listed>(Listed{1, "alpha", 1}));
  // The new record gets a place after every earlier one, so id 1 comes after 7 even though 1 < 7.
  EXPECT_EQ(7, FirstNamedId(store, "alpha", 1)) << "a later record comes after, whatever its ID";
  EXPECT_EQ(std::vector<int>({3, 7, 5, 9, 1}), Ids(store));
}

TEST(ListStoreTest, RefileKeepsThePlaceAndFilesWhatTheRecordHoldsNow) {
  ListStore store = MakeList({{1, "one", 1}, {2, "two", 1}, {3, "three", 1}});
  // Overwriting the record leaves the index unchanged; the old entry no longer matches the
  // record's text, so the record is found under neither the old name and group nor the new ones
  // until Refile.
  Listed* two = store.At(1);
  *two = Listed{20, "Deux", 4};
  // Changed in place and not yet filed again: found under neither pair.
  EXPECT_EQ(-1, FirstNamedId(store, "two", 1));
  EXPECT_EQ(-1, FirstNamedId(store, "deux", 4));

  const ListPlace before = store.begin()[1].key;
  // Refile keeps the place, takes the id the record now holds and files its present name and
  // group.
  const ListPlace after = store.Refile(before);
  EXPECT_EQ(before.place, after.place);
  EXPECT_EQ(20, after.id);
  EXPECT_EQ(20, FirstNamedId(store, "DEUX", 4));
  EXPECT_EQ(std::vector<int>({1, 20, 3}), Ids(store));
  EXPECT_TRUE(store.Holds(two));
}

TEST(ListStoreTest, CopiesKeepTheOrderAndTheNames) {
  const ListStore store = MakeList({{4, "x", 1}, {2, "y", 1}, {4, "x", 2}});
  // The copy keeps the order and clones each record, and FirstNamed on the copy returns the copy's
  // own record.
  ListStore copy(store);
  EXPECT_EQ(std::vector<int>({4, 2, 4}), Ids(copy));
  EXPECT_NE(store.At(0), copy.At(0));
  EXPECT_EQ(copy.At(2), copy.FirstNamed("X", 2)->record.get());
  EXPECT_FALSE(copy.Holds(store.At(0)));
  copy.Insert(std::make_unique<Listed>(Listed{8, "z", 1}));
  // The copy hands out places after the original's last one, so record 8 is appended at the end.
  EXPECT_EQ(std::vector<int>({4, 2, 4, 8}), Ids(copy)) << "the copy goes on numbering after the original";
  copy.Clear();
  // Clear also empties the name index, and the original store keeps its three records.
  EXPECT_EQ(nullptr, copy.FirstNamed("x", 1));
  EXPECT_EQ(3u, store.Size());
}

// Many names added and removed again: the table grows, reuses removed slots and
// compacts its pool without losing or inventing a name.
TEST(NameIndexTest, SurvivesChurn) {
  qordata::CNameIndex<int> index;
  std::vector<uint32_t> hashes(2000);
  for (int round = 0; round < 3; ++round) {
    // Add returns the name's hash; the evens are removed by hash and key, the odds by name and
    // key, so both ways of removing are used.
    for (int i = 0; i < 2000; ++i) hashes[i] = index.Add(("Name" + std::to_string(i)).c_str(), i);
    for (int i = 0; i < 2000; i += 2) index.Remove(hashes[i], i);
    for (int i = 0; i < 2000; ++i) {
      const bool held = i % 2 == 1;
      // Matching ignores case, so "NAME" finds "Name"; only the odd entries may still be held.
      EXPECT_EQ(held, index.HasOther(("NAME" + std::to_string(i)).c_str(), nullptr)) << i;
    }
    for (int i = 1; i < 2000; i += 2) index.Remove(("name" + std::to_string(i)).c_str(), i);
    // Three rounds make the index reuse the slots freed by the round before.
    EXPECT_FALSE(index.HasOther("name1", nullptr));
  }
  // One name under two keys.
  index.Add("Same", 1);
  index.Add("SAME", 2);
  const int one = 1;
  // Two keys hold one name, so key 1 sees another holder until key 2 is removed.
  EXPECT_TRUE(index.HasOther("same", &one));
  index.Remove("same", 2);
  EXPECT_FALSE(index.HasOther("same", &one));
  index.Clear();
  EXPECT_FALSE(index.HasOther("same", nullptr));
}

// Without copies the index hands out every holder of the hash, and the caller
// compares names; a scope keeps one name in many scopes apart.
TEST(NameIndexTest, ScopedWithoutCopies) {
  // Template arguments: an int key, an int scope, and no copies of the names, so Add takes a scope
  // as well.
  qordata::CNameIndex<int, int, false> index;
  for (int scope = 0; scope < 500; ++scope) {
    index.Add("Limit", scope, scope);
    index.Add("other", 1000 + scope, scope);
  }
  std::vector<int> holders;
  // Only keys of names with the same hash in scope 42 are handed out, so just 42.
  index.ForEachHolder("LIMIT", 42, [&holders](int key) { holders.push_back(key); });
  // A different name of the same hash would show up too; none of these collide.
  EXPECT_EQ(std::vector<int>({42}), holders);
  holders.clear();
  index.ForEachHolder("limit", 500, [&holders](int key) { holders.push_back(key); });
  EXPECT_TRUE(holders.empty());
  const uint32_t hash = index.Add("Limit", 7000, 42);
  // Removing key 42 by its hash leaves only the later key 7000 in scope 42.
  index.Remove(hash, 42);
  index.ForEachHolder("limit", 42, [&holders](int key) { holders.push_back(key); });
  EXPECT_EQ(std::vector<int>({7000}), holders);

  EXPECT_TRUE((qordata::CNameIndex<>::SameName("BP_max", "bp_MAX")));
  EXPECT_FALSE((qordata::CNameIndex<>::SameName("bp_max", "bp_ma")));
  EXPECT_FALSE((qordata::CNameIndex<>::SameName("bp", "bp_")));
  // A null name compares equal to the empty name.
  EXPECT_TRUE((qordata::CNameIndex<>::SameName(nullptr, "")));
}

TEST(IdIndexTest, FindsAddsAndRemovesInAnyOrder) {
  qordata::CIdIndex<int> index;
  // The stride 7919 spreads 1000 IDs from -500000 up to about 7.4 million.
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
  // Every third of 1000 is removed, 334 in all, so 666 remain.
  EXPECT_EQ(666u, index.Size());

  *index.Find(1 * 7919 - 500000) += 100;
  // Find gives a pointer through which the stored value can be changed; the const Find sees 1 +
  // 100 = 101.
  EXPECT_EQ(101, *std::as_const(index).Find(1 * 7919 - 500000));
}

// IDs close together are held by their distance from the lowest, others hashed;
// an index may change over while it fills. Every pattern must find exactly what
// it holds, whichever way it is held.
TEST(IdIndexTest, HoldsEveryPatternOfIDs) {
  auto run = [](int count, int (*idOf)(int)) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(idOf(i));
    return ids;
  };
  auto concat = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* name;
    std::vector<int> ids;
    size_t reserve;
  };
  const Case cases[] = {
      {"ascending", run(5000, [](int i) { return i + 1; }), 0},
      {"descending", run(5000, [](int i) { return 5000 - i; }), 0},
      {"strided as a load by another key delivers them", run(5000, [](int i) { return (i % 50) * 100 + i / 50; }), 0},
      {"strided, the count announced", run(5000, [](int i) { return (i % 50) * 100 + i / 50; }), 5000},
      {"sparse", run(1000, [](int i) { return i * 7919 - 500000; }), 0},
      {"close, then one far away, then close again",
       concat(concat(run(3000, [](int i) { return i; }), {INT_MAX}), concat(run(1000, [](int i) { return 3000 + i; }), {INT_MIN})),
       0},
      {"close to the lowest int", run(3000, [](int i) { return INT_MIN + i; }), 0},
      {"close to the largest int, descending", run(3000, [](int i) { return INT_MAX - i; }), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qordata::CIdIndex<int> index;
    index.Reserve(c.reserve);
    for (size_t i = 0; i < c.ids.size(); ++i) index.Add(c.ids[i], static_cast<int>(i));
    for (size_t i = 0; i < c.ids.size(); i += 3) index.Remove(c.ids[i]);
    size_t live = 0;
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const int* value = index.Find(c.ids[i]);
      if (i % 3 == 0) {
        EXPECT_EQ(nullptr, value) << c.ids[i];
      } else {
        ++live;
        ASSERT_NE(nullptr, value) << c.ids[i];
        EXPECT_EQ(static_cast<int>(i), *value);
      }
    }
    EXPECT_EQ(live, index.Size());
    std::vector<std::pair<int, int>> visited;
    index.ForEach([&visited](int id, int value) { visited.emplace_back(id, value); });
    ASSERT_EQ(live, visited.size());
    // Each visited value is the position the ID came from, so the ID must equal c.ids[value].
    for (const auto& [id, value] : visited) EXPECT_EQ(c.ids[static_cast<size_t>(value)], id);
    // IDs next to the ones held, and the far ends, are not held.
    const auto [lowest, highest] = std::minmax_element(c.ids.begin(), c.ids.end());
    // The neighbours are checked only where they do not overflow int.
    if (*lowest > INT_MIN) {
      EXPECT_EQ(nullptr, index.Find(*lowest - 1));
    }
    if (*highest < INT_MAX) {
      EXPECT_EQ(nullptr, index.Find(*highest + 1));
    }
    // What was removed can come back.
    for (size_t i = 0; i < c.ids.size(); i += 3) index.Add(c.ids[i], -1);
    // Putting back every removed ID returns the size to the full count.
    EXPECT_EQ(c.ids.size(), index.Size());
    EXPECT_EQ(-1, *index.Find(c.ids[0]));
  }
}

TEST(ObjectSetTest, TellsItsObjectsApart) {
  std::vector<Item> items(500);
  qordata::CObjectSet set;
  for (const Item& item : items) set.Add(&item);
  for (size_t i = 0; i < items.size(); i += 2) set.Remove(&items[i]);
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(i % 2 == 1, set.Contains(&items[i])) << i;
  Item outsider;
  EXPECT_FALSE(set.Contains(&outsider));
  // An address never added, and null, are not in the set.
  EXPECT_FALSE(set.Contains(nullptr));
}

TEST(RecordStoreTest, ALoadFilesItsNamesWhenItEnds) {
  // Appends wait for the end of the load; an insert out of order, a take and
  // the end each file what waits, and every record is found by name after.
  Store store;
  {
    // The guard holds the load open until the end of this scope.
    const auto load = store.Load();
    for (int id = 0; id < 1000; ++id) store.Insert(MakeItem(2 * id, ("Name" + std::to_string(id)).c_str()));
    // ID 7 falls among the even IDs already appended, so it is an insert out of order.
    store.Insert(MakeItem(7, "Between"));
    store.Insert(MakeItem(5000, "Last"));
    ASSERT_NE(nullptr, store.Take(4));
    store.Insert(MakeItem(5002, "After"));
  }
  // 1000 + 3 inserted − 1 taken = 1002.
  EXPECT_EQ(1002u, store.Size());
  EXPECT_TRUE(store.HasOtherName("name0", nullptr));
  EXPECT_TRUE(store.HasOtherName("NAME999", nullptr));
  EXPECT_TRUE(store.HasOtherName("between", nullptr));
  EXPECT_TRUE(store.HasOtherName("after", nullptr));
  // ID 4 was named "Name2", so taking it unfiled that name.
  EXPECT_FALSE(store.HasOtherName("name2", nullptr)) << "taken with its record";
  const int last = 5000;
  // Only record 5000 holds "last", so leaving it out finds no other holder.
  EXPECT_FALSE(store.HasOtherName("last", &last));
  // Every record can still be taken under the name it was filed with.
  for (int id = 0; id < 20; id += 2) {
    if (id == 4) continue;
    ASSERT_NE(nullptr, store.Take(id)) << id;
  }
  EXPECT_FALSE(store.HasOtherName("name0", nullptr));
  // The loop takes IDs 0 to 18, names "Name0" to "Name9"; "name10" belongs to ID 20 and stays.
  EXPECT_TRUE(store.HasOtherName("name10", nullptr));
}
