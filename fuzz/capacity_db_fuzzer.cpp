// The capacitor list: one number per line. Whatever it holds, the look-ups
// answer with a value of the list, and its text form writes without failing.
#include <memory>

#include "components/capacity_db.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

QORDATA_FUZZ_TARGET(capacity_db) {
  CCapacityDB db;
  if (!db.ReadTextBytes(data, size)) return;
  const int count = db.GetRecCount();
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<IQorAbstractRecord> record(db.GetRecord(static_cast<unsigned>(i)));
    FuzzCheck(record != nullptr, "a value within the count is missing");
  }
  if (count > 0) {
    std::unique_ptr<IQorAbstractRecord> first(db.GetRecord(0));
    const double smallest = static_cast<CCapacityRecord&>(*first).m_dValue;
    for (double x : {-1e300, 0.0, 1.0, 47.0, 1e300}) {
      const double c = db.GetC(x), next = db.GetNextC(x), previous = db.GetPrevC(x);
      FuzzCheck(c == c && next == next && previous == previous, "a look-up gave no value of the list");
      FuzzCheck(c >= smallest && next >= smallest && previous >= smallest, "a look-up below the smallest value");
    }
  }
  CMemFile text;
  CArchive ar(&text, CArchive::store);
  FuzzCheck(db.Write(ar) == 1, "the list does not write");
}
