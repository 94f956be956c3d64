// The three forms a design is kept in, and how to tell which one a file is in.
// Read and Write go by the file's name; a binary design archive, which the module
// only reads from and writes to an archive the caller opens, is known by its bytes.
#pragma once

#include <cstddef>

#include "platform/export.h"

enum class EDesignForm { kUserData, kXml, kBinary };

// The form Read and Write give a file by its name: ".udx" (in any case) the XML
// design file, any other name the text user data file.
QORDATA_API EDesignForm DesignFormOfName(const char* path);

// How many of a file's first bytes DesignFormOf looks at.
constexpr std::size_t kDesignFormHead = 16;

// The form a design file is in, from its first bytes (`head`, `size` of them: the
// first kDesignFormHead, or the whole file when it is shorter) and its name: a
// binary design archive when the bytes begin with a record count and a record
// mark, or are the whole of an archive without records (count 0, unit flag 0 or
// 1); otherwise as DesignFormOfName says. The reader of that form decides whether
// the file is good.
QORDATA_API EDesignForm DesignFormOf(const char* path, const void* head, std::size_t size);
