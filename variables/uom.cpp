/*
 * Builds the unit registry from a compiled-in table into a map that owns one CQorUom per ID. Each
 * unit converts values into its SI partner by its kind. The int overload goes through the double
 * formula and then truncates, saturating at the int range. Copying a registry deep-copies its
 * units. The process-wide registry is a function-local static, built on first use.
 */
#include "variables/uom.h"

#include <cmath>

#include "framework/formatting.h"
#include "framework/formatting_helpers.h"
#include "variables/uom_factory.h"

namespace {

struct UomRow {
  const char* id;
  const char* descr;
  EConvertableUom kind;
};

// The SI partners ("mTesla", "A/mm^2", "mm") are ordinary rows, so every
// convertible unit finds its partner here.
const UomRow kUomTable[] = {
    {"%", "%", eUomNotConvertable},
    {"A", "Amps", eUomNotConvertable},
    {"AWG", "AWG", eUomAWG},
    {"Cmils", "Cmils", eUomNotConvertable},
    {"Cmils/A", "Cmils/A", eUomCmilsPerAmp},
    {"Gauss", "Gauss", eUomGauss},
    {"Hz", "Hertz", eUomNotConvertable},
    {"mm", "mm", eUomNotConvertable},
    {"mm^2", "mm^2", eUomNotConvertable},
    {"cm^2", "cm^2", eUomNotConvertable},
    {"ms", "mSeconds", eUomNotConvertable},
    {"nH", "nHenries", eUomNotConvertable},
    {"uF", "uFarads", eUomNotConvertable},
    {"uH", "uHenries", eUomNotConvertable},
    {"V", "Volts", eUomNotConvertable},
    {"W", "Watts", eUomNotConvertable},
    {"nH/T^2", "nH/T^2", eUomNotConvertable},
    {"mTesla", "mTesla", eUomNotConvertable},
    {"A/mm^2", "A/mm^2", eUomNotConvertable},
};

}  // namespace

CQorUom::CQorUom(const char* id, const char* descr, EConvertableUom kind)
    : ISerial("UOM"), m_strID(id), m_strDescr(descr), m_eConvertable(kind) {}

const char* CQorUom::GetPairID() const {
  switch (m_eConvertable) {
    case eUomCmilsPerAmp:
      return "A/mm^2";
    case eUomGauss:
      return "mTesla";
    case eUomAWG:
      return "mm";
    default:
      return nullptr;
  }
}

// Cmils/A 400 gives 10000 / 2040 = 4.90 A/mm^2, Gauss 2500 gives 250 mTesla, and AWG 20 gives
// 8.3466 * e^-2.33 = 0.81 mm.
double CQorUom::ConvertToSI(const double& x) const {
  switch (m_eConvertable) {
    case eUomCmilsPerAmp:
      return 10000.0 / (x * 5.1);
    case eUomGauss:
      return x * 0.1;
    case eUomAWG:
      return 8.3466 * std::exp(-0.1165 * x);
    default:
      return x;
  }
}

int CQorUom::ConvertToSI(const int& x) const {
  // A unit without a partner returns `x` as it is, so even INT_MIN never passes through a double.
  if (GetPairID() == nullptr) return x;
  // Gauss 1009 gives 100.9, which becomes 100. 0 Cmils/A divides by zero into +infinity, which
  // saturates to INT_MAX.
  return qordata::TruncateToInt(ConvertToSI(static_cast<double>(x)));
}

void CQorUom::Serialize(CXmlArchive&) {}
void CQorUom::Serialize(CArchive&) {}

CQorUomFactory::CQorUomFactory() : ISerial("UomFactory") { LoadFromDef(); }

CQorUomFactory::CQorUomFactory(const CQorUomFactory& other) : ISerial(other) { CopyUnits(other); }

CQorUomFactory& CQorUomFactory::operator=(const CQorUomFactory& other) {
  // CopyUnits clears first, so self-assignment would empty the registry.
  if (this != &other) {
    ISerial::operator=(other);
    CopyUnits(other);
  }
  return *this;
}

CQorUomFactory::~CQorUomFactory() { Clear(); }

void CQorUomFactory::CopyUnits(const CQorUomFactory& other) {
  // Clearing first makes assignment replace the units rather than merge them. Each unit is copied
  // into its own object, so two registries share no CQorUom.
  Clear();
  for (const auto& entry : other.m_mapUom) m_mapUom.emplace(entry.first, std::make_unique<CQorUom>(*entry.second));
}

void CQorUomFactory::LoadFromDef() {
  for (const UomRow& row : kUomTable) {
    // The table's 19 IDs are distinct, so every row is added.
    if (m_mapUom.count(row.id) == 0) m_mapUom.emplace(row.id, std::make_unique<CQorUom>(row.id, row.descr, row.kind));
  }
}

CQorUom* CQorUomFactory::GetUom(const char* id) const {
  // A null ID is rejected before it would be turned into a std::string.
  if (id == nullptr) return nullptr;
  auto it = m_mapUom.find(id);
  return it == m_mapUom.end() ? nullptr : it->second.get();
}

CQorUom* CQorUomFactory::GetUomSI(const CQorUom* uom) const {
  // A unit without a partner gives a null ID, which GetUom turns into null.
  return uom == nullptr ? nullptr : GetUom(uom->GetPairID());
}

void CQorUomFactory::Clear() { m_mapUom.clear(); }

void CQorUomFactory::Serialize(CXmlArchive&) {}
void CQorUomFactory::Serialize(CArchive&) {}

CQorUomFactory& GetUomFactory() {
  static CQorUomFactory factory;
  return factory;
}

void qordata::InitUomFactory() { GetUomFactory(); }
