// Code pages through Windows' own conversions, which know every page a system can
// have as its ANSI code page.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "platform/code_page.h"

namespace qordata {
namespace {

// Converts one Windows code page a character at a time through MultiByteToWideChar and
// WideCharToMultiByte, going by way of UTF-16.
class WindowsCodec final : public CodePageCodec {
 public:
  WindowsCodec(UINT codePage, std::size_t maxCharacterBytes)
      : codePage_(codePage), maxCharacterBytes_(maxCharacterBytes) {}

  // Tries one byte, then two, ...: with MB_ERR_INVALID_CHARS a lead byte alone fails.
  std::size_t Decode(const char* bytes, std::size_t size, char32_t& code) override {
    // When MultiByteToWideChar fails and gives 0 units, the loop tries one more byte, up to the
    // page's longest character.
    for (std::size_t length = 1; length <= size && length <= maxCharacterBytes_; ++length) {
      wchar_t wide[4];
      // Four UTF-16 units are room enough to tell one character (one unit or a surrogate pair)
      // from several.
      const int units = MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), wide, 4);
      // A lone surrogate is not a Unicode scalar value, so it does not count as a character.
      if (units == 1 && !IsSurrogate(wide[0])) {
        code = wide[0];
        return length;
      }
      if (units == 2 && IsHighSurrogate(wide[0]) && IsLowSurrogate(wide[1])) {
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        code = 0x10000 + ((static_cast<char32_t>(wide[0]) - 0xD800) << 10) + (static_cast<char32_t>(wide[1]) - 0xDC00);
        return length;
      }
      if (units != 0) return 0;  // more than one character
    }
    return 0;
  }

  bool Encode(char32_t code, std::string& bytes) override {
    wchar_t wide[2];
    int units = 1;
    // Code points above U+FFFF are split into a surrogate pair, the reverse of the step in Decode.
    if (code >= 0x10000) {
      wide[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      units = 2;
    } else {
      wide[0] = static_cast<wchar_t>(code);
    }
    char out[16];
    BOOL usedDefault = FALSE;
    const int produced =
        WideCharToMultiByte(codePage_, WC_NO_BEST_FIT_CHARS, wide, units, out, sizeof out, nullptr, &usedDefault);
    // WC_NO_BEST_FIT_CHARS refuses approximate characters, and usedDefault catches the default
    // character. So only an exact mapping is appended.
    if (produced <= 0 || usedDefault) return false;
    bytes.append(out, static_cast<std::size_t>(produced));
    return true;
  }

 private:
  static bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
  static bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
  static bool IsSurrogate(wchar_t unit) { return IsHighSurrogate(unit) || IsLowSurrogate(unit); }

  UINT codePage_;
  std::size_t maxCharacterBytes_;
};

}  // namespace

unsigned SystemCodePage() { return GetACP(); }

std::unique_ptr<CodePageCodec> CodePageCodec::Open(unsigned codePage) {
  CPINFO info;
  if (!IsValidCodePage(codePage) || !GetCPInfo(codePage, &info)) return nullptr;
  // MaxCharSize is the page's longest character in bytes, the limit on how many bytes Decode
  // tries.
  return std::make_unique<WindowsCodec>(codePage, info.MaxCharSize);
}

}  // namespace qordata
