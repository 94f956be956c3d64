#include "platform/module.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/code_page.h"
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

namespace {
// The system's text for one of its error codes, without the line end it carries,
// in the host's code page; empty when it has none.
CString FormattedSystemText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide(text != nullptr ? text : L"", length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
  return CString(Utf8ToHost(NarrowToUtf8(wide)).c_str());
}
}  // namespace

CString GetSystemErrorText(int osError) {
  // The system words the causes it has a code for; the C runtime words the rest,
  // every number, known or not, and a number it does not know by its generic wording.
  const unsigned long code = Win32FromErrno(osError);
  if (code != ERROR_SUCCESS) {
    CString formatted = FormattedSystemText(code);
    if (!formatted.IsEmpty()) return formatted;
  }
  const char* text = std::strerror(osError);
  if (text == nullptr || std::strcmp(text, "Unknown error") == 0) return CString();
  return CString(text);
}

}  // namespace qordata
