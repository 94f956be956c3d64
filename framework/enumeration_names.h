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

// Long names; empty for a value the table does not hold.
CString GetTopologyString(ETopology topology);
CString GetRegionString(ECoreRegionType region);
CString GetFamilyString(EFamilyType family);
CString GetPackageString(EPackageType package);
CString GetOptimString(EOptimType optim);
CString GetInvtString(EInvtType invt);

// Short names ("R" for R(TO-263), "Eff.ILIM Red." ...); empty when unknown.
CString GetPackageShortString(EPackageType package);
CString GetOptimShortString(EOptimType optim);

// Every value of the enumeration, in table order.
int GetRegionList(CDWordArray& list);
int GetFamilyList(CDWordArray& list);
int GetOptimList(CDWordArray& list);

// A family from a text: a leading decimal number 14 to 19 (read as atoi reads it)
// is taken as is; otherwise the family whose long name equals the text exactly
// (case counts). -1 when neither.
EFamilyType GetFamilyFromString(const char* text);
// The package whose long name equals the text exactly (case counts); -1 when none.
EPackageType GetPackageFromString(const char* text);
// An optimization goal from a text: the older numbering 1, 2, 3, 4 (leading decimal
// number) gives 256, 512, 1280, 1536; otherwise the goal whose long name equals the
// text exactly. -1 when neither, so "0" gives -1 while "No Optimization" gives 0.
EOptimType GetOptimFromString(const char* text);

// The families of a topology, the packages and the optimization goals a family
// allows, in their fixed order; none for an unknown key.
int GetTopologyFamilies(ETopology topology, CDWordArray& list);
int GetFamilyPackages(EFamilyType family, CDWordArray& list);
int GetFamilyOptims(EFamilyType family, CDWordArray& list);

// The line frequency (Hz, 0 for direct current) and the input voltage range (V) of
// an input type. Returns false, outputs untouched, for an unknown type.
bool GetInvtLimits(EInvtType invt, int& frequency, int& vMin, int& vMax);
// The first input type whose limits are exactly these (a preset wins over the
// "User" type with the same numbers); otherwise User AC, or User DC when the
// frequency is 0.
EInvtType GetInvtByLimits(int frequency, int vMin, int vMax);

// 1 when the user may edit design variable varID directly for this topology and
// family, else 0. Only Flyback has such variables.
int IsQorVarEditable(ETopology topology, int varID, EFamilyType family);
