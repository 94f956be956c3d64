/*
 * Keeps one copy of a design record per ID. The copy is made from the design's record the first
 * time that ID is stored, so later stores and Written all see and build on that copy, while the
 * design is left untouched.
 */
#include "design/written_values.h"

#include "design/user_rec_db.h"

CUDFRecord* CWrittenValues::Copy(int id) {
  auto found = m_copies.find(static_cast<uint32_t>(id));
  if (found != m_copies.end()) return &found->second;
  const CUDFRecord* original = m_design.Find(id);
  if (original == nullptr) return nullptr;
  // std::map nodes never move, so the returned pointer stays valid after later copies are added.
  return &m_copies.emplace(static_cast<uint32_t>(id), *original).first->second;
}

int CWrittenValues::SetValue(int id, double v, int force) {
  CUDFRecord* copy = Copy(id);
  return copy ? copy->SetValue(v, force) : 0;
}

int CWrittenValues::SetStrValue(int id, const char* text) {
  CUDFRecord* copy = Copy(id);
  if (text == nullptr || copy == nullptr || copy->m_strValueText == text) return 0;
  copy->m_strValueText = text;
  return 1;
}

CUDFRecord& CWrittenValues::Written(CUDFRecord& record) {
  auto found = m_copies.find(record.m_nID);
  return found != m_copies.end() ? found->second : record;
}
