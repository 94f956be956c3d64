// What the fuzz targets share: a private scratch folder for the files a reader
// insists on opening, splitting one input into several, a check that stops the
// run on a broken promise, and the exercise of a record database over its text
// and binary forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "components/db_kinds.h"
#include "framework/abstract_db.h"
#include "framework/block_cipher.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

// A folder of this process's own, created on first use (under /dev/shm when it
// can be written, else $TMPDIR or /tmp) and removed when the process exits. The
// first call also points the application folder (QORDATA_APP_DIR) and the
// registry (QORDATA_REGISTRY) into it, so no target touches the user's files.
const std::string& FuzzScratchDir();

// Loads the default template design once (the design readers copy it first).
void FuzzLoadTemplate();

// Writes the bytes to `name` in the scratch folder, replacing it; its full path.
std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size);
std::string WriteFuzzFile(const char* name, const std::string& bytes);

// The input cut at each occurrence of kFuzzSplit, into at most `parts` pieces
// (the last piece keeps any further separators); missing pieces are empty.
extern const char kFuzzSplit[];
std::vector<std::string> SplitFuzzInput(const uint8_t* data, size_t size, size_t parts);

// Ends the run with `what` on standard error when `condition` is false: a
// finding as much as a crash.
void FuzzCheck(bool condition, const char* what);

// The archive store of a database (or any object with Serialize), as bytes.
template <class T>
std::vector<unsigned char> StoreToMemory(T& object) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    object.Serialize(ar);
    ar.Flush();
  }
  return memory.Detach();
}

template <class T>
void LoadFromMemory(T& object, const std::vector<unsigned char>& bytes) {
  CMemFile memory(bytes.data(), bytes.size());
  CArchive ar(&memory, CArchive::load);
  object.Serialize(ar);
}

// Everything a host does with a loaded database of a kind that reads its
// records: every record line made, the text form written to an archive, and the
// binary block stored and loaded again, which must give back as many records.
void ExerciseDatabase(const SDbKind& kind, IQorAbstractDB& db);

// The text form of the named database kind: the input as a file's bytes, read
// once enciphered (the kind's own form) and once in the clear, each result
// exercised.
void FuzzTextDatabase(const char* kindName, const uint8_t* data, size_t size);

// The binary block of the named database kind. The input is the block as the
// records see it: it is enciphered with the key in force first when the kind
// enciphers its blocks, so that loading deciphers it back to the input.
void FuzzBinaryDatabase(const char* kindName, const uint8_t* data, size_t size);
