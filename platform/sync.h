// The framework's critical section and its scoped lock, over std::mutex.
#pragma once

#include <mutex>

#include "platform/export.h"

class QORDATA_API CCriticalSection {
 public:
  void Lock() { m_mutex.lock(); }
  void Unlock() { m_mutex.unlock(); }

 private:
  std::mutex m_mutex;
};

// Holds the section from construction (when `lockNow`) until destruction.
class QORDATA_API CSingleLock {
 public:
  explicit CSingleLock(CCriticalSection* section, bool lockNow = false) : m_section(section) {
    if (lockNow) Lock();
  }
  ~CSingleLock() { Unlock(); }
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;
  void Lock() {
    if (m_section && !m_locked) {
      m_section->Lock();
      m_locked = true;
    }
  }
  void Unlock() {
    if (m_section && m_locked) {
      m_section->Unlock();
      m_locked = false;
    }
  }
  bool IsLocked() const { return m_locked; }

 private:
  CCriticalSection* m_section;
  bool m_locked = false;
};
