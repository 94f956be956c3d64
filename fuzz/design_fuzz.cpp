#include "fuzz/design_fuzz.h"

#include <cstdio>
#include <string>

#include "design/user_rec_db.h"
#include "fuzz/fuzz_support.h"

void FuzzDesignFile(const char* name, const uint8_t* data, size_t size) {
  FuzzLoadTemplate();
  const std::string path = WriteFuzzFile(name, data, size);
  CUserRecDB design;
  if (!design.Read(path.c_str())) return;
  const std::string saved = FuzzScratchDir() + "/saved-" + name;
  if (!design.Write(saved.c_str())) {
    int code = 0;
    const CString error = design.GetLastError(code);
    std::fprintf(stderr, "qordata fuzz: write failed with %d %s\n", code, error.c_str());
    FuzzCheck(false, "a design that was read cannot be written");
  }
  CUserRecDB back;
  FuzzCheck(back.Read(saved.c_str()) == 1, "a written design does not read back");
}
