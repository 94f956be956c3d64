// A map from record IDs (ints) to a small value, for a store ordered by some
// other key that must also find its records by ID. Open addressing over one
// array of slots: no allocation per record, and IDs may come in any order.
#pragma once

#include <cstdint>
#include <vector>

namespace qordata {

template <typename Value>
class CIdIndex {
 public:
  size_t Size() const { return m_live; }

  const Value* Find(int id) const {
    if (m_slots.empty()) return nullptr;
    for (size_t i = Home(id); m_slots[i].state != kEmpty; i = (i + 1) & Mask()) {
      if (m_slots[i].state == kLive && m_slots[i].id == id) return &m_slots[i].value;
    }
    return nullptr;
  }
  // The value of `id`, to change in place; null when absent.
  Value* Find(int id) { return const_cast<Value*>(static_cast<const CIdIndex&>(*this).Find(id)); }

  // REQUIRES: `id` is absent.
  void Add(int id, const Value& value) {
    if ((m_filled + 1) * 4 > m_slots.size() * 3) Rebuild(m_live + 1);
    size_t i = Home(id);
    while (m_slots[i].state == kLive) i = (i + 1) & Mask();
    if (m_slots[i].state == kEmpty) ++m_filled;
    m_slots[i] = Slot{id, kLive, value};
    ++m_live;
  }

  void Remove(int id) {
    if (m_slots.empty()) return;
    for (size_t i = Home(id); m_slots[i].state != kEmpty; i = (i + 1) & Mask()) {
      if (m_slots[i].state == kLive && m_slots[i].id == id) {
        m_slots[i].state = kRemoved;
        --m_live;
        return;
      }
    }
  }

  // Visits every (id, value) in no particular order.
  template <typename Visit>
  void ForEach(const Visit& visit) const {
    for (const Slot& slot : m_slots) {
      if (slot.state == kLive) visit(slot.id, slot.value);
    }
  }

  void Clear() {
    m_slots.clear();
    m_live = 0;
    m_filled = 0;
  }

  // Makes room for `count` IDs without growing again.
  void Reserve(size_t count) {
    if ((count + 1) * 4 > m_slots.size() * 3) Rebuild(count);
  }

 private:
  enum State : uint8_t { kEmpty, kLive, kRemoved };
  struct Slot {
    int id;
    State state;
    Value value;
  };

  size_t Mask() const { return m_slots.size() - 1; }
  size_t Home(int id) const { return Spread(id) & Mask(); }
  static size_t Spread(int id) {
    return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> 32);
  }

  void Rebuild(size_t count) {
    size_t capacity = 16;
    while ((count + 1) * 4 > capacity * 3) capacity *= 2;
    std::vector<Slot> slots(capacity, Slot{0, kEmpty, Value()});
    for (const Slot& old : m_slots) {
      if (old.state != kLive) continue;
      size_t i = Spread(old.id) & (capacity - 1);
      while (slots[i].state != kEmpty) i = (i + 1) & (capacity - 1);
      slots[i] = old;
    }
    m_slots.swap(slots);
    m_filled = m_live;
  }

  std::vector<Slot> m_slots;
  size_t m_live = 0;
  size_t m_filled = 0;  // live and removed slots
};

}  // namespace qordata
