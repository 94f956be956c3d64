// A class's own implementation, held apart from it. A database keeps how it
// stores its records (store, indexes, memory) behind one of these, so that the
// headers a host compiles against name none of it and a change of storage never
// changes the class's layout. A copy of the holder holds a copy of what it
// holds, as the databases copy their records; it is never empty.
//
// The implementation's type need only be declared where the holder is: every
// member that makes, copies or destroys it is instantiated where the owning
// class defines its own constructors and destructor, beside the type.
#pragma once

#include <memory>

namespace qordata {

template <typename Impl>
class CImplPtr {
 public:
  CImplPtr() : m_impl(std::make_unique<Impl>()) {}
  CImplPtr(const CImplPtr& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}
  // The copy is made whole before anything is let go: a failed copy leaves the
  // holder as it was.
  CImplPtr& operator=(const CImplPtr& other) {
    if (this != &other) m_impl = std::make_unique<Impl>(*other.m_impl);
    return *this;
  }
  ~CImplPtr() = default;

  Impl* operator->() const { return m_impl.get(); }
  Impl& operator*() const { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace qordata
