/*
 * Builds a new database of the kind by offering a copy of each loaded record with validation, and
 * reports every copy it refuses.
 */
#include "components/db_revalidation.h"

std::unique_ptr<IQorAbstractDB> RevalidateRecords(const SDbKind& kind, IQorAbstractDB& loaded,
                                                  const RevalidationRefusal& refused) {
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  int position = 0;
  kind.forEach(loaded, [&](const IQorAbstractRecord& record) {
    ++position;
    if (!kind.addCopy(*db, record)) refused(position, record, *db);
  });
  return db;
}
