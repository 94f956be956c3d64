// Names compared without regard to ASCII case, each mapped to the keys holding it
// (one name may be held by several keys). An open-addressing table of 12-byte
// slots; the folded names live one after another in a single pool, so a name
// costs no allocation of its own. Add returns the name's hash, which a holder
// keeps to remove the entry later under the name it was indexed with, even after
// the record's own name was edited in place.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qordata {

template <typename Key = int>
class CNameIndex {
 public:
  uint32_t Add(const char* name, const Key& key) {
    const std::string folded = Fold(name);
    const uint32_t hash = Hash(folded);
    // Rebuilding also drops the pool bytes of removed names once they outweigh the rest.
    if ((m_filled + 1) * 4 > m_slots.size() * 3 || m_pool.size() > 2 * m_liveBytes + 4096) Rebuild(m_live + 1);
    Slot& slot = m_slots[FreeSlotFor(hash)];
    if (slot.offset == kEmpty) ++m_filled;
    slot = Slot{hash, static_cast<uint32_t>(m_pool.size()), key};
    m_pool.append(folded.c_str(), folded.size() + 1);
    m_liveBytes += folded.size() + 1;
    ++m_live;
    return hash;
  }

  // Removes the entry of `key` filed under the name whose hash Add returned.
  void Remove(uint32_t hash, const Key& key) {
    if (m_slots.empty()) return;
    for (size_t i = hash & Mask(); m_slots[i].offset != kEmpty; i = (i + 1) & Mask()) {
      Slot& slot = m_slots[i];
      if (slot.offset != kRemoved && slot.hash == hash && slot.key == key) {
        m_liveBytes -= std::strlen(m_pool.c_str() + slot.offset) + 1;
        slot.offset = kRemoved;
        --m_live;
        return;
      }
    }
  }

  void Remove(const char* name, const Key& key) { Remove(Hash(Fold(name)), key); }

  // True when a key other than `except` (when given) holds the name.
  bool HasOther(const char* name, const Key* except) const {
    if (m_slots.empty()) return false;
    const std::string folded = Fold(name);
    const uint32_t hash = Hash(folded);
    for (size_t i = hash & Mask(); m_slots[i].offset != kEmpty; i = (i + 1) & Mask()) {
      const Slot& slot = m_slots[i];
      if (slot.offset == kRemoved || slot.hash != hash) continue;
      if (std::strcmp(m_pool.c_str() + slot.offset, folded.c_str()) != 0) continue;
      if (except == nullptr || !(slot.key == *except)) return true;
    }
    return false;
  }

  void Clear() {
    m_slots.clear();
    m_pool.clear();
    m_live = 0;
    m_filled = 0;
    m_liveBytes = 0;
  }

  // Makes room for `count` names without growing again.
  void Reserve(size_t count) {
    if ((count + 1) * 4 > m_slots.size() * 3) Rebuild(count);
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  static constexpr uint32_t kRemoved = UINT32_MAX - 1;

  struct Slot {
    uint32_t hash;
    uint32_t offset;  // into m_pool, or kEmpty / kRemoved
    Key key;
  };

  size_t Mask() const { return m_slots.size() - 1; }

  size_t FreeSlotFor(uint32_t hash) const {
    size_t i = hash & Mask();
    while (m_slots[i].offset != kEmpty && m_slots[i].offset != kRemoved) i = (i + 1) & Mask();
    return i;
  }

  // A table for at least `count` names at most three quarters full, without the
  // removed entries and with the pool compacted.
  void Rebuild(size_t count) {
    size_t capacity = 16;
    while ((count + 1) * 4 > capacity * 3) capacity *= 2;
    std::vector<Slot> slots(capacity, Slot{0, kEmpty, Key()});
    std::string pool;
    for (const Slot& old : m_slots) {
      if (old.offset == kEmpty || old.offset == kRemoved) continue;
      size_t i = old.hash & (capacity - 1);
      while (slots[i].offset != kEmpty) i = (i + 1) & (capacity - 1);
      const char* name = m_pool.c_str() + old.offset;
      slots[i] = Slot{old.hash, static_cast<uint32_t>(pool.size()), old.key};
      pool.append(name, std::strlen(name) + 1);
    }
    m_slots.swap(slots);
    m_pool.swap(pool);
    m_filled = m_live;
  }

  static std::string Fold(const char* name) {
    std::string folded(name ? name : "");
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return folded;
  }

  // FNV-1a.
  static uint32_t Hash(const std::string& folded) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : folded) hash = (hash ^ c) * 16777619u;
    return hash;
  }

  std::vector<Slot> m_slots;
  std::string m_pool;
  size_t m_live = 0;
  size_t m_filled = 0;     // live and removed slots
  size_t m_liveBytes = 0;  // pool bytes of live names
};

}  // namespace qordata
