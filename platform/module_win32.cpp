#include "platform/module.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/win32_util.h"

namespace qordata {

namespace {
// The module these objects are linked into: the DLL for a host, the program itself
// for the tool and the tests, which carry the objects inside them.
HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

CString ModuleFileName(HMODULE module) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return CString();
    if (n < buffer.size()) return CString(NarrowToUtf8(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}
}  // namespace

CString GetExecutablePath() { return ModuleFileName(nullptr); }

ModuleProductVersion GetModuleProductVersion() {
  ModuleProductVersion none{0, 0, 0, 0};
  const CString file = ModuleFileName(ThisModule());
  const std::wstring wide = WidenUtf8(file);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) return none;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(wide.c_str(), 0, size, block.data())) return none;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return none;
  }
  return {static_cast<int>(HIWORD(fixed->dwProductVersionMS)), static_cast<int>(LOWORD(fixed->dwProductVersionMS)),
          static_cast<int>(HIWORD(fixed->dwProductVersionLS)), static_cast<int>(LOWORD(fixed->dwProductVersionLS))};
}

CString GetSystemErrorText(int osError) {
  // The C runtime words every number, known or not; a number it does not know
  // is told by its generic wording.
  const char* text = std::strerror(osError);
  if (text == nullptr || std::strcmp(text, "Unknown error") == 0) return CString();
  return CString(text);
}

}  // namespace qordata
