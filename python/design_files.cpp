#include "python/design_files.h"

#include <algorithm>
#include <cctype>

#include "cli/cli_error.h"
#include "cli/design_file.h"
#include "cli/input_file.h"
#include "design/user_rec_db.h"
#include "framework/locale_guard.h"
#include "python/errors.h"

namespace {
// Runs one of the tool's design steps; an input error leaves it as QorError
// naming the file, with the code the design holds (0 when it holds none).
template <class Step>
auto AsModuleError(CUserRecDB& design, const std::string& path, Step step) {
  try {
    return NamingFile(path, step);
  } catch (const InputError& e) {
    throw QorError(design.GetLastError(), path, ReasonAfterFile(e.what(), path));
  }
}
}  // namespace

void ReadDefaultDesign(CUserRecDB& design) {
  CQorCLocale numbers;
  AsModuleError(design, "(default template)", [&] { LoadTemplate(design); });
}

std::string ReadDesignFile(CUserRecDB& design, const std::string& path) {
  CQorCLocale numbers;
  design.ClearLastError();
  const DesignForm form = AsModuleError(design, path, [&] { return LoadDesign(design, InputFile(path)); });
  std::string name = DesignExtension(form);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

void WriteDesignFile(CUserRecDB& design, const std::string& path) {
  CQorCLocale numbers;
  design.ClearLastError();
  AsModuleError(design, path, [&] { WriteDesign(design, FormOfName(path), path); });
}
