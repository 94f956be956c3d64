// Loads a database folder the way the application does at start-up and lists what
// loaded, with every message the load would show the user.
//
//   load_folder [FOLDER]      (default: the QorData folder beside the program)
#include <qordata/QorDataExt.h>

#include <cstdio>

namespace {
const char* KindOf(unsigned type) {
  switch (type & 0xF0) {
    case MB_ICONSTOP: return "stop";
    case MB_ICONEXCLAMATION: return "warning";
    case MB_ICONINFORMATION: return "information";
    default: return "message";
  }
}
}  // namespace

int main(int argc, char** argv) {
  // The load's message boxes come to the host: here they are printed.
  SetMessageBoxHandler([](const char* caption, const char* text, unsigned type) {
    std::printf("message (%s) %s: %s\n", KindOf(type), caption, text);
    return static_cast<int>(IDOK);
  });

  const CString folder = argc > 1 ? CString(argv[1]) : GetDefaultDirDB();
  const bool loaded = LoadAllDB(folder) != 0;
  std::printf("%s %s\n", loaded ? "loaded" : "not loaded", static_cast<const char*>(folder));

  // What a load that stops early leaves behind stays loaded, so list it either way.
  std::printf("error messages:      %d\n", GetErrorDB()->GetRecCount());
  std::printf("template variables:  %d\n", GetUdfDB()->GetRecCount());
  std::printf("capacitor values:    %d\n", GetCapacityDB()->GetRecCount());
  std::printf("devices:             %d\n", GetCompDB()->GetRecCount());
  std::printf("efficiency points:   %d\n", GetEffDB()->GetRecCount());
  std::printf("cores:               %d\n", GetTransDB()->GetRecCount());
  std::printf("optimization limits: %d\n", GetOPLDB()->GetCount());
  std::printf("design pictures:     %d\n", GetDesignPictDB()->GetCount());
  std::printf("component pictures:  %d\n", GetCompPictDB()->GetCount());
  return loaded ? 0 : 1;
}
