/*
 * Reads and writes a design through the service calls, each under a CQorCLocale guard, with
 * library and service failures leaving as QorError naming the file. Each read or write of a file
 * first clears the design's last error, so the code a failure carries is one this call set.
 */
#include "python/design_files.h"

#include <algorithm>
#include <cctype>

#include "design/user_rec_db.h"
#include "framework/locale_guard.h"
#include "python/errors.h"
#include "services/design_file.h"
#include "services/input_file.h"

void ReadDefaultDesign(CUserRecDB& design) {
  CQorCLocale numbers;
  WithServiceErrors("(default template)", &design, [&] { LoadTemplate(design); });
}

std::string ReadDesignFile(CUserRecDB& design, const std::string& path) {
  CQorCLocale numbers;
  design.ClearLastError();
  const DesignForm form = WithServiceErrors(path, &design, [&] { return LoadDesign(design, InputFile(path)); });
  std::string name = DesignExtension(form);
  // Lower-cases through unsigned char so tolower never gets a negative value; the caller sees
  // "udf", "udx" or "qdb" whatever case the service gives.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

void WriteDesignFile(CUserRecDB& design, const std::string& path) {
  CQorCLocale numbers;
  design.ClearLastError();
  WithServiceErrors(path, &design, [&] { WriteDesign(design, FormOfName(path), path); });
}
