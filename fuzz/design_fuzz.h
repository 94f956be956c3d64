// The design file readers' shared exercise.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the input as `name` (its extension chooses the format) and reads it into
// a design; when that succeeds, the design is saved under another name of the
// same format, which must read back.
void FuzzDesignFile(const char* name, const uint8_t* data, size_t size);
