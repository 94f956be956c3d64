// The block cipher of binary database files: three key-stream wheels of 23, 24
// and 25 bytes expanded from the module key, whose bytes are exclusive-ored into
// the data. Enciphering and deciphering are the same operation; every call starts
// the wheels afresh, so a block is always processed from its first byte.
//
// The key is a setting: the environment variable QORDATA_CIPHER_KEY when set and
// not empty, else the build setting of the same name ("xenrowak" by default).
// Existing files need the key they were written with.
#pragma once

#include <cstddef>

#include "platform/cstring.h"

namespace qordata {

// The key in force (see above).
CString GetCipherKey();

// Applies the key stream of `key` to `length` bytes in place.
void ApplyBlockCipher(unsigned char* data, std::size_t length, const char* key);

}  // namespace qordata
