// Names compared without regard to ASCII case, each mapped to the keys holding it
// (one name may be held by several keys). An open-addressing table of small
// slots; the folded names live one after another in a single pool, so a name
// costs no allocation of its own. Add returns the name's hash, which a holder
// keeps to remove the entry later under the name it was indexed with, even after
// the record's own name was edited in place.
//
// Two variations. A name may belong to a scope (`Scope`, a plain value such as a
// record's group key), hashed with it, so that a name shared by many scopes does
// not pile up on one hash. And an index may keep no copy of the names
// (`kCopies` false): then it holds only their hashes, and a holder it finds is a
// candidate whose name and scope the caller compares with its own records'.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/large_pages.h"

namespace qordata {

struct CNoNameScope {};

template <typename Key = int, typename Scope = CNoNameScope, bool kCopies = true>
class CNameIndex {
  static_assert(std::is_empty_v<Scope> || std::has_unique_object_representations_v<Scope>,
                "a scope is hashed by its bytes");
  static_assert(!kCopies || std::is_empty_v<Scope>, "a pool of names compares the names alone");

 public:
  uint32_t Add(const char* name, const Key& key, const Scope& scope = Scope()) {
    name = name ? name : "";
    const uint32_t hash = Hash(name, scope);
    // Rebuilding also drops the pool bytes of removed names once they outweigh the rest.
    if ((m_filled + 1) * 4 > m_slots.size() * 3 || m_pool.size() > 2 * m_liveBytes + 4096) Rebuild(m_live + 1);
    Slot& slot = m_slots[FreeSlotFor(hash)];
    if (slot.offset == kEmpty) ++m_filled;
    slot = Slot{hash, static_cast<uint32_t>(m_pool.size()), key};
    if constexpr (kCopies) {
      const size_t start = m_pool.size();
      for (const char* c = name; *c != '\0'; ++c) m_pool.push_back(Fold(*c));
      m_pool.push_back('\0');
      m_liveBytes += m_pool.size() - start;
    }
    ++m_live;
    return hash;
  }

  // Removes the entry of `key` filed under the name whose hash Add returned.
  void Remove(uint32_t hash, const Key& key) {
    if (m_slots.empty()) return;
    for (size_t i = hash & Mask(); m_slots[i].offset != kEmpty; i = (i + 1) & Mask()) {
      Slot& slot = m_slots[i];
      if (slot.offset != kRemoved && slot.hash == hash && slot.key == key) {
        m_liveBytes -= EntryBytes(slot.offset);
        slot.offset = kRemoved;
        --m_live;
        return;
      }
    }
  }

  void Remove(const char* name, const Key& key, const Scope& scope = Scope()) {
    Remove(Hash(name ? name : "", scope), key);
  }

  // True when a key other than `except` (when given) holds the name.
  bool HasOther(const char* name, const Key* except) const {
    static_assert(kCopies, "without copies of the names only the caller can tell");
    bool found = false;
    ForEachHolder(name, Scope(), [&found, except](const Key& key) {
      if (except == nullptr || !(key == *except)) found = true;
    });
    return found;
  }

  // Visits every key holding the name in the scope, in no particular order;
  // without copies, every key filed under a name and scope of the same hash.
  template <typename Visit>
  void ForEachHolder(const char* name, const Scope& scope, const Visit& visit) const {
    if (m_slots.empty()) return;
    name = name ? name : "";
    const uint32_t hash = Hash(name, scope);
    for (size_t i = hash & Mask(); m_slots[i].offset != kEmpty; i = (i + 1) & Mask()) {
      const Slot& slot = m_slots[i];
      if (slot.offset == kRemoved || slot.hash != hash) continue;
      if constexpr (kCopies) {
        if (!SameName(m_pool.c_str() + slot.offset, name)) continue;
      }
      visit(slot.key);
    }
  }

  // Whether two names are equal without regard to ASCII case.
  static bool SameName(const char* a, const char* b) {
    a = a ? a : "";
    b = b ? b : "";
    for (; *a != '\0' && Fold(*a) == Fold(*b); ++a, ++b) {
    }
    return Fold(*a) == Fold(*b);
  }

  void Clear() {
    m_slots.clear();
    m_pool.clear();
    m_live = 0;
    m_filled = 0;
    m_liveBytes = 0;
  }

  // Files `count` names at once: the i-th is name(i), held by key(i) in
  // scope(i), and its hash is told to filed(i, hash). The names are read in
  // their holders' order and the table is written in the order of its slots,
  // not at random as one Add after another: what keeps a large load from
  // waiting on the memory for every name.
  template <typename NameOf, typename KeyOf, typename ScopeOf, typename Filed>
  void AddMany(size_t count, const NameOf& nameOf, const KeyOf& keyOf, const ScopeOf& scopeOf, const Filed& filed) {
    if (count == 0) return;
    if ((m_filled + count + 1) * 4 > m_slots.size() * 3) Rebuild(m_live + count);
    struct Pending {
      // Made in place, for the reason CRecordStore's entries are.
      Pending(uint32_t nameHash, uint32_t poolOffset, const Key& filedKey)
          : hash(nameHash), offset(poolOffset), key(filedKey) {}
      uint32_t hash;
      uint32_t offset;
      Key key;
    };
    BulkVector<Pending> pending;
    pending.reserve(count);
    // Room for names as long as most are, so that the pool seldom moves while it
    // grows; what a load does not use is never touched.
    if constexpr (kCopies) m_pool.reserve(m_pool.size() + count * kTypicalNameBytes);
    for (size_t i = 0; i < count; ++i) {
      const char* name = nameOf(i);
      name = name ? name : "";
      uint32_t hash = 0;
      uint32_t offset = 0;
      if constexpr (kCopies) {
        // Folded into the pool and hashed in one pass over the name.
        const size_t length = std::strlen(name);
        offset = static_cast<uint32_t>(m_pool.size());
        m_pool.resize(offset + length + 1);
        hash = FoldAndHash(name, length, &m_pool[offset]);
        m_liveBytes += length + 1;
      } else {
        hash = Hash(name, scopeOf(i));
      }
      pending.emplace_back(hash, offset, keyOf(i));
      filed(i, hash);
    }
    // A counting sort by the upper bits of each name's home slot, with few
    // enough buckets that their counts stay in the cache.
    size_t slotBits = 0;
    while ((size_t{1} << slotBits) < m_slots.size()) ++slotBits;
    const size_t bucketBits = slotBits < 12 ? slotBits : 12;
    const size_t shift = slotBits - bucketBits;
    BulkVector<uint32_t> next((size_t{1} << bucketBits) + 1, 0);
    for (const Pending& p : pending) ++next[((p.hash & Mask()) >> shift) + 1];
    for (size_t b = 1; b < next.size(); ++b) next[b] += next[b - 1];
    BulkVector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i) order[next[(pending[i].hash & Mask()) >> shift]++] = static_cast<uint32_t>(i);
    for (uint32_t i : order) {
      Slot& slot = m_slots[FreeSlotFor(pending[i].hash)];
      if (slot.offset == kEmpty) ++m_filled;
      slot = Slot{pending[i].hash, pending[i].offset, pending[i].key};
      ++m_live;
    }
  }

  // Makes room for `count` names without growing again.
  void Reserve(size_t count) {
    if ((count + 1) * 4 > m_slots.size() * 3) Rebuild(count);
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  static constexpr uint32_t kRemoved = UINT32_MAX - 1;
  // A folded name and its terminator, for most names a record holds.
  static constexpr size_t kTypicalNameBytes = 16;

  struct Slot {
    uint32_t hash;
    uint32_t offset;  // into m_pool (0 without copies), or kEmpty / kRemoved
    Key key;
  };

  size_t Mask() const { return m_slots.size() - 1; }

  size_t FreeSlotFor(uint32_t hash) const {
    size_t i = hash & Mask();
    while (m_slots[i].offset != kEmpty && m_slots[i].offset != kRemoved) i = (i + 1) & Mask();
    return i;
  }

  // The pool bytes of a name: the folded name and its terminator.
  size_t EntryBytes(uint32_t offset) const {
    if constexpr (kCopies) return std::strlen(m_pool.c_str() + offset) + 1;
    return 0;
  }

  // A table for at least `count` names at most three quarters full, without the
  // removed entries and with the pool compacted.
  void Rebuild(size_t count) {
    size_t capacity = 16;
    while ((count + 1) * 4 > capacity * 3) capacity *= 2;
    BulkVector<Slot> slots(capacity, Slot{0, kEmpty, Key()});
    BulkString pool;
    pool.reserve(m_liveBytes);
    for (const Slot& old : m_slots) {
      if (old.offset == kEmpty || old.offset == kRemoved) continue;
      size_t i = old.hash & (capacity - 1);
      while (slots[i].offset != kEmpty) i = (i + 1) & (capacity - 1);
      slots[i] = Slot{old.hash, static_cast<uint32_t>(pool.size()), old.key};
      pool.append(m_pool.c_str() + old.offset, EntryBytes(old.offset));
    }
    m_slots.swap(slots);
    m_pool.swap(pool);
    m_filled = m_live;
  }

  static char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

  // Writes the folded name and its terminator to `out` and returns its Hash
  // (names without a scope).
  static uint32_t FoldAndHash(const char* name, size_t length, char* out) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) {
      out[i] = Fold(name[i]);
      hash = (hash ^ static_cast<unsigned char>(out[i])) * 16777619u;
    }
    out[length] = '\0';
    return hash;
  }

  // FNV-1a over the folded name, then over the scope's bytes.
  static uint32_t Hash(const char* name, const Scope& scope) {
    uint32_t hash = 2166136261u;
    for (; *name != '\0'; ++name) hash = (hash ^ static_cast<unsigned char>(Fold(*name))) * 16777619u;
    if constexpr (!std::is_empty_v<Scope>) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(&scope);
      for (size_t i = 0; i < sizeof(Scope); ++i) hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
  }

  BulkVector<Slot> m_slots;
  BulkString m_pool;
  size_t m_live = 0;
  size_t m_filled = 0;     // live and removed slots
  size_t m_liveBytes = 0;  // pool bytes of live names
};

}  // namespace qordata
