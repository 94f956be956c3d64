// A variable holder loaded from an arbitrary XML document: the holder's element
// under the root, and "VAR" elements giving their "VALUE" to the variables filed
// under their "ID". Whatever loaded must store and load again without failing.
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"
#include "variables/qor_var.h"
#include "variables/var_holder.h"
#include "xml/xml_archive.h"

namespace {
using IntVar = CQorVarBase<int, int, 0>;
using DoubleVar = CQorVarBase<double, double, 1>;
using TextVar = CQorVarBase<CString, const char*, 2>;
using DoubleList = CQorVarList<double>;

// Variables of every kind, filed in one holder.
struct Filed {
  explicit Filed(CQorVarHolder& holder) {
    cin.Register(30, &holder);
    vacmin.Register(1, &holder);
    awg.Register(101, &holder);
    core.Register(57, &holder);
    region.Register(157, &holder);
    vo.Register(6, &holder);
  }
  DoubleVar cin;
  DoubleVar vacmin;
  IntVar awg;
  TextVar core;
  IntVar region;
  DoubleList vo;
};

bool Load(CQorVarHolder& holder, const std::string& xml) {
  std::istringstream in(xml);
  CXmlArchive ar(in, "Design");
  try {
    ar.LoadXmlFile();
    holder.Serialize(ar);
  } catch (CQorException&) {
    return false;
  }
  return true;
}
}  // namespace

QORDATA_FUZZ_TARGET(var_holder_xml) {
  CQorVarHolder holder("Vars");
  Filed vars(holder);
  Load(holder, std::string(reinterpret_cast<const char*>(data), size));

  std::ostringstream out;
  {
    CXmlArchive ar(out, "Design");
    holder.Serialize(ar);
    FuzzCheck(ar.SaveXmlFile(), "the holder cannot be stored");
  }
  CQorVarHolder again("Vars");
  Filed copies(again);
  FuzzCheck(Load(again, out.str()), "a stored holder does not load again");
}
