// The binary design format: every field of every record, so a design read from it
// stands on its own without the default template.
#include <cmath>
#include <memory>

#include "design/design_vars.h"
#include "design/user_rec_db.h"
#include "framework/formatting.h"
#include "framework/formatting_helpers.h"
#include "platform/archive.h"

namespace {
int CachedSelection(const CUserRecDB& design, int id) { return qordata::TruncateToInt(design.GetValue(id)); }
}  // namespace

void CUserRecDB::BinarySerialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<int32_t>(m_records.size());
    for (const auto& entry : m_records) entry.second->BinarySerialize(ar);
    ar << static_cast<int32_t>(m_bSIUnits);
    return;
  }

  int32_t count = 0;
  ar >> count;
  const bool replace = count != GetRecCount();
  if (replace) Clear();
  CUDFRecord scratch;
  for (int32_t n = 0; n < count; ++n) {
    // A block without a mark reads nothing, so every block after it would meet the
    // same bytes again: the count is not trusted beyond the first such block, and
    // the block itself (nothing read) changes nothing.
    const uint64_t before = ar.BytesLeft();
    scratch.BinarySerialize(ar);
    if (ar.BytesLeft() == before) break;
    if (replace) {
      // The scratch record is taken, not copied; every field of it is read again for
      // the next block, except the SI format, which a record numbered 0 keeps.
      auto copy = std::make_unique<CUDFRecord>(std::move(scratch));
      scratch.m_strFormatSI = copy->m_strFormatSI;
      if (AddRecord(copy.get(), 1)) copy.release();
    } else if (CUDFRecord* existing = Find(static_cast<int>(scratch.m_nID))) {
      // Through UpdateRecord so that both indexes follow a changed name; a name
      // that another record holds is refused like a refused add.
      UpdateRecord(existing, &scratch, 1);
    }
  }
  int32_t si = 0;
  ar >> si;
  m_bSIUnits = si;

  m_eOptType = static_cast<EOptimType>(CachedSelection(*this, DesignVar::OPTM));
  m_ePackage = static_cast<EPackageType>(CachedSelection(*this, DesignVar::JAXPackage));
  m_nJAXID = CachedSelection(*this, DesignVar::JAXID);
  m_nTransID = CachedSelection(*this, DesignVar::TRANSID);
  m_eCoreRegion = static_cast<ECoreRegionType>(CachedSelection(*this, DesignVar::REGFLAG));
  m_eFamily = static_cast<EFamilyType>(CachedSelection(*this, DesignVar::JAXFAMILY));
}
