// The module's global databases, one instance of each for the whole process.
// Each accessor returns the instance as it is: null before the module is attached
// (QorDataExtAttach) and after it is detached. Callers never delete what they get.
#pragma once

class CCapacityDB;
class CQorCompDB;
class CCompEffDB;
class CTrfDB;
class CErrorDB;
class COPLTable;
class CUserRecDB;
class CDesignPictDB;
class CCompPictDB;

CCapacityDB* GetCapacityDB();
CQorCompDB* GetCompDB();
CCompEffDB* GetEffDB();
CTrfDB* GetTransDB();
CErrorDB* GetErrorDB();
COPLTable* GetOPLDB();
CUserRecDB* GetUdfDB();
CDesignPictDB* GetDesignPictDB();
CCompPictDB* GetCompPictDB();

// Creates the module's application object and with it the global instances,
// empty, in their fixed order; a second call does nothing. The library calls it
// when it is loaded; tests may call it explicitly.
void QorDataExtAttach();
// Deletes the application object and the instances (in the same order); the
// accessors return null afterwards.
void QorDataExtDetach();
