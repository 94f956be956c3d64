/*
 * Reads a design from memory in the form its name picks, writes it in that form and reads the
 * result again; refused input ends quietly, while a failed write prints the design's error code
 * and text before stopping the run.
 */
#include "fuzz/design_fuzz.h"

#include <cstdio>

#include "design/user_rec_db.h"
#include "fuzz/fuzz_support.h"
#include "platform/file.h"

void FuzzDesignFile(const char* name, const uint8_t* data, size_t size) {
  FuzzLoadTemplate();
  const EDesignForm form = DesignFormOfName(name);
  CMemFile input(data, size);
  CUserRecDB design;
  if (!design.ReadForm(input, form)) return;
  CMemFile saved;
  if (!design.WriteForm(saved, form)) {
    int code = 0;
    const CString error = design.GetLastError(code);
    std::fprintf(stderr, "qordata fuzz: write failed with %d %s\n", code, error.c_str());
    FuzzCheck(false, "a design that was read cannot be written");
  }
  saved.SeekToBegin();
  CUserRecDB back;
  FuzzCheck(back.ReadForm(saved, form) == 1, "a written design does not read back");
}
