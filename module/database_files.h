// Where the start-up load finds each database file and how it reads a binary
// one, shared with the folder check so that both read a folder alike.
#pragma once

#include "framework/abstract_db.h"
#include "platform/cstring.h"

// The path of the file of the named kind ("jax") in `folder`, which ends in '/'.
CString KindPath(const CString& folder, const char* kind);

// ReadBinary of an existing file; one that cannot be opened fails like a
// damaged one (last error 81) instead of raising.
int ReadBinaryFile(IQorAbstractDB& db, const CString& path);
