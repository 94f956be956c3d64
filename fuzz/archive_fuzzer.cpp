// The serialization archive reading arbitrary bytes: the input's first bytes
// choose a sequence of reads, the rest is the data they read. Every read either
// gives a value from the bytes present or raises CArchiveException.
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

namespace {
void ReadOne(CArchive& ar, uint8_t op) {
  switch (op % 9) {
    case 0: { uint8_t v; ar >> v; break; }
    case 1: { uint16_t v; ar >> v; break; }
    case 2: { uint32_t v; ar >> v; break; }
    case 3: { int32_t v; ar >> v; break; }
    case 4: { int16_t v; ar >> v; break; }
    case 5: { double v; ar >> v; break; }
    case 6: {
      const uint64_t left = ar.BytesLeft();
      CString s;
      ar >> s;
      FuzzCheck(static_cast<uint64_t>(s.GetLength()) <= left, "a string longer than the data");
      break;
    }
    case 7: {
      CString line;
      if (ar.ReadString(line)) FuzzCheck(line.str().find('\n') == std::string::npos, "a line holds its line feed");
      break;
    }
    default: {
      char buffer[64];
      const uint64_t left = ar.BytesLeft();
      const unsigned got = ar.Read(buffer, op % sizeof buffer);
      FuzzCheck(got <= left && got <= op % sizeof buffer, "a raw read past the data");
      break;
    }
  }
}
}  // namespace

QORDATA_FUZZ_TARGET(archive) {
  if (size == 0) return;
  const size_t ops = data[0] % 32;
  if (size < 1 + ops) return;
  CMemFile memory(data + 1 + ops, size - 1 - ops);
  CArchive ar(&memory, CArchive::load);
  try {
    for (size_t i = 0; i < ops; ++i) ReadOne(ar, data[1 + i]);
  } catch (CArchiveException&) {
  }
  FuzzCheck(memory.GetPosition() <= memory.GetLength(), "the archive moved past the end of its data");
}
