// Display names of the design enumerations, the lists offered to the user, which
// families, packages and optimization goals go together, the limits of each input
// type, and the design variables the user may edit directly.
//
// Names come from the module's string table at each call. Lists are returned in a
// CDWordArray that is emptied first; list functions return the number of entries.
// Text arguments may be null (treated as matching nothing).
#pragma once

#include "framework/enumerations.h"
#include "platform/arrays.h"
#include "platform/cstring.h"
#include "platform/export.h"

// Long names; empty for a value the table does not hold.
QORDATA_API CString GetTopologyString(ETopology topology);
QORDATA_API CString GetRegionString(ECoreRegionType region);
QORDATA_API CString GetFamilyString(EFamilyType family);
QORDATA_API CString GetPackageString(EPackageType package);
QORDATA_API CString GetOptimString(EOptimType optim);
QORDATA_API CString GetInvtString(EInvtType invt);

// Short names ("R" for R(TO-263), "Eff.ILIM Red." ...); empty when unknown.
QORDATA_API CString GetPackageShortString(EPackageType package);
QORDATA_API CString GetOptimShortString(EOptimType optim);

// Every value of the enumeration, in table order.
QORDATA_API int GetRegionList(CDWordArray& list);
QORDATA_API int GetFamilyList(CDWordArray& list);
QORDATA_API int GetOptimList(CDWordArray& list);

// A family from a text: a leading decimal number 14 to 19 (read as atoi reads it)
// is taken as is; otherwise the family whose long name equals the text exactly
// (case counts). -1 when neither.
QORDATA_API EFamilyType GetFamilyFromString(const char* text);
// The package whose long name equals the text exactly (case counts); -1 when none.
QORDATA_API EPackageType GetPackageFromString(const char* text);
// An optimization goal from a text: the older numbering 1, 2, 3, 4 (leading decimal
// number) gives 256, 512, 1280, 1536; otherwise the goal whose long name equals the
// text exactly. -1 when neither, so "0" gives -1 while "No Optimization" gives 0.
QORDATA_API EOptimType GetOptimFromString(const char* text);

// The families of a topology, the packages and the optimization goals a family
// allows, in their fixed order; none for an unknown key.
QORDATA_API int GetTopologyFamilies(ETopology topology, CDWordArray& list);
QORDATA_API int GetFamilyPackages(EFamilyType family, CDWordArray& list);
QORDATA_API int GetFamilyOptims(EFamilyType family, CDWordArray& list);

// The line frequency (Hz, 0 for direct current) and the input voltage range (V) of
// an input type. Returns false, outputs untouched, for an unknown type.
QORDATA_API bool GetInvtLimits(EInvtType invt, int& frequency, int& vMin, int& vMax);
// The first input type whose limits are exactly these (a preset wins over the
// "User" type with the same numbers); otherwise User AC, or User DC when the
// frequency is 0.
QORDATA_API EInvtType GetInvtByLimits(int frequency, int vMin, int vMax);

// 1 when the user may edit design variable varID directly for this topology and
// family, else 0. Only Flyback has such variables.
QORDATA_API int IsQorVarEditable(ETopology topology, int varID, EFamilyType family);
