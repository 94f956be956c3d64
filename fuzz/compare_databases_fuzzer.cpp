// CompareDatabases on two arbitrary files. The input's first byte chooses
// whether differing lines are unscrambled; the rest is the two files, cut at
// kFuzzSplit. A file compared with itself is equal whenever its first line reads.
#include <string>
#include <vector>

#include "framework/data_file.h"
#include "module/startup_load.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

QORDATA_FUZZ_TARGET(compare_databases) {
  if (size == 0) return;
  const int deciphered = data[0] & 1;
  const std::vector<std::string> files = SplitFuzzInput(data + 1, size - 1, 2);
  const std::string first = WriteFuzzFile("first.txt", files[0]);
  const std::string second = WriteFuzzFile("second.txt", files[1]);
  CompareDatabases(first.c_str(), second.c_str(), deciphered);

  CQorDataFile probe;
  probe.SetFileName(first.c_str());
  CString line;
  const bool readable = probe.OpenFileRead() && probe.ReadString(line);
  probe.CloseFile();
  FuzzCheck(CompareDatabases(first.c_str(), first.c_str(), deciphered) == (readable ? 1 : 0),
            "a file compared with itself is not equal");
}
