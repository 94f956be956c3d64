// Binary blocks built and read in memory, as the database tests need them.
#pragma once

#include <functional>
#include <vector>

#include "framework/block_cipher.h"
#include "platform/archive.h"
#include "platform/cstring.h"
#include "platform/file.h"

// What `write` stores into an archive, as bytes.
inline std::vector<unsigned char> ArchiveBytes(const std::function<void(CArchive&)>& write) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    write(ar);
  }
  return memory.Data();
}

// The block an object (a database) stores through Serialize.
template <class T>
std::vector<unsigned char> StoreBlock(T& object) {
  return ArchiveBytes([&object](CArchive& ar) { object.Serialize(ar); });
}

// Loads an object through Serialize from bytes as a file would give them.
template <class T>
void LoadBlock(T& object, const std::vector<unsigned char>& block) {
  CMemFile memory(block.data(), block.size());
  CArchive ar(&memory, CArchive::load);
  object.Serialize(ar);
}

// A block as a file of a kind that does not encipher holds it: the title, the
// version (major, minor, build, and 1 in its last word), then `records` as they stand.
inline std::vector<unsigned char> PlainBlock(const char* title, int major, int minor, int build,
                                             const std::vector<unsigned char>& records) {
  return ArchiveBytes([&](CArchive& ar) {
    ar << CString(title);
    ar << static_cast<int32_t>(major) << static_cast<int32_t>(minor) << static_cast<int32_t>(build)
       << static_cast<int32_t>(1);
    ar.Write(records.data(), static_cast<unsigned>(records.size()));
  });
}

// The same block enciphered with the key in force, as the other kinds hold it.
inline std::vector<unsigned char> EncipheredBlock(const char* title, int major, int minor, int build,
                                                  const std::vector<unsigned char>& records) {
  std::vector<unsigned char> block = PlainBlock(title, major, minor, build, records);
  qordata::ApplyBlockCipher(block.data(), block.size(), qordata::GetCipherKey());
  return block;
}
