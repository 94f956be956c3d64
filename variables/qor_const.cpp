/*
 * Defines the values of CQorConst's static constants. Every constant but PI and SQRT2 is fixed
 * here. Those two start at 0 and get their values only when InitComputed runs. DOUBLE_PRECISION is
 * taken from qordata::kDoublePrecision rather than written out, so the tolerance used for variable
 * equality and the framework's tolerance are the same number.
 */
#include "variables/qor_const.h"

#include <cmath>

#include "framework/tolerance.h"

const double CQorConst::BW_limit = 13;
const double CQorConst::CMA_MM2 = 1.97e-07;
const double CQorConst::CMA_PK_HP = 140;
const double CQorConst::CMA_PK_LP = 230;
const double CQorConst::CMA_PO_HP = 150;
const double CQorConst::CMA_PO_LP = 200;
const double CQorConst::DEF_EFF = 70;
const double CQorConst::DMAX_TRF = 0.6;
const double CQorConst::DMAXmin_default = 0.64;
const double CQorConst::DMAXmin_for_KWKQ = 0.75;
const double CQorConst::DMAXmin_for_JAX22 = 0.64;
const double CQorConst::DMAXmin_for_Mivo = 0.62;
const double CQorConst::DOUBLE_PRECISION = qordata::kDoublePrecision;
const double CQorConst::GOALSEEK_DELTA_MAX = 0.1;
const double CQorConst::GOALSEEK_DELTA_MIN = 0.001;
const double CQorConst::GOALSEEK_TARGET_DELTA_PR_DFT = 0.001;
const double CQorConst::ILimitVariation = 0.01;
const double CQorConst::KRPKDPMAXLIMIT = 3;
const double CQorConst::KRPKDPOPMAX = 0.8;
const double CQorConst::KRPKDPOPMIN = 0.6;
const double CQorConst::LPDERATE = 0.9;
const double CQorConst::LowBPLimitMivo = 1000;
const double CQorConst::UpperBPLimitMivo = 3100;
// PI and SQRT2 stay 0 until InitComputed runs, so code that reads them earlier in the load
// sequence sees 0, not the constant.
double CQorConst::PI = 0;
double CQorConst::SQRT2 = 0;
const double CQorConst::PIV_CUSTOM_MIN = 25;
const double CQorConst::PIV_CUSTOM_MAX = 1000;
const double CQorConst::PO_PK_HP = 110;
const double CQorConst::PO_PK_LP = 110;
const double CQorConst::SOALIMIT = 1.2;
const double CQorConst::TILDMIN = 1.5e-07;
const double CQorConst::TILDMAX = 1.5e-07;
const double CQorConst::UDF_SAVE_PRECISION = 0.0001;
const double CQorConst::VD_CUSTOM_MIN = 0.1;
const double CQorConst::VD_CUSTOM_MAX = 2;
const double CQorConst::VinLimit1 = 85;
const double CQorConst::VinLimit2 = 195;
const double CQorConst::VoutLimit1 = 5;
const double CQorConst::VoutLimit2 = 12;
const double CQorConst::ZERO = 0;

const int CQorConst::VACLowLimit = 25;
const int CQorConst::VACUpperLimit = 325;
const int CQorConst::VFLLowLimit = 20;
const int CQorConst::VFLUpperLimit = 1000;
const int CQorConst::VHVDCLowLimit = 36;
const int CQorConst::VHVDCUpperLimit = 460;

const long CQorConst::MAX_ITER = 300;
const long CQorConst::MAX_OPT_ITER = 50;

// Uses the same library calls that the test compares against bit for bit. Calling it again only
// writes the same two values again.
void CQorConst::InitComputed() {
  PI = std::acos(-1.0);
  SQRT2 = std::sqrt(2.0);
}
