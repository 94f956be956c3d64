// CObject: the serialisable object base of the framework. Its run-time class name
// is the class's name as the module spells it ("CQorCompRec"); versioned archive
// records hash it.
#pragma once

#include "platform/export.h"

class CArchive;

class QORDATA_API CObject {
 public:
  virtual ~CObject() = default;
  virtual const char* GetRuntimeClassName() const { return "CObject"; }
  virtual void Serialize(CArchive&) {}
};

// Declares the run-time class name of a CObject-derived class.
#define QOR_DECLARE_RUNTIME_CLASS(name) \
  const char* GetRuntimeClassName() const override { return #name; }
