// The block cipher of binary database files: three key-stream wheels of 23, 24
// and 25 bytes expanded from the module key, whose bytes are exclusive-ored into
// the data. Enciphering and deciphering are the same operation; the wheels stand
// where a byte's distance from the first byte of its block puts them.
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

// Applies the key stream of `key` to `length` bytes in place: the bytes that
// stand `streamOffset` bytes after the first byte of their block, so that a
// block can be processed in pieces as it arrives.
void ApplyBlockCipher(unsigned char* data, std::size_t length, const char* key, std::size_t streamOffset = 0);

}  // namespace qordata
