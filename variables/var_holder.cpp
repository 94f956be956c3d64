/*
 * Files variables by their IDs in a map of non-owned pointers. The holder stores them in ascending
 * ID order to XML, to a binary archive or into design records, and reads them back from XML by ID.
 * XML serialization is three steps that must stay paired: SerializeBegin opens or enters the
 * holder's element, SerializeVars handles the children, and SerializeEnd closes or leaves the
 * element.
 */
#include "variables/var_holder.h"

#include "design/user_rec_db.h"
#include "platform/archive.h"
#include "platform/string_format.h"
#include "variables/qor_var.h"
#include "xml/xml_archive.h"

CQorVarHolder::CQorVarHolder(const char* name) : ISerial(name) {}

CQorVarHolder::~CQorVarHolder() = default;

// operator[] inserts a null entry for an unknown ID. That is why lookups and loads of unknown IDs
// raise GetCount.
CQorVar* CQorVarHolder::GetVar(int id) { return m_mapVars[id]; }

void CQorVarHolder::SetVar(CQorVar* var) {
  if (var != nullptr && var->IsBound()) m_mapVars[var->GetID()] = var;
}

void CQorVarHolder::Serialize(CXmlArchive& ar) {
  SerializeBegin(ar);
  SerializeVars(ar);
  SerializeEnd(ar);
}

void CQorVarHolder::SerializeBegin(CXmlArchive& ar) {
  if (ar.IsLoading()) {
    ar.LoadElementBegin(m_strElementName);
  } else {
    ar.AddElementBegin(m_strElementName);
  }
}

void CQorVarHolder::SerializeVars(CXmlArchive& ar) {
  if (!ar.IsLoading()) {
    // Iterating std::map gives ascending IDs, whatever order the variables were filed in.
    for (const auto& entry : m_mapVars) {
      if (entry.second != nullptr) entry.second->Serialize(ar);
    }
    return;
  }
  CString name;
  // Each VAR must be bracketed by EnterElement and LeaveElement. Entering makes "ID" and "VALUE"
  // resolve inside the VAR, and leaving makes the VAR the current child again, so the walk resumes
  // at its next sibling.
  while (ar.GetNextElement(name)) {
    if (name.CompareNoCase("VAR") != 0) continue;
    ar.EnterElement();
    // A missing "ID" throws here, and a null entry skips the variable's Serialize, so that VAR's
    // "VALUE" is never read.
    if (CQorVar* var = GetVar(ar.LoadValueInt("ID"))) var->Serialize(ar);
    ar.LeaveElement();
  }
}

void CQorVarHolder::SerializeEnd(CXmlArchive& ar) {
  if (ar.IsLoading()) {
    ar.LoadElementEnd();
  } else {
    ar.AddElementEnd();
  }
}

void CQorVarHolder::Serialize(CArchive& ar) {
  // A loading binary archive is left untouched and its position stays where it was.
  if (!ar.IsStoring()) return;
  for (const auto& entry : m_mapVars) {
    if (entry.second != nullptr) entry.second->Serialize(ar);
  }
}

void CQorVarHolder::WriteToUDF(CUserRecDB* db) {
  for (const auto& entry : m_mapVars) {
    CQorVar* var = entry.second;
    if (var != nullptr && var->IsBound() && !var->IsList()) WriteVarToUDF(db, var, -1);
  }
}

void CQorVarHolder::WriteVarToUDF(CUserRecDB* db, CQorVar* var, int targetID) {
  if (db == nullptr || var == nullptr) return;
  // For example, WriteVarToUDF(db, var, -1) writes under var->GetID().
  const int id = targetID == -1 ? var->GetID() : targetID;
  switch (var->GetType()) {
    case eVarInt:
    case eVarEnum:
      db->SetValue(id, static_cast<double>(var->GetValueInt(false, 0)), 0);
      break;
    case eVarNumber:
      db->SetValue(id, var->GetValueDouble(false, 0), 0);
      break;
    case eVarText:
      db->SetStrValue(id, var->GetValueString(false, 0));
      break;
    default:
      break;
  }
}
