#include "variables/qor_var.h"

#include <cmath>
#include <memory>

#include "design/udf_record.h"
#include "design/user_rec_db.h"
#include "framework/column_codec.h"
#include "framework/formatting.h"
#include "framework/formatting_helpers.h"
#include "platform/archive.h"
#include "platform/string_format.h"
#include "variables/qor_const.h"
#include "variables/uom.h"
#include "variables/var_holder.h"
#include "xml/xml_archive.h"

namespace {

// The "Type" text of the XML form; null for a value outside EVarType.
const char* TypeText(EVarType type) {
  switch (type) {
    case eVarInt:
      return "Int";
    case eVarNumber:
      return "Number";
    case eVarText:
      return "Text";
    case eVarEnum:
      return "Enum";
  }
  // Reached by any value outside the four cases; Serialize then writes no "Type".
  return nullptr;
}

// A list variable of `def` holding the design's values of the enabled outputs, in
// output order.
template <typename T>
CQorVar* MakeList(const CUserRecDB& db, const CQorVarDef* def) {
  auto list = std::make_unique<CQorVarList<T>>(def);
  // Output `output` is read at ID first + output: with first 100, output 2 reads value 102.
  const int first = GetFirstOutputID(*def);
  for (int output = 0; output < CUserRecDB::NUM_OUTS; ++output) {
    // Disabled outputs are skipped rather than kept as gaps, so list index and output number
    // differ: with only outputs 0 and 2 enabled, index 1 holds output 2.
    if (!db.IsOutputEnabled(output)) continue;
    const double value = db.GetValue(first + output);
    if constexpr (std::is_same<T, int>::value) {
      list->GetArray().Add(qordata::TruncateToInt(value));
    } else {
      list->GetArray().Add(value);
    }
  }
  // The unique_ptr frees the list if an Add throws; release hands ownership to the caller.
  return list.release();
}

}  // namespace

CQorVar::CQorVar() : ISerial("QorVar") {}

// GetVarDef may give null for an unknown ID, and Init then leaves the variable unbound.
CQorVar::CQorVar(int id) : ISerial("Var") { Init(GetVarFactory().GetVarDef(id)); }

CQorVar::CQorVar(const CQorVarDef* def) : ISerial("Var") { Init(def); }

CQorVar::~CQorVar() = default;

void CQorVar::Init(const CQorVarDef* def) {
  m_pDef = def;
  m_bFrozen = false;
  m_pUom = def ? GetUomFactory().GetUom(def->m_pszUom) : nullptr;
  // m_pUomSI can be null, for example when there is no unit; GetUomID and GetUomDescr then fall
  // back to m_pUom.
  m_pUomSI = GetUomFactory().GetUomSI(m_pUom);
}

void CQorVar::Serialize(CXmlArchive& ar) {
  // Loading reads nothing at this level; the scalar override reads "VALUE" itself.
  if (ar.IsLoading() || !IsBound()) return;
  ar.AddValue("ID", GetID());
  ar.AddValue("Name", GetName().c_str());
  if (const char* type = TypeText(GetType())) ar.AddValue("Type", type);
}

void CQorVar::Serialize(CArchive&) {}

int CQorVar::Register(int id, CQorVarHolder* holder) {
  // Init runs before the holder is checked, so the variable is rebound even when `holder` is null
  // and 0 is returned.
  Init(GetVarFactory().GetVarDef(id));
  return IsBound() ? Register(holder) : 0;
}

int CQorVar::Register(CQorVarHolder* holder) {
  if (holder == nullptr || !IsBound()) return 0;
  holder->SetVar(this);
  return 1;
}

// These are the defaults for readers that a kind does not override.
int CQorVar::GetListSize() const { return 0; }
int CQorVar::GetValueInt(bool, int) const { return 0; }
double CQorVar::GetValueDouble(bool, int) const { return 0.0; }
CString CQorVar::GetValueString(bool, int) const { return CString(); }

int CQorVar::GetID() const { return m_pDef ? m_pDef->m_nID : 0; }
CString CQorVar::GetName() const { return m_pDef ? CString(m_pDef->m_pszName) : CString(); }
CString CQorVar::GetDescr() const { return m_pDef ? CString(m_pDef->m_pszDescr) : CString(); }
EVarType CQorVar::GetType() const { return m_pDef ? m_pDef->m_eType : static_cast<EVarType>(-1); }
int CQorVar::GetPlaces() const { return m_pDef ? m_pDef->m_nPlaces : 0; }
double CQorVar::GetDefault() const { return m_pDef ? m_pDef->m_dDefault : 0.0; }
double CQorVar::GetMin() const { return m_pDef ? m_pDef->m_dMin : 0.0; }
double CQorVar::GetMax() const { return m_pDef ? m_pDef->m_dMax : 0.0; }
bool CQorVar::IsList() const { return m_pDef != nullptr && m_pDef->m_bList; }

CString CQorVar::GetUomID(bool si) const {
  const CQorUom* uom = si && m_pUomSI ? m_pUomSI : m_pUom;
  return uom ? uom->GetID() : CString();
}

CString CQorVar::GetUomDescr(bool si) const {
  const CQorUom* uom = si && m_pUomSI ? m_pUomSI : m_pUom;
  return uom ? uom->GetDescr() : CString();
}

CQorVar* CQorVar::CreateVarFromUDF(const CUserRecDB* db, const CUDFRecord* record) {
  if (db == nullptr || record == nullptr) return nullptr;
  // The record's ID is narrowed to int before the lookup.
  const CQorVarDef* def = GetVarFactory().GetVarDef(static_cast<int>(record->GetID()));
  if (def == nullptr) return nullptr;
  // The list flag is tested first, so Text and Enum lists return null instead of becoming scalars.
  if (def->m_bList) {
    switch (def->m_eType) {
      case eVarInt:
        return MakeList<int>(*db, def);
      case eVarNumber:
        return MakeList<double>(*db, def);
      default:
        return nullptr;
    }
  }
  // Enum scalars fall to the default case and return null.
  switch (def->m_eType) {
    case eVarInt: {
      auto var = std::make_unique<CQorVarBase<int, int, 0>>(def);
      var->SetValue(qordata::TruncateToInt(record->GetValue()));
      return var.release();
    }
    case eVarNumber: {
      auto var = std::make_unique<CQorVarBase<double, double, 1>>(def);
      var->SetValue(record->GetValue());
      return var.release();
    }
    case eVarText: {
      auto var = std::make_unique<CQorVarBase<CString, const char*, 2>>(def);
      var->SetValue(record->GetStringValue());
      return var.release();
    }
    default:
      return nullptr;
  }
}

// The int is converted before it is formatted, so any fraction lost in the integer SI conversion
// is already gone.
CString CQorVar::FormatValue(int value, bool si) const { return qordata::FormatString("%d", Convert(value, si)); }

CString CQorVar::FormatValue(double value, bool si) const {
  // Builds the format in two steps: with 2 places the first step gives "%.2f", which prints
  // 3.14159 as 3.14 with the locale's separator. Negative places count as 0.
  const CString format = qordata::FormatString("%%.%df", GetPlaces() > 0 ? GetPlaces() : 0);
  CString text;
  text.Format(format, Convert(value, si));
  return text;
}

CString CQorVar::FormatValue(const CString& value, bool) const { return value; }

double CQorVar::ToDouble(int value, bool si) const { return Convert(value, si); }
double CQorVar::ToDouble(double value, bool si) const { return TrimDouble(Convert(value, si), GetPlaces()); }
double CQorVar::ToDouble(const CString&, bool) const { return 0.0; }

int CQorVar::ToInt(int value, bool si) const { return Convert(value, si); }
int CQorVar::ToInt(double value, bool si) const { return qordata::TruncateToInt(Convert(value, si)); }
int CQorVar::ToInt(const CString&, bool) const { return 0; }

int CQorVar::ToSIUnits(int value) const { return m_pUom ? m_pUom->ConvertToSI(value) : value; }
double CQorVar::ToSIUnits(double value) const { return m_pUom ? m_pUom->ConvertToSI(value) : value; }

bool CQorVar::EqualValues(int a, int b) const { return a == b; }
// The test is strict: two values exactly DOUBLE_PRECISION apart count as different.
bool CQorVar::EqualValues(double a, double b) const { return std::fabs(a - b) < CQorConst::DOUBLE_PRECISION; }
bool CQorVar::EqualValues(const CString& a, const CString& b) const { return a == b; }

void CQorVar::CopyTo(double source, int& target) const { target = qordata::TruncateToInt(source); }
void CQorVar::CopyTo(double source, double& target) const { target = source; }
// A text variable's value is stored (in a design or an archive), so it keeps its
// point whatever the locale in force, unlike the text FormatValue shows.
void CQorVar::CopyTo(double source, CString& target) const {
  // With 2 places, 2.5 is stored as "2.50"; with 0 or negative places, 3.0 is stored as "3".
  target = PrintNumber("%.*f", GetPlaces() > 0 ? GetPlaces() : 0, source);
}

// Scalars.

template <typename T, typename ARG, int TYPE>
void CQorVarBase<T, ARG, TYPE>::Serialize(CXmlArchive& ar) {
  if (ar.IsLoading()) {
    // Loading does not check the binding, so an unbound variable still reads its value.
    ar.LoadValue("VALUE", m_Value);
    return;
  }
  // An unbound variable writes nothing, not even the "VAR" element.
  if (!IsBound()) return;
  ar.AddElementBegin("VAR");
  // Must follow AddElementBegin so that "ID", "Name" and "Type" land inside "VAR".
  CQorVar::Serialize(ar);
  if constexpr (std::is_same<T, double>::value) {
    // "%f" writes six decimals whatever the definition's places.
    ar.AddValue("VALUE", m_Value, "%f");
  } else if constexpr (std::is_same<T, CString>::value) {
    ar.AddValue("VALUE", m_Value.c_str());
  } else {
    ar.AddValue("VALUE", m_Value);
  }
  ar.AddElementEnd();
}

template <typename T, typename ARG, int TYPE>
void CQorVarBase<T, ARG, TYPE>::Serialize(CArchive& ar) {
  if constexpr (std::is_same<T, int>::value) {
    // The cast fixes the binary form at 4 bytes whatever the size of int.
    ar << static_cast<int32_t>(m_Value);
  } else {
    ar << m_Value;
  }
}

template <typename T, typename ARG, int TYPE>
int CQorVarBase<T, ARG, TYPE>::Register(int id, CQorVarHolder* holder) {
  const int filed = CQorVar::Register(id, holder);
  // Runs after the base Register has called Init, so a text value takes the new definition's
  // places. The reset happens even when nothing was filed and 0 is returned.
  CopyTo(0.0, m_Value);
  return filed;
}

// Lists.

template <typename T>
CString CQorVarList<T>::GetFormattedValue(bool si, int index) const {
  // InRange rejects negative indexes as well as indexes past the end.
  return InRange(index) ? FormatValue(m_Values[index], si) : CString();
}

template <typename T>
int CQorVarList<T>::GetValueInt(bool si, int index) const {
  return InRange(index) ? ToInt(m_Values[index], si) : 0;
}

template <typename T>
double CQorVarList<T>::GetValueDouble(bool si, int index) const {
  return InRange(index) ? ToDouble(m_Values[index], si) : 0.0;
}

template <typename T>
CString CQorVarList<T>::GetValueString(bool si, int index) const {
  return InRange(index) ? ToString(m_Values[index], si) : CString();
}

// Explicit instantiations: the header's extern declarations make other translation units use these
// instead of instantiating their own.
template class CQorVarBase<int, int, 0>;
template class CQorVarBase<double, double, 1>;
template class CQorVarBase<CString, const char*, 2>;
template class CQorVarList<int>;
template class CQorVarList<double>;
