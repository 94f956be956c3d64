// A place in a database's walk of its records, for the iterator forms of
// GetFirstRecord and GetNextRecord: GetFirstRecord leaves it on the second
// record, GetNextRecord gives the record it is on, and the caller steps it. It
// holds a position only, so that what a host compiles says nothing of how the
// database keeps its records.
#pragma once

#include <cstddef>

namespace qordata {

class CRecordCursor {
 public:
  CRecordCursor() = default;
  explicit CRecordCursor(size_t position) : m_position(position) {}

  size_t Position() const { return m_position; }

  CRecordCursor& operator++() {
    ++m_position;
    return *this;
  }
  CRecordCursor operator++(int) {
    CRecordCursor before = *this;
    ++m_position;
    return before;
  }
  bool operator==(const CRecordCursor& other) const { return m_position == other.m_position; }
  bool operator!=(const CRecordCursor& other) const { return m_position != other.m_position; }

 private:
  size_t m_position = 0;
};

}  // namespace qordata
