// The module's global databases, one instance of each for the whole process.
// Each accessor returns the instance as it is: null before the module is attached
// (QorDataExtAttach, module/module_app.h) and after it is detached. Callers never
// delete what they get. Declared here, at the bottom, so that every layer can reach
// the instances by name without including what creates them; the module object
// above every subsystem creates, owns and hands them out.
#pragma once

#include "platform/export.h"

class CCapacityDB;
class CQorCompDB;
class CCompEffDB;
class CTrfDB;
class CErrorDB;
class COPLTable;
class CUserRecDB;
class CDesignPictDB;
class CCompPictDB;

QORDATA_API CCapacityDB* GetCapacityDB();
QORDATA_API CQorCompDB* GetCompDB();
QORDATA_API CCompEffDB* GetEffDB();
QORDATA_API CTrfDB* GetTransDB();
QORDATA_API CErrorDB* GetErrorDB();
QORDATA_API COPLTable* GetOPLDB();
QORDATA_API CUserRecDB* GetUdfDB();
QORDATA_API CDesignPictDB* GetDesignPictDB();
QORDATA_API CCompPictDB* GetCompPictDB();

