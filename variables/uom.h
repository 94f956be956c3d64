// Units of measure. CQorUom is one unit: its short symbol (its ID), a long name and
// how a value in it converts into its SI partner unit. CQorUomFactory is the unit
// registry, filled from the module's compiled-in table of 19 units; the single
// process-wide registry is GetUomFactory().
//
// Units are display information only: neither class writes or reads anything
// through an archive.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/export.h"
#include "variables/serial.h"

// How a value in a unit converts into the unit's SI partner.
enum EConvertableUom : int {
  eUomNotConvertable = 0,  // no partner; the value stays as it is
  eUomCmilsPerAmp = 1,     // circular mils per ampere into "A/mm^2": 10000 / (x * 5.1)
  eUomGauss = 2,           // gauss into "mTesla": x * 0.1
  eUomAWG = 3,             // wire gauge into bare diameter in "mm": 8.3466 * e^(-0.1165 * x)
};

class QORDATA_API CQorUom : public ISerial {
 public:
  // Element name "UOM". Null texts count as empty.
  CQorUom(const char* id, const char* descr, EConvertableUom kind);
  CQorUom(const CQorUom&) = default;
  CQorUom& operator=(const CQorUom&) = default;
  ~CQorUom() override = default;

  CString GetID() const { return m_strID; }
  CString GetDescr() const { return m_strDescr; }
  EConvertableUom GetConvertable() const { return m_eConvertable; }

  // The ID of the SI partner unit ("A/mm^2", "mTesla" or "mm"), or null when this
  // unit has none.
  const char* GetPairID() const;

  // `x` in this unit converted into the SI partner unit; unchanged when the unit
  // is not convertible. 0 Cmils/A gives positive infinity.
  double ConvertToSI(const double& x) const;
  // The same conversion computed in floating point and truncated toward zero
  // (saturating at the int range: 0 Cmils/A gives INT_MAX). Unchanged when the
  // unit is not convertible.
  int ConvertToSI(const int& x) const;

  // Units are never stored: both do nothing.
  void Serialize(CXmlArchive& ar) override;
  void Serialize(CArchive& ar) override;

 private:
  CString m_strID;
  CString m_strDescr;
  EConvertableUom m_eConvertable;
};

class QORDATA_API CQorUomFactory : public ISerial {
 public:
  // Element name "UomFactory"; filled from the compiled-in unit table.
  CQorUomFactory();
  // A copy owns copies of the other registry's units.
  CQorUomFactory(const CQorUomFactory& other);
  CQorUomFactory& operator=(const CQorUomFactory& other);
  ~CQorUomFactory() override;

  // The unit whose ID equals `id` byte for byte, or null (also for null or "").
  CQorUom* GetUom(const char* id) const;
  // The SI partner of `uom`, or null when `uom` is null or has no partner.
  CQorUom* GetUomSI(const CQorUom* uom) const;
  // Deletes every unit. Nothing refills the registry afterwards.
  void Clear();

  // The registry is never stored: both do nothing.
  void Serialize(CXmlArchive& ar) override;
  void Serialize(CArchive& ar) override;

 protected:
  // Adds the rows of the unit table in order; a row whose ID is present already is
  // skipped, so the first row with an ID wins.
  void LoadFromDef();

 private:
  void CopyUnits(const CQorUomFactory& other);

  std::map<std::string, std::unique_ptr<CQorUom>> m_mapUom;
};

// The process-wide unit registry. It is filled the first time it is asked for,
// which the module's load sequence does through InitUomFactory before any host
// call, and is destroyed when the module unloads.
QORDATA_API CQorUomFactory& GetUomFactory();
