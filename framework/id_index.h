// A map from record IDs (ints) to a small value, for a store ordered by some
// other key that must also find its records by ID. No allocation per ID.
//
// While the IDs held lie close together (their span at most kSpanPerId times as
// many as there are, or are expected, plus some slack), as IDs numbered from
// some start do, each ID has the slot at its distance from the lowest: a load
// then touches the slots in about the order of its IDs, where hashed slots would
// make a large one wait on memory for every record. Once an ID falls too far
// away, the index hashes its IDs into the slots with open addressing from then
// on; IDs may come in any order either way.
#pragma once

#include <cstdint>

#include "platform/large_pages.h"
#include "platform/prefetch.h"

namespace qordata {

template <typename Value>
class CIdIndex {
 public:
  size_t Size() const { return m_live; }

  const Value* Find(int id) const {
    if (m_direct) {
      const Slot* slot = DirectSlot(id);
      return slot != nullptr && slot->state == kLive ? &slot->value : nullptr;
    }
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
    if (m_direct && !CoverDirectly(id)) {
      m_direct = false;
      Rebuild(IdsToHold());
    }
    if (m_direct) {
      const size_t offset = DirectOffset(id);
      // IDs held by distance mostly come in order: the slots a few IDs on are
      // fetched now, so that filing them does not wait for memory.
      if (offset + kWriteAhead < m_slots.size()) PrefetchForWrite(&m_slots[offset + kWriteAhead]);
      m_slots[offset] = Slot{id, kLive, value};
      ++m_live;
      return;
    }
    if ((m_filled + 1) * 4 > m_slots.size() * 3) Rebuild(m_live + 1);
    size_t i = Home(id);
    while (m_slots[i].state == kLive) i = (i + 1) & Mask();
    if (m_slots[i].state == kEmpty) ++m_filled;
    m_slots[i] = Slot{id, kLive, value};
    ++m_live;
  }

  void Remove(int id) {
    if (m_direct) {
      Slot* slot = const_cast<Slot*>(DirectSlot(id));
      if (slot != nullptr && slot->state == kLive) {
        slot->state = kEmpty;
        --m_live;
      }
      return;
    }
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
    m_expected = 0;
    m_direct = true;
    m_low = 0;
  }

  // Makes room for `count` IDs: hashed, without growing again; by distance,
  // letting their span grow to what that many close IDs need.
  void Reserve(size_t count) {
    if (m_direct) {
      if (count > m_expected) m_expected = count;
    } else if ((count + 1) * 4 > m_slots.size() * 3) {
      Rebuild(count);
    }
  }

 private:
  enum State : uint8_t { kEmpty, kLive, kRemoved };
  struct Slot {
    int id;
    State state;
    Value value;
  };
  // Add fetches the slot this many IDs on from the one it fills.
  static constexpr size_t kWriteAhead = 8;
  // How far apart IDs may lie and still be held by distance.
  static constexpr int64_t kSpanPerId = 2;
  static constexpr int64_t kSpanSlack = 4096;
  static constexpr int64_t kFirstSpan = 16;

  // The IDs to make room for when one more is added: those held and that one,
  // or as many as Reserve announced.
  size_t IdsToHold() const { return m_live + 1 > m_expected ? m_live + 1 : m_expected; }

  const Slot* DirectSlot(int id) const {
    const int64_t offset = int64_t{id} - m_low;
    return offset >= 0 && offset < static_cast<int64_t>(m_slots.size()) ? &m_slots[static_cast<size_t>(offset)]
                                                                         : nullptr;
  }
  size_t DirectOffset(int id) const { return static_cast<size_t>(int64_t{id} - m_low); }

  // Widens the slots held by distance to take `id`; false when the span that
  // needs is too wide for the IDs held or expected.
  bool CoverDirectly(int id) {
    const int64_t size = static_cast<int64_t>(m_slots.size());
    if (size > 0 && DirectSlot(id) != nullptr) return true;
    const int64_t low = size == 0 || id < m_low ? int64_t{id} : m_low;
    const int64_t high = size == 0 || int64_t{id} >= m_low + size ? int64_t{id} + 1 : m_low + size;
    const int64_t allowed = kSpanPerId * static_cast<int64_t>(IdsToHold()) + kSpanSlack;
    if (high - low > allowed) return false;
    // At first room for the IDs expected, then doubling, so that IDs coming one
    // by one widen it only now and then.
    int64_t span = size * 2 > kFirstSpan ? size * 2 : kFirstSpan;
    if (size == 0 && static_cast<int64_t>(m_expected) > span) span = static_cast<int64_t>(m_expected);
    if (span > allowed) span = allowed;
    if (span < high - low) span = high - low;
    // Widened downwards when the new ID lies below the others, else upwards.
    int64_t newLow = size > 0 && id < m_low ? high - span : low;
    if (newLow < INT32_MIN) newLow = INT32_MIN;
    BulkVector<Slot> slots(static_cast<size_t>(span), Slot{0, kEmpty, Value()});
    for (const Slot& old : m_slots) {
      if (old.state == kLive) slots[static_cast<size_t>(int64_t{old.id} - newLow)] = old;
    }
    m_slots.swap(slots);
    m_low = newLow;
    return true;
  }

  size_t Mask() const { return m_slots.size() - 1; }
  size_t Home(int id) const { return Spread(id) & Mask(); }
  static size_t Spread(int id) {
    return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> 32);
  }

  // Hashed slots for at least `count` IDs, at most three quarters full.
  void Rebuild(size_t count) {
    size_t capacity = 16;
    while ((count + 1) * 4 > capacity * 3) capacity *= 2;
    BulkVector<Slot> slots(capacity, Slot{0, kEmpty, Value()});
    for (const Slot& old : m_slots) {
      if (old.state != kLive) continue;
      size_t i = Spread(old.id) & (capacity - 1);
      while (slots[i].state != kEmpty) i = (i + 1) & (capacity - 1);
      slots[i] = old;
    }
    m_slots.swap(slots);
    m_filled = m_live;
  }

  BulkVector<Slot> m_slots;
  size_t m_live = 0;
  size_t m_filled = 0;    // hashed: live and removed slots
  size_t m_expected = 0;  // by distance: the IDs Reserve announced
  bool m_direct = true;   // slots by distance from m_low, else hashed
  int64_t m_low = 0;
};

}  // namespace qordata
