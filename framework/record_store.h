// The records of a keyed database, owned and kept in key order: one sorted vector
// of (key, record) entries, so that positional walks are direct, a look-up is a
// binary search, and a load that delivers its records in key order appends each
// one without searching or moving anything. When the records carry names, a
// case-insensitive name index (name_index.h) files each under the name it had
// when it was filed: a record edited in place is still removed under that name.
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
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/name_index.h"
#include "framework/object_set.h"

namespace qordata {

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

  struct Entry {
    Key key;
    std::unique_ptr<Record> record;
    uint32_t nameHash;  // of the name the record was filed under
  };
  using const_iterator = typename std::vector<Entry>::const_iterator;

  CRecordStore() = default;
  // Copies of the records, filed as the originals are (under the keys and names
  // they were filed with).
  CRecordStore(const CRecordStore& other) : m_names(other.m_names) {
    m_entries.reserve(other.m_entries.size());
    for (const Entry& entry : other.m_entries) {
      std::unique_ptr<Record> copy = Traits::Clone(*entry.record);
      if constexpr (Traits::kGuarded) m_objects.Add(copy.get());
      m_entries.push_back(Entry{entry.key, std::move(copy), entry.nameHash});
    }
  }
  CRecordStore& operator=(const CRecordStore& other) {
    if (this != &other) {
      CRecordStore copy(other);
      swap(copy);
    }
    return *this;
  }
  CRecordStore(CRecordStore&&) noexcept = default;
  CRecordStore& operator=(CRecordStore&&) noexcept = default;

  void swap(CRecordStore& other) noexcept {
    m_entries.swap(other.m_entries);
    std::swap(m_names, other.m_names);
    std::swap(m_objects, other.m_objects);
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

  // The record at 0-based position `index` in key order, or null.
  Record* At(size_t index) const { return index < m_entries.size() ? m_entries[index].record.get() : nullptr; }

  // Files `record` under its key (and name). REQUIRES: the key is absent.
  Record* Insert(std::unique_ptr<Record> record) {
    const Key key = Traits::KeyOf(*record);
    uint32_t nameHash = 0;
    if constexpr (Traits::kNamed) nameHash = m_names.Add(Traits::NameOf(*record), key);
    Record* stored = record.get();
    if constexpr (Traits::kGuarded) m_objects.Add(stored);
    // Loads deliver key order: appending needs neither a search nor a move.
    if (m_entries.empty() || m_entries.back().key < key) {
      m_entries.push_back(Entry{key, std::move(record), nameHash});
    } else {
      m_entries.insert(LowerBound(key), Entry{key, std::move(record), nameHash});
    }
    return stored;
  }

  // Unfiles the record of `key` and hands it over; null when absent.
  std::unique_ptr<Record> Take(const Key& key) {
    if (Find(key) == nullptr) return nullptr;
    auto it = m_entries.begin() + (LowerBound(key) - m_entries.cbegin());
    if constexpr (Traits::kNamed) m_names.Remove(it->nameHash, it->key);
    std::unique_ptr<Record> record = std::move(it->record);
    if constexpr (Traits::kGuarded) m_objects.Remove(record.get());
    m_entries.erase(it);
    return record;
  }

  void Clear() {
    m_entries.clear();
    m_names.Clear();
    m_objects.Clear();
  }

  // True when a record other than the one of `except` (when given) was filed
  // under `name`, without regard to case.
  bool HasOtherName(const char* name, const Key* except) const { return m_names.HasOther(name, except); }

  // The largest key; REQUIRES: not empty.
  const Key& LastKey() const { return m_entries.back().key; }

  // For integer keys: 0 when empty, else the largest key plus one; -1 when the
  // largest key is already the largest int, so no larger one exists.
  int NewRecordID() const {
    if (m_entries.empty()) return 0;
    const int last = m_entries.back().key;
    return last == INT_MAX ? -1 : last + 1;
  }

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

  // The iterator walk: First gives the first record with `it` on the second
  // (it := end, null, when empty); Next gives the record at `it`, or null at the end.
  Record* First(const_iterator& it) const {
    it = m_entries.begin();
    if (it == m_entries.end()) return nullptr;
    return (it++)->record.get();
  }
  Record* Next(const_iterator& it) const { return it == m_entries.end() ? nullptr : it->record.get(); }

  template <typename Visit>
  void ForEach(const Visit& visit) const {
    for (const Entry& entry : m_entries) visit(*entry.record);
  }

 private:
  const_iterator LowerBound(const Key& key) const {
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const Entry& entry, const Key& k) { return entry.key < k; });
  }

  std::vector<Entry> m_entries;
  CNameIndex<Key> m_names;
  CObjectSet m_objects;
};

}  // namespace qordata
