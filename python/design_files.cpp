#include "python/design_files.h"

#include <algorithm>
#include <cctype>

#include "cli/design_file.h"
#include "cli/input_file.h"
#include "design/user_rec_db.h"
#include "framework/locale_guard.h"
#include "python/errors.h"

void ReadDefaultDesign(CUserRecDB& design) {
  CQorCLocale numbers;
  WithToolErrors("(default template)", &design, [&] { LoadTemplate(design); });
}

std::string ReadDesignFile(CUserRecDB& design, const std::string& path) {
  CQorCLocale numbers;
  design.ClearLastError();
  const DesignForm form = WithToolErrors(path, &design, [&] { return LoadDesign(design, InputFile(path)); });
  std::string name = DesignExtension(form);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

void WriteDesignFile(CUserRecDB& design, const std::string& path) {
  CQorCLocale numbers;
  design.ClearLastError();
  WithToolErrors(path, &design, [&] { WriteDesign(design, FormOfName(path), path); });
}
