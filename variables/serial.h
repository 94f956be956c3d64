// ISerial: the common base of the unit, definition, variable and holder classes.
// Each object carries the name of the XML element it is written as, and can be
// written to (and, where its class says so, read from) an XML archive and the
// framework's binary archive.
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"

class CArchive;
class CXmlArchive;

class QORDATA_API ISerial {
 public:
  // `elementName` is the element the object is written as; null counts as empty.
  explicit ISerial(const char* elementName) : m_strElementName(elementName) {}
  ISerial(const ISerial&) = default;
  ISerial& operator=(const ISerial&) = default;

  // Writes or reads the object through an XML archive, by the archive's mode.
  virtual void Serialize(CXmlArchive& ar) = 0;
  // Writes or reads the object through a binary archive, by the archive's mode.
  virtual void Serialize(CArchive& ar) = 0;
  virtual ~ISerial();

  const CString& GetElementName() const { return m_strElementName; }

 protected:
  CString m_strElementName;
};
