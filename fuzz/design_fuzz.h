// The design file readers' shared exercise.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the input into a design in the form that `name` has (as Read would choose
// it, but from memory); when that succeeds, the design is written in the same form
// into memory, which must read back.
void FuzzDesignFile(const char* name, const uint8_t* data, size_t size);
