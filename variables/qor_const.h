// The fixed numbers of the design engine, shared by the host and the module.
// PI and SQRT2 are computed when the module loads, before any host call.
#pragma once

#include "platform/export.h"

class QORDATA_API CQorConst {
 public:
  CQorConst& operator=(const CQorConst&) = default;

  static const double BW_limit;
  static const double CMA_MM2;
  static const double CMA_PK_HP;
  static const double CMA_PK_LP;
  static const double CMA_PO_HP;
  static const double CMA_PO_LP;
  static const double DEF_EFF;
  static const double DMAX_TRF;
  static const double DMAXmin_default;
  static const double DMAXmin_for_KWKQ;
  static const double DMAXmin_for_JAX22;
  static const double DMAXmin_for_Mivo;
  // Tolerance of floating-point equality: values closer than this are equal.
  static const double DOUBLE_PRECISION;
  static const double GOALSEEK_DELTA_MAX;
  static const double GOALSEEK_DELTA_MIN;
  static const double GOALSEEK_TARGET_DELTA_PR_DFT;
  static const double ILimitVariation;
  static const double KRPKDPMAXLIMIT;
  static const double KRPKDPOPMAX;
  static const double KRPKDPOPMIN;
  static const double LPDERATE;
  static const double LowBPLimitMivo;
  static const double UpperBPLimitMivo;
  static double PI;     // acos(-1), set at module load
  static double SQRT2;  // sqrt(2), set at module load
  static const double PIV_CUSTOM_MIN;
  static const double PIV_CUSTOM_MAX;
  static const double PO_PK_HP;
  static const double PO_PK_LP;
  static const double SOALIMIT;
  static const double TILDMIN;
  static const double TILDMAX;
  static const double UDF_SAVE_PRECISION;
  static const double VD_CUSTOM_MIN;
  static const double VD_CUSTOM_MAX;
  static const double VinLimit1;
  static const double VinLimit2;
  static const double VoutLimit1;
  static const double VoutLimit2;
  static const double ZERO;

  static const int VACLowLimit;
  static const int VACUpperLimit;
  static const int VFLLowLimit;
  static const int VFLUpperLimit;
  static const int VHVDCLowLimit;
  static const int VHVDCUpperLimit;

  static const long MAX_ITER;
  static const long MAX_OPT_ITER;

  // Computes PI and SQRT2; the module's load sequence calls it first.
  static void InitComputed();
};
