// The binary design format loaded into a design that holds three variables of
// the default template (a block of three records updates them, any other count
// replaces them); whatever loaded stores and loads again to as many variables.
#include <memory>
#include <vector>

#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

namespace {
struct DesignArchive {
  CUserRecDB& design;
  void Serialize(CArchive& ar) { design.BinarySerialize(ar); }
};
}  // namespace

QORDATA_FUZZ_TARGET(binary_design) {
  FuzzLoadTemplate();
  CUserRecDB design;
  for (int id : {1, 31, 158}) {
    auto record = std::make_unique<CUDFRecord>(*GetUdfDB()->Find(id));
    FuzzCheck(design.AddRecord(record.get(), 1) == 1, "a template variable cannot be added");
    record.release();
  }
  DesignArchive loading{design};
  try {
    LoadFromMemory(loading, std::vector<unsigned char>(data, data + size));
  } catch (CArchiveException&) {
  }
  const std::vector<unsigned char> stored = StoreToMemory(loading);
  CUserRecDB back;
  DesignArchive reloading{back};
  LoadFromMemory(reloading, stored);
  FuzzCheck(back.GetRecCount() == design.GetRecCount(), "the binary design does not give back every variable");
}
