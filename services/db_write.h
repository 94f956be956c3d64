// A database written in one of its forms through its own writers, as both
// front ends write one: the text form through Write, the binary block through
// Serialize.
#pragma once

#include <string>

#include "framework/abstract_db.h"

// `path` is where the library writes (a path it can open); failures are
// InputError naming the output `name`, with the database's own text.
void WriteDatabaseText(IQorAbstractDB& db, const std::string& path, const std::string& name);
// The binary block, written whole or not at all.
void WriteDatabaseBinary(IQorAbstractDB& db, const std::string& path, const std::string& name);
