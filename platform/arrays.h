// The framework's growable arrays, as thin wrappers over std::vector with the
// method names the module's interface uses. Indexes are 0-based; GetAt and
// ElementAt REQUIRE an index below GetSize().
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "platform/export.h"

template <typename T, typename Arg = const T&>
class QORDATA_API CGrowableArray {
 public:
  // Sizes are ints cast from the vector's size.
  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  // -1 for an empty array, so loops up to and including it run zero times.
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_items.empty(); }
  // A negative size clamps to 0 and empties the array, e.g. SetSize(-3).
  void SetSize(int size) { m_items.resize(size > 0 ? static_cast<size_t>(size) : 0); }
  void RemoveAll() { m_items.clear(); }
  // Returns the new item's index, e.g. 2 after adding to a two-item array.
  int Add(Arg item) {
    m_items.push_back(T(item));
    return GetUpperBound();
  }
  void InsertAt(int index, Arg item) { m_items.insert(m_items.begin() + index, T(item)); }
  // Erases `count` items starting at `index`; index + count must not exceed GetSize().
  void RemoveAt(int index, int count = 1) { m_items.erase(m_items.begin() + index, m_items.begin() + index + count); }
  const T& GetAt(int index) const { return m_items[static_cast<size_t>(index)]; }
  T& ElementAt(int index) { return m_items[static_cast<size_t>(index)]; }
  void SetAt(int index, Arg item) { m_items[static_cast<size_t>(index)] = T(item); }
  const T& operator[](int index) const { return GetAt(index); }
  T& operator[](int index) { return ElementAt(index); }
  // Read-only access to the underlying vector for code that needs iterators.
  const std::vector<T>& Items() const { return m_items; }

 private:
  std::vector<T> m_items;
};

class CDWordArray : public CGrowableArray<uint32_t, uint32_t> {};
// Arguments are const char*; T(item) builds a CString from each.
class CStringArray : public CGrowableArray<CString, const char*> {};
