// The six classifications of a power supply that the design and the component
// databases share, with their fixed numeric values. Every enumeration is stored
// and passed as a signed 32-bit integer.
#pragma once

enum ETopology : int { eFlyback = 0, eForward = 1 };

enum ECoreRegionType : int { eRegionAsia = 0, eRegionEurope = 1, eRegionAmericas = 2 };

enum EFamilyType : int {
  eFamilyJaxKQ130 = 14,
  eFamilyJaxKQ65 = 15,
  eFamilyJaxKW130 = 16,
  eFamilyJaxKW65 = 17,
  eFamilyJax22X = 18,
  eFamilyMivofet2 = 19,
  eFamilyDCDC = 20,
};

// A bit set: single packages are bits, combined packages their union.
enum EPackageType : int {
  ePackageP = 1,
  ePackageG = 2,
  ePackageY = 4,
  ePackageF = 8,
  ePackageR = 16,
  ePackagePG = 3,
  ePackageYF = 12,
};

enum EOptimType : int {
  eOptimNone = 0,
  eOptimCost = 256,
  eOptimEfficiency = 512,
  eOptimCostIlimReduction = 1280,
  eOptimEffIlimReduction = 1536,
};

enum EInvtType : int {
  eInvtUniversal = 0,
  eInvtSingle100 = 1,
  eInvtSingle115 = 2,
  eInvtSingle230 = 3,
  eInvtDcLow = 10,
  eInvtDcHigh = 11,
  eInvtUserAc = 20,
  eInvtUserDc = 21,
};
