// The records of a keyed database, owned and kept in key order: one sorted vector
// of (key, record) entries, so that positional walks are direct, a look-up is a
// binary search, and a load that delivers its records in key order appends each
// one without searching or moving anything. When the records carry names, a
// case-insensitive name index (name_index.h) files each under the name it had
// when it was filed: a record edited in place is still removed under that name.
//
// A list-ordered store keeps its records in the order they came in instead: the
// store numbers them, each key holds that number as `place` (keys order by it)
// and whatever else the database files the record under, so every insert is an
// append. Names may be unique only within a scope, and the name index may keep
// no copy of them (name_index.h): a look-up then compares the records' own
// names and scopes, so a record renamed in place is found under neither name
// until it is filed again.
//
// `Traits` says what a record is and how it is keyed, named and copied:
//
//   struct Traits {
//     using Record = ...;  using Key = ...;            // Key: ordered by <
//     static Key KeyOf(const Record&);
//     static constexpr bool kNamed = ...;              // with a name index?
//     static const char* NameOf(const Record&);        // only when kNamed
//     static std::unique_ptr<Record> Clone(const Record&);
//     static constexpr bool kGuarded = ...;            // answer Holds(object)?
//   };
//
// A list-ordered store's traits add `static constexpr bool kListOrder = true;`
// and make keys with `static Key KeyOf(const Record&, uint64_t place)` instead;
// scoped names add `using NameScope = ...;` (compared with ==) and
// `static NameScope NameScopeOf(const Record&)`; an index without copies of the
// names, `static constexpr bool kNameCopies = false;`.
#pragma once

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/name_index.h"
#include "framework/object_set.h"
#include "framework/record_cursor.h"
#include "platform/large_pages.h"
#include "platform/prefetch.h"

namespace qordata {

// The record ID after the largest one held; -1 when that is already the largest
// int, so no larger one exists.
inline int IDAfter(int largest) { return largest == INT_MAX ? -1 : largest + 1; }

template <typename Traits, typename = void>
struct CListOrderOf : std::false_type {};
template <typename Traits>
struct CListOrderOf<Traits, std::void_t<decltype(Traits::kListOrder)>> : std::bool_constant<Traits::kListOrder> {};

template <typename Traits, typename = void>
struct CNameCopiesOf : std::true_type {};
template <typename Traits>
struct CNameCopiesOf<Traits, std::void_t<decltype(Traits::kNameCopies)>> : std::bool_constant<Traits::kNameCopies> {};

template <typename Traits, typename = void>
struct CNameScopeOf {
  using type = CNoNameScope;
  template <typename Record>
  static type Of(const Record&) { return type(); }
};
template <typename Traits>
struct CNameScopeOf<Traits, std::void_t<typename Traits::NameScope>> {
  using type = typename Traits::NameScope;
  template <typename Record>
  static type Of(const Record& record) { return Traits::NameScopeOf(record); }
};

// The usual traits: records keyed by an int member, without names, copied by
// their copy constructor.
template <typename R, int R::*Id>
struct CIdKeyedTraits {
  using Record = R;
  using Key = int;
  static constexpr bool kNamed = false;
  static constexpr bool kGuarded = false;
  static Key KeyOf(const Record& record) { return record.*Id; }
  static std::unique_ptr<Record> Clone(const Record& record) { return std::make_unique<Record>(record); }
};

// The same, with names.
template <typename R, int R::*Id, const char* (*Name)(const R&)>
struct CIdNamedTraits : CIdKeyedTraits<R, Id> {
  static constexpr bool kNamed = true;
  static const char* NameOf(const R& record) { return Name(record); }
};

template <typename Traits>
class CRecordStore {
 public:
  using Record = typename Traits::Record;
  using Key = typename Traits::Key;
  using NameScope = typename CNameScopeOf<Traits>::type;
  static constexpr bool kListOrder = CListOrderOf<Traits>::value;
  static constexpr bool kNameCopies = CNameCopiesOf<Traits>::value;
  // A place names one record, so a list-ordered store files names under places.
  using NameKey = std::conditional_t<kListOrder, uint64_t, Key>;

  struct Entry {
    // A new record's entry, its key made in place from the record (and place):
    // a key made beside the entries and copied in is read back in wider pieces
    // than it was written in, and such a read waits for every store before it to
    // reach memory, where a load's stores mostly miss the caches.
    Entry(std::unique_ptr<Record> held, uint64_t place) : record(std::move(held)), key(KeyOf(*record, place)) {}
    Entry(std::unique_ptr<Record> held, const Key& filedKey, uint32_t filedNameHash)
        : record(std::move(held)), key(filedKey), nameHash(filedNameHash) {}

    std::unique_ptr<Record> record;
    Key key;
    uint32_t nameHash = 0;  // of the name the record was filed under
  };
  using const_iterator = typename BulkVector<Entry>::const_iterator;

  CRecordStore() = default;
  // Copies of the records, filed as the originals are (under the keys and names
  // they were filed with).
  CRecordStore(const CRecordStore& other) : m_names(other.m_names), m_nextPlace(other.m_nextPlace) {
    other.RequireFiled();
    m_entries.reserve(other.m_entries.size());
    for (const Entry& entry : other.m_entries) {
      std::unique_ptr<Record> copy = Traits::Clone(*entry.record);
      if constexpr (Traits::kGuarded) m_objects.Add(copy.get());
      m_entries.emplace_back(std::move(copy), entry.key, entry.nameHash);
    }
    m_unfiled = m_entries.size();
  }
  CRecordStore& operator=(const CRecordStore& other) {
    if (this != &other) {
      CRecordStore copy(other);
      swap(copy);
    }
    return *this;
  }
  CRecordStore(CRecordStore&&) noexcept = default;
  ~CRecordStore() { DeleteRecords(); }
  CRecordStore& operator=(CRecordStore&&) noexcept = default;

  void swap(CRecordStore& other) noexcept {
    m_entries.swap(other.m_entries);
    std::swap(m_unfiled, other.m_unfiled);
    std::swap(m_loading, other.m_loading);
    std::swap(m_names, other.m_names);
    std::swap(m_objects, other.m_objects);
    std::swap(m_nextPlace, other.m_nextPlace);
    std::swap(m_lastMade, other.m_lastMade);
  }

  size_t Size() const { return m_entries.size(); }
  bool Empty() const { return m_entries.empty(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }

  Record* Find(const Key& key) const {
    if (m_entries.empty() || m_entries.back().key < key) return nullptr;
    auto it = LowerBound(key);
    return it != m_entries.end() && !(key < it->key) ? it->record.get() : nullptr;
  }

  // True when this very object is one of the records (whatever its key fields
  // say now). Only for guarded stores.
  bool Holds(const Record* record) const {
    static_assert(Traits::kGuarded, "only a guarded store knows its objects");
    return m_objects.Contains(record);
  }

  // A new record for a load to read and then hand to Holds and Insert. A load's
  // records lie one after the other in memory, so where they will look for the
  // record a few on is fetched now: it is in the caches by the time that one
  // comes.
  std::unique_ptr<Record> MakeForLoad() {
    static_assert(Traits::kGuarded, "only a guarded store knows its objects");
    constexpr uintptr_t kAhead = 4;
    auto record = std::make_unique<Record>();
    const uintptr_t at = reinterpret_cast<uintptr_t>(record.get());
    m_objects.Prefetch(reinterpret_cast<const void*>(at + (at - m_lastMade) * kAhead));
    m_lastMade = at;
    return record;
  }

  // The record at 0-based position `index` in key order, or null.
  Record* At(size_t index) const { return index < m_entries.size() ? m_entries[index].record.get() : nullptr; }

  // Makes room for `count` records more, so that a load of that many neither
  // moves the entries nor grows the address table while it files them.
  void Reserve(size_t count) {
    const size_t total = m_entries.size() + count;
    m_entries.reserve(total);
    if constexpr (Traits::kGuarded) m_objects.Reserve(total);
  }

  // While the object Load returns lives, records inserted in key order are
  // filed by name only when it goes, all at once (CNameIndex::AddMany). Until
  // then the names of those records are not looked up by HasOtherName and
  // FirstNamed; anything that changes the store but an insert at the end files
  // them first.
  class CLoad {
   public:
    explicit CLoad(CRecordStore& store) : m_store(store) { m_store.m_loading = true; }
    ~CLoad() {
      m_store.FileUnfiled();
      m_store.m_loading = false;
    }
    CLoad(const CLoad&) = delete;
    CLoad& operator=(const CLoad&) = delete;

   private:
    CRecordStore& m_store;
  };
  CLoad Load() { return CLoad(*this); }

  // Files `record` under its key (and name), or at the end of a list-ordered
  // store. REQUIRES: the key is absent.
  Record* Insert(std::unique_ptr<Record> record) {
    Record* stored = record.get();
    if constexpr (Traits::kGuarded) m_objects.Add(stored);
    m_entries.emplace_back(std::move(record), m_nextPlace);
    if constexpr (kListOrder) ++m_nextPlace;
    const size_t last = m_entries.size() - 1;
    // The entries of a load are written one after the other: those a few on
    // are fetched now, so that writing them does not wait for memory.
    if (last + kWriteAhead < m_entries.capacity()) PrefetchForWrite(m_entries.data() + last + kWriteAhead);
    // Loads deliver key order: appending needs neither a search nor a move.
    const bool append = last == 0 || m_entries[last - 1].key < m_entries[last].key;
    if (append && m_loading) return stored;
    try {
      FileUnfiled(last);
      m_entries[last].nameHash = FileName(*stored, m_entries[last].key);
    } catch (...) {
      if constexpr (Traits::kGuarded) m_objects.Remove(stored);
      m_entries.pop_back();
      throw;
    }
    if (!append) {
      const auto place = std::lower_bound(m_entries.begin(), m_entries.end() - 1, m_entries[last].key,
                                          [](const Entry& entry, const Key& k) { return entry.key < k; });
      std::rotate(place, m_entries.end() - 1, m_entries.end());
    }
    m_unfiled = m_entries.size();
    return stored;
  }

  // List-ordered stores: files the record of `key` again under what it holds now
  // (its key fields, name and scope), keeping its place; returns the new key.
  // REQUIRES: the key is present.
  Key Refile(const Key& key) {
    static_assert(kListOrder, "only a list-ordered store can keep a place whatever the key says");
    FileUnfiled();
    Entry& entry = m_entries[static_cast<size_t>(LowerBound(key) - m_entries.cbegin())];
    if constexpr (Traits::kNamed) m_names.Remove(entry.nameHash, NameKeyOf(entry.key));
    entry.key = Traits::KeyOf(*entry.record, entry.key.place);
    entry.nameHash = FileName(*entry.record, entry.key);
    return entry.key;
  }

  // Unfiles the record of `key` and hands it over; null when absent.
  std::unique_ptr<Record> Take(const Key& key) {
    if (Find(key) == nullptr) return nullptr;
    FileUnfiled();
    auto it = m_entries.begin() + (LowerBound(key) - m_entries.cbegin());
    if constexpr (Traits::kNamed) m_names.Remove(it->nameHash, NameKeyOf(it->key));
    std::unique_ptr<Record> record = std::move(it->record);
    if constexpr (Traits::kGuarded) m_objects.Remove(record.get());
    m_entries.erase(it);
    m_unfiled = m_entries.size();
    return record;
  }

  void Clear() {
    DeleteRecords();
    m_entries.clear();
    m_unfiled = 0;
    m_names.Clear();
    m_objects.Clear();
    m_nextPlace = 0;
  }

  // True when a record other than the one of `except` (when given) was filed
  // under `name`, without regard to case.
  bool HasOtherName(const char* name, const Key* except) const {
    RequireFiled();
    if (except == nullptr) return m_names.HasOther(name, nullptr);
    const NameKey filed = NameKeyOf(*except);
    return m_names.HasOther(name, &filed);
  }

  // The first entry in key order filed under `name` (without regard to case) in
  // `scope`, or null; valid until the store changes.
  const Entry* FirstNamed(const char* name, const NameScope& scope) const {
    RequireFiled();
    const Entry* first = nullptr;
    m_names.ForEachHolder(name, scope, [&](const NameKey& key) {
      const Entry& entry = EntryOf(key);
      if (first != nullptr && !(entry.key < first->key)) return;
      if constexpr (!kNameCopies) {
        const Record& record = *entry.record;
        if (!Names::SameName(Traits::NameOf(record), name) || !(CNameScopeOf<Traits>::Of(record) == scope)) return;
      }
      first = &entry;
    });
    return first;
  }

  // The largest key; REQUIRES: not empty.
  const Key& LastKey() const { return m_entries.back().key; }

  // For integer keys: 0 when empty, else the ID after the largest key (IDAfter).
  int NewRecordID() const { return m_entries.empty() ? 0 : IDAfter(m_entries.back().key); }

  // The databases' positional walk: First gives the first record and pos := 1
  // (null, pos unchanged, when empty); Next gives the record at pos (a negative pos
  // is set to 0), or null past the end, and the caller steps pos.
  Record* First(int& pos) const {
    if (m_entries.empty()) return nullptr;
    pos = 1;
    return At(0);
  }
  Record* Next(int& pos) const {
    if (pos < 0) pos = 0;
    return At(static_cast<size_t>(pos));
  }

  // The cursor walk: First gives the first record with `cursor` on the second
  // (cursor := the end, null, when empty); Next gives the record at `cursor`, or
  // null at the end.
  Record* First(CRecordCursor& cursor) const {
    cursor = CRecordCursor(m_entries.empty() ? 0 : 1);
    return At(0);
  }
  Record* Next(const CRecordCursor& cursor) const { return At(cursor.Position()); }

  template <typename Visit>
  void ForEach(const Visit& visit) const {
    for (const Entry& entry : m_entries) visit(*entry.record);
  }

 private:
  const_iterator LowerBound(const Key& key) const {
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const Entry& entry, const Key& k) { return entry.key < k; });
  }

  static constexpr size_t kWriteAhead = 8;

  static Key KeyOf(const Record& record, uint64_t place) {
    if constexpr (kListOrder) {
      return Traits::KeyOf(record, place);
    } else {
      return Traits::KeyOf(record);
    }
  }

  using Names = CNameIndex<NameKey, NameScope, kNameCopies>;

  // The entry filed in the name index under `key`. REQUIRES: it is there.
  const Entry& EntryOf(const NameKey& key) const {
    if constexpr (kListOrder) {
      return *std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& entry, uint64_t place) { return entry.key.place < place; });
    } else {
      return *LowerBound(key);
    }
  }

  static NameKey NameKeyOf(const Key& key) {
    if constexpr (kListOrder) {
      return key.place;
    } else {
      return key;
    }
  }

  // The hash of the name the record is filed under; 0 for stores without names.
  uint32_t FileName(const Record& record, const Key& key) {
    if constexpr (Traits::kNamed) {
      return m_names.Add(Traits::NameOf(record), NameKeyOf(key), CNameScopeOf<Traits>::Of(record));
    } else {
      return 0;
    }
  }

  // Deleting a record writes to it: those a few on are fetched meanwhile.
  void DeleteRecords() noexcept {
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (i + kWriteAhead < m_entries.size()) PrefetchForWrite(m_entries[i + kWriteAhead].record.get());
      m_entries[i].record.reset();
    }
  }

  // Files the names of the entries a load appended (see CLoad), up to `end`.
  void FileUnfiled(size_t end = SIZE_MAX) {
    end = std::min(end, m_entries.size());
    if (m_unfiled >= end) return;
    const size_t from = m_unfiled;
    m_unfiled = end;
    if constexpr (Traits::kNamed) {
      auto entry = [this, from](size_t i) -> Entry& { return m_entries[from + i]; };
      m_names.AddMany(
          end - from, [&](size_t i) { return Traits::NameOf(*entry(i).record); },
          [&](size_t i) { return NameKeyOf(entry(i).key); },
          [&](size_t i) { return CNameScopeOf<Traits>::Of(*entry(i).record); },
          [&](size_t i, uint32_t hash) { entry(i).nameHash = hash; });
    }
  }
  void RequireFiled() const { assert(m_unfiled >= m_entries.size()); }

  BulkVector<Entry> m_entries;
  size_t m_unfiled = 0;    // entries from here on are not filed by name yet
  bool m_loading = false;  // while a CLoad lives
  Names m_names;
  CObjectSet m_objects;
  uint64_t m_nextPlace = 0;  // of list-ordered stores: the place of the next record
  uintptr_t m_lastMade = 0;  // the address of the record MakeForLoad made last
};

}  // namespace qordata
