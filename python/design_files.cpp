#include "python/design_files.h"

#include "cli/cli_error.h"
#include "cli/file_args.h"
#include "design/user_rec_db.h"
#include "module/startup_load.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "python/classic_locale.h"
#include "python/errors.h"

namespace {
constexpr int kArchiveError = 70;

void ReadBinaryDesign(CUserRecDB& design, const std::string& path) {
  CFile file;
  CFileException error(0, path.c_str());
  if (!file.Open(path.c_str(), CFile::modeRead, &error)) throw QorError(0, path, FrameworkText(error));
  try {
    CArchive ar(&file, CArchive::load);
    design.BinarySerialize(ar);
  } catch (CException& e) {
    throw QorError(kArchiveError, path, "not a binary design archive: " + FrameworkText(e));
  }
  if (design.GetRecCount() == 0) throw QorError(0, path, "not a binary design archive: it holds no variables");
}
}  // namespace

std::string DesignFormOfName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == "qdb" || ext == "udx") return ext;
  return "udf";
}

void ReadDefaultDesign(CUserRecDB& design) {
  ClassicLocale numbers;
  if (!design.ReadPSSDT()) ThrowLastError(design, "(default template)", "cannot be loaded");
}

void ReadDesignFile(CUserRecDB& design, const std::string& path) {
  ClassicLocale numbers;
  try {
    RequireFile(path);
  } catch (const InputError& e) {
    throw QorError(0, path, ReasonAfterFile(e.what(), path));
  }
  if (DesignFormOfName(path) == "qdb") {
    NamingFile(path, [&] { ReadBinaryDesign(design, path); });
    return;
  }
  // The text and XML readers start from the default template.
  if (!LoadPSSDT()) throw QorError(0, "(default template)", "cannot be loaded");
  if (!NamingFile(path, [&] { return design.Read(LibraryPath(path)); })) {
    const char* form = DesignFormOfName(path) == "udx" ? "XML design file" : "user data file";
    ThrowLastError(design, path, std::string("not a readable ") + form);
  }
}

void WriteDesignFile(CUserRecDB& design, const std::string& path) {
  ClassicLocale numbers;
  if (DesignFormOfName(path) == "qdb") {
    try {
      NamingFile(path, [&] { WriteArchiveFile(path, [&design](CArchive& ar) { design.BinarySerialize(ar); }); });
    } catch (const InputError& e) {
      throw QorError(0, path, ReasonAfterFile(e.what(), path));
    }
    return;
  }
  design.ClearLastError();
  if (!NamingFile(path, [&] { return design.Write(LibraryPath(path)); })) {
    ThrowLastError(design, path, "cannot be written");
  }
}
