// A set of object addresses, for telling whether an object handed in is one a
// store already owns (its key fields may have been changed in place, so a look-up
// by key cannot tell). Open addressing over one array of pointers: no allocation
// per object.
#pragma once

#include <cstdint>

#include "platform/large_pages.h"
#include "platform/prefetch.h"

namespace qordata {

class CObjectSet {
 public:
  bool Contains(const void* object) const {
    if (m_slots.empty() || object == nullptr) return false;
    for (size_t i = Home(object, Mask()); m_slots[i] != nullptr; i = (i + 1) & Mask()) {
      if (m_slots[i] == object) return true;
    }
    return false;
  }

  // Starts fetching the slot where a look-up or an Add of `object` begins, so
  // that a caller with other work to do meanwhile does not wait for it.
  void Prefetch(const void* object) const {
    if (!m_slots.empty()) qordata::Prefetch(&m_slots[Home(object, Mask())]);
  }

  // REQUIRES: `object` is not null and not held.
  void Add(const void* object) {
    if ((m_filled + 1) * 4 > m_slots.size() * 3) Rebuild(m_live + 1);
    size_t i = Home(object, Mask());
    while (m_slots[i] != nullptr && m_slots[i] != Removed()) i = (i + 1) & Mask();
    if (m_slots[i] == nullptr) ++m_filled;
    m_slots[i] = object;
    ++m_live;
  }

  void Remove(const void* object) {
    if (m_slots.empty() || object == nullptr) return;
    for (size_t i = Home(object, Mask()); m_slots[i] != nullptr; i = (i + 1) & Mask()) {
      if (m_slots[i] == object) {
        m_slots[i] = Removed();
        --m_live;
        return;
      }
    }
  }

  void Clear() {
    m_slots.clear();
    m_live = 0;
    m_filled = 0;
  }

  // Makes room for `count` objects without growing again.
  void Reserve(size_t count) {
    if ((count + 1) * 4 > m_slots.size() * 3) Rebuild(count);
  }

 private:
  // A marker no object can have: the address of this class's own static.
  static const void* Removed() {
    static const char marker = 0;
    return &marker;
  }

  size_t Mask() const { return m_slots.size() - 1; }

  static size_t Home(const void* object, size_t mask) {
    // Objects are at least 8-byte aligned; Fibonacci hashing spreads the rest.
    const uint64_t bits = reinterpret_cast<uintptr_t>(object) >> 3;
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & mask;
  }

  void Rebuild(size_t count) {
    size_t capacity = 16;
    while ((count + 1) * 4 > capacity * 3) capacity *= 2;
    BulkVector<const void*> slots(capacity, nullptr);
    for (const void* object : m_slots) {
      if (object == nullptr || object == Removed()) continue;
      size_t i = Home(object, capacity - 1);
      while (slots[i] != nullptr) i = (i + 1) & (capacity - 1);
      slots[i] = object;
    }
    m_slots.swap(slots);
    m_filled = m_live;
  }

  BulkVector<const void*> m_slots;
  size_t m_live = 0;
  size_t m_filled = 0;  // live and removed slots
};

}  // namespace qordata
