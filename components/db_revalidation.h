// A binary load takes its records without validation, so a block may hold what
// the database would refuse from any other source (two devices of one name, two
// efficiency points of one key). Offering each record again, with validation,
// to an empty database of the kind finds them.
#pragma once

#include <functional>
#include <memory>

#include "components/db_kinds.h"

// Called for each record the fresh database refused, with its 1-based position
// in `loaded` and the refusing database, whose last error says why.
using RevalidationRefusal =
    std::function<void(int position, const IQorAbstractRecord& record, IQorAbstractDB& refusing)>;

// Adds a copy of every record of `loaded` (a database of `kind`), in its own
// order, to a new empty database of the kind with validation; returns that
// database, holding what it took.
std::unique_ptr<IQorAbstractDB> RevalidateRecords(const SDbKind& kind, IQorAbstractDB& loaded,
                                                  const RevalidationRefusal& refused);
