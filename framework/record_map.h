// Owned records kept in key order, with positional access for the databases'
// GetRecord(index) and GetNextRecord(pos) walks, and a case-insensitive name index
// for their duplicate-name checks. Both stay O(log n) per operation so that large
// catalogues load in time proportional to their size.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"

template <typename Record, typename Key = int>
class CRecordMap {
 public:
  size_t Size() const { return m_records.size(); }
  bool Empty() const { return m_records.empty(); }

  Record* Find(const Key& key) const {
    if (Beyond(key)) return nullptr;
    auto it = m_records.find(key);
    return it == m_records.end() ? nullptr : it->second.get();
  }

  // The record at 0-based position `index` in key order, or null.
  Record* At(size_t index) const {
    if (index >= m_records.size()) return nullptr;
    if (m_ordered.size() != m_records.size()) {
      m_ordered.clear();
      m_ordered.reserve(m_records.size());
      for (const auto& entry : m_records) m_ordered.push_back(entry.second.get());
    }
    return m_ordered[index];
  }

  // REQUIRES: `key` is absent.
  Record* Insert(const Key& key, std::unique_ptr<Record> record) {
    Record* stored = record.get();
    // Files hold their records in key order: with the end as hint, appending
    // costs no walk down the tree (a wrong hint only costs the walk).
    m_records.emplace_hint(m_records.end(), key, std::move(record));
    m_ordered.clear();
    return stored;
  }

  std::unique_ptr<Record> Take(const Key& key) {
    auto it = m_records.find(key);
    if (it == m_records.end()) return nullptr;
    std::unique_ptr<Record> record = std::move(it->second);
    m_records.erase(it);
    m_ordered.clear();
    return record;
  }

  void Clear() {
    m_records.clear();
    m_ordered.clear();
  }

  // The largest key; REQUIRES: not empty.
  const Key& LastKey() const { return m_records.rbegin()->first; }

  typename std::map<Key, std::unique_ptr<Record>>::const_iterator begin() const { return m_records.begin(); }
  typename std::map<Key, std::unique_ptr<Record>>::const_iterator end() const { return m_records.end(); }

 private:
  // True when `key` lies after every key held (or nothing is held).
  bool Beyond(const Key& key) const { return m_records.empty() || m_records.rbegin()->first < key; }

  std::map<Key, std::unique_ptr<Record>> m_records;
  mutable std::vector<Record*> m_ordered;
};

// Names compared without regard to ASCII case, each mapped to the keys holding it.
template <typename Key = int>
class CNameIndex {
 public:
  // Names added in order go straight to the end, without a walk down the tree.
  void Add(const char* name, const Key& key) { m_keys.emplace_hint(m_keys.end(), Fold(name), key); }

  void Remove(const char* name, const Key& key) {
    auto range = m_keys.equal_range(Fold(name));
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == key) {
        m_keys.erase(it);
        return;
      }
    }
  }

  // True when a key other than `except` (when given) holds the name.
  bool HasOther(const char* name, const Key* except) const {
    auto range = m_keys.equal_range(Fold(name));
    for (auto it = range.first; it != range.second; ++it) {
      if (except == nullptr || !(it->second == *except)) return true;
    }
    return false;
  }

  void Clear() { m_keys.clear(); }

 private:
  static std::string Fold(const char* name) {
    std::string folded(name ? name : "");
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return folded;
  }
  std::multimap<std::string, Key> m_keys;
};
