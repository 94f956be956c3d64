// The optimization-limit table built from two arbitrary files, limit definitions
// and power intervals, each tried as a binary block and then as text. The input's
// first byte chooses which of the two pieces are enciphered with the key in force
// (bit 0 the definitions, bit 1 the intervals), so that either form reaches the
// parsers; the rest is the two pieces cut at kFuzzSplit. The look-ups then ask
// the table about a spread of powers.
#include <string>
#include <vector>

#include "components/opl_table.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

namespace {
std::string Enciphered(std::string bytes, bool encipher) {
  if (encipher)
    qordata::ApplyBlockCipher(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size(), qordata::GetCipherKey());
  return bytes;
}
}  // namespace

QORDATA_FUZZ_TARGET(opl_table) {
  if (size == 0) return;
  FuzzScratchDir();
  const std::vector<std::string> pieces = SplitFuzzInput(data + 1, size - 1, 2);
  const std::string definitions = WriteFuzzFile("QorDb$.opl", Enciphered(pieces[0], data[0] & 1));
  const std::string intervals = WriteFuzzFile("QorDb$.pil", Enciphered(pieces[1], data[0] & 2));
  COPLTable table;
  table.LoadOptLimitsTable(definitions.c_str(), intervals.c_str());
  for (EFamilyType family : {eFamilyJaxKQ130, eFamilyMivofet2}) {
    for (EOptimType optim : {eOptimNone, eOptimCost, eOptimEfficiency}) {
      for (double power : {-1.0, 0.0, 5.0, 10.0, 75.0, 1e9}) {
        double lower = 0, upper = 0;
        table.GetPowerInterval(family, optim, power, lower, upper);
        table.GetOptLimitsByID(family, optim, 1000, power);
        table.GetOptLimitsByID(family, optim, 1028, power);
      }
    }
  }
  CMemFile listing;
  CArchive ar(&listing, CArchive::store);
  table.Write(ar);
}
