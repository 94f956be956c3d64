/*
 * Keeps the registry of variable definitions: a map by ID owns a copy of each definition, and a
 * map by name points into those same copies. Add keeps the two maps consistent when an ID or a
 * name repeats. GetFirstOutputID gives the design ID of a list's output 1. The process-wide
 * registry is a function-local static built after the unit registry.
 */
#include "variables/var_def.h"

#include "variables/uom.h"
#include "variables/var_def_table.h"
#include "variables/var_factory.h"

int GetFirstOutputID(const CQorVarDef& def) {
  // In the template design 187 is BIAS_TYPE and 205 is SRC6; the per-output
  // variables OUT_TYPE1 and VDTYPE1 follow them.
  const bool shifted = def.m_bList && (def.m_nID == 187 || def.m_nID == 205);
  // OUT_TYPEx (187) gives 188 and VDTYPEx (205) gives 206; every other definition, and any scalar,
  // gives its own ID.
  return shifted ? def.m_nID + 1 : def.m_nID;
}

CQorVarFactory::CQorVarFactory() : ISerial("VarFactory") { LoadFromDef(); }

CQorVarFactory::CQorVarFactory(const CQorVarFactory& other) : ISerial(other) {
  for (const auto& entry : other.m_mapByID) Add(*entry.second);
}

CQorVarFactory& CQorVarFactory::operator=(const CQorVarFactory& other) {
  if (this != &other) {
    ISerial::operator=(other);
    Clear();
    for (const auto& entry : other.m_mapByID) Add(*entry.second);
  }
  return *this;
}

CQorVarFactory::~CQorVarFactory() { Clear(); }

void CQorVarFactory::LoadFromDef() {
  for (int i = 0; i < kVarDefCount; ++i) Add(kVarDefTable[i]);
}

void CQorVarFactory::Add(const CQorVarDef& def) {
  auto copy = std::make_unique<CQorVarDef>(def);
  // operator[] makes an empty slot when the ID is new.
  std::unique_ptr<CQorVarDef>& slot = m_mapByID[copy->m_nID];
  // A definition taken over by ID must not stay reachable by its name.
  if (slot) {
    auto named = m_mapByName.find(slot->m_pszName);
    // The old name is dropped only while it still points at the definition being replaced;
    // otherwise another definition owns that name.
    if (named != m_mapByName.end() && named->second == slot.get()) m_mapByName.erase(named);
  }
  // If the name belonged to a definition with a different ID, that one stays reachable by ID but
  // no longer by name.
  m_mapByName[copy->m_pszName] = copy.get();
  // The replaced definition is destroyed here, after its name entry is gone, so no name points at
  // freed memory.
  slot = std::move(copy);
}

const CQorVarDef* CQorVarFactory::GetVarDef(int id) const {
  auto it = m_mapByID.find(id);
  return it == m_mapByID.end() ? nullptr : it->second.get();
}

const CQorVarDef* CQorVarFactory::GetVarDef(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = m_mapByName.find(name);
  return it == m_mapByName.end() ? nullptr : it->second;
}

int CQorVarFactory::ResolveName(const char* name) const {
  const CQorVarDef* def = GetVarDef(name);
  // 0 means not found, since no definition has ID 0.
  return def ? def->m_nID : 0;
}

void CQorVarFactory::GetVarIDs(CDWordArray& ids) const {
  ids.RemoveAll();
  for (const auto& entry : m_mapByID) ids.Add(static_cast<uint32_t>(entry.first));
}

void CQorVarFactory::GetVarNames(CStringArray& names) const {
  names.RemoveAll();
  for (const auto& entry : m_mapByName) names.Add(entry.first.c_str());
}

void CQorVarFactory::GetDefIDs(CDWordArray& ids) {
  ids.RemoveAll();
  // This reads the compiled-in table, so Clear and later changes to any registry do not affect it.
  for (int i = 0; i < kVarDefCount; ++i) ids.Add(static_cast<uint32_t>(kVarDefTable[i].m_nID));
}

void CQorVarFactory::GetDefNames(CStringArray& names) {
  names.RemoveAll();
  for (int i = 0; i < kVarDefCount; ++i) names.Add(kVarDefTable[i].m_pszName);
}

void CQorVarFactory::Clear() {
  // The name map holds only pointers into definitions owned by the ID map.
  m_mapByName.clear();
  m_mapByID.clear();
}

void CQorVarFactory::Serialize(CXmlArchive&) {}
void CQorVarFactory::Serialize(CArchive&) {}

CQorVarFactory& GetVarFactory() {
  // Finishing the unit registry's static first makes C++ destroy it after this one.
  GetUomFactory();  // variables bind to units, so the unit registry always comes first
  static CQorVarFactory factory;
  return factory;
}

void qordata::InitVarFactory() { GetVarFactory(); }
