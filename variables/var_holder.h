// CQorVarHolder: a named set of typed variables, one per variable ID, that the host
// writes into a design, stores in an XML or binary archive, or reads back from XML.
//
// The holder does not own its variables: nothing in it ever deletes one. The host
// keeps each variable alive while it is filed here. Entries may hold null (see
// GetVar); every writer passes over them.
#pragma once

#include <map>

#include "platform/export.h"
#include "variables/serial.h"

class CQorVar;
class CUserRecDB;

class QORDATA_API CQorVarHolder : public ISerial {
 public:
  // `name` is the holder's XML element; the holder starts empty.
  explicit CQorVarHolder(const char* name);
  // Copies share the variables.
  CQorVarHolder(const CQorVarHolder&) = default;
  CQorVarHolder& operator=(const CQorVarHolder&) = default;
  ~CQorVarHolder() override;

  // The variable filed under `id`; when there is no entry, a null entry is made
  // for the ID and null returned.
  CQorVar* GetVar(int id);
  // Files `var` under its own ID, replacing (not deleting) what was there. A null
  // or unbound variable has no ID and is not filed.
  void SetVar(CQorVar* var);
  // The number of entries, null ones included.
  int GetCount() const { return static_cast<int>(m_mapVars.size()); }

  // The holder's element with its variables inside: SerializeBegin, SerializeVars,
  // SerializeEnd. Archive failures (a missing element or value) reach the caller
  // as CQorException; variables loaded before the failure keep their new values.
  void Serialize(CXmlArchive& ar) override;
  // Storing: the binary form of every variable in ascending ID order, back to
  // back. Loading: nothing.
  void Serialize(CArchive& ar) override;
  // Writes every scalar variable's value into `db` under its ID, in ascending ID
  // order, in the units of its definition and through the frozen-flag rule (not
  // forced). Lists and unbound variables are not written; a null `db` does nothing.
  virtual void WriteToUDF(CUserRecDB* db);

  // Storing: opens the holder's element. Loading: enters it.
  void SerializeBegin(CXmlArchive& ar);
  // Storing: every variable's XML form in ascending ID order. Loading: every
  // child element named "VAR" (any case) gives its "VALUE" to the variable filed
  // under its "ID"; other children are passed over. Loading never files a
  // variable, but a "VAR" whose ID has no variable leaves a null entry.
  void SerializeVars(CXmlArchive& ar);
  // Storing: closes the holder's element. Loading: leaves it.
  void SerializeEnd(CXmlArchive& ar);

 protected:
  // Writes `var`'s value into `db` under `targetID` (-1: the variable's own ID):
  // Int and Enum as integers, Number as a double rounded to its places, Text as
  // the text; no SI conversion. The design's results are not examined. Does
  // nothing for a null `db` or `var`.
  void WriteVarToUDF(CUserRecDB* db, CQorVar* var, int targetID);

 private:
  std::map<int, CQorVar*> m_mapVars;
};
