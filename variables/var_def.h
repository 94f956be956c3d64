// Variable definitions. CQorVarDef is the static description of one variable that
// the host handles as a typed variable: ID, name, value type, display decimals,
// limits, default, unit and description. CQorVarFactory is the registry of the
// module's 127 compiled-in definitions, indexed by ID and by name; the single
// process-wide registry is GetVarFactory().
//
// IDs below 10000 are those of the template design's variables. A list definition
// stands for six per-output variables (its ID and the five after it, outputs 1 to 6)
// and its name ends in "x".
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/arrays.h"
#include "platform/export.h"
#include "variables/serial.h"

// The value type of a variable. An Enum is held as an integer.
enum EVarType : int { eVarInt = 0, eVarNumber = 1, eVarText = 2, eVarEnum = 3 };

// One definition: a plain record.
struct QORDATA_API CQorVarDef {
  bool m_bList;          // one value per output
  int m_nID;             // unique; no ID is 0
  const char* m_pszName; // unique, case-sensitive
  EVarType m_eType;
  int m_nPlaces;         // decimals of a formatted floating-point value
  double m_dMin;
  double m_dMax;
  double m_dDefault;
  const char* m_pszUom;  // a unit ID of the unit registry, "" when dimensionless
  const char* m_pszDescr;
};

// The ID of the design variable that holds output 1 of the list definition `def`
// (the definition's own ID for a scalar). Two lists were numbered one below their
// design variables: OUT_TYPEx (187, whose design variable is the bias output type)
// reads outputs 1 to 6 from 188 to 193, and VDTYPEx (205, whose design variable is
// the source of output 6) reads them from 206 to 211. Every other list starts at
// its own ID.
QORDATA_API int GetFirstOutputID(const CQorVarDef& def);

class QORDATA_API CQorVarFactory : public ISerial {
 public:
  // Element name "VarFactory"; filled from the compiled-in definition table.
  CQorVarFactory();
  // A copy owns copies of the other registry's definitions.
  CQorVarFactory(const CQorVarFactory& other);
  CQorVarFactory& operator=(const CQorVarFactory& other);
  ~CQorVarFactory() override;

  // The definition with that ID, or null.
  const CQorVarDef* GetVarDef(int id) const;
  // The definition named exactly `name` (no trimming, case matters), or null (also
  // for null).
  const CQorVarDef* GetVarDef(const char* name) const;
  // The ID of the definition named exactly `name`, or 0.
  int ResolveName(const char* name) const;

  // The IDs of the registry in ascending order.
  void GetVarIDs(CDWordArray& ids) const;
  // The names of the registry in ascending byte order (capitals, then "_", then
  // lower case).
  void GetVarNames(CStringArray& names) const;
  // The 127 IDs / names of the compiled-in table in table order, whatever any
  // registry holds.
  static void GetDefIDs(CDWordArray& ids);
  static void GetDefNames(CStringArray& names);

  // Deletes every definition. Nothing refills the registry afterwards.
  void Clear();

  // The registry is never stored: both do nothing.
  void Serialize(CXmlArchive& ar) override;
  void Serialize(CArchive& ar) override;

 protected:
  // Adds a copy of every table row in order; a row whose ID or name is present
  // already takes that entry over.
  void LoadFromDef();

 private:
  void Add(const CQorVarDef& def);

  std::map<int, std::unique_ptr<CQorVarDef>> m_mapByID;
  std::map<std::string, CQorVarDef*> m_mapByName;
};

// The process-wide definition registry. It is filled the first time it is asked
// for (after the unit registry), which the module's load sequence does through
// InitVarFactory before any host call, and is destroyed when the module unloads.
QORDATA_API CQorVarFactory& GetVarFactory();
