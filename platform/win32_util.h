// Windows only: what the platform's Win32 implementations share. The interface
// above the platform takes UTF-8 names; the system takes UTF-16 ones. System
// failures are reported above the platform as the errno values the Linux build
// gives for the same cause, so callers and their messages do not depend on the
// system.
#pragma once

#include <string>

namespace qordata {

// UTF-16 form of UTF-8 text (invalid sequences become U+FFFD).
std::wstring WidenUtf8(const char* text);
// UTF-8 form of UTF-16 text.
std::string NarrowToUtf8(const wchar_t* text, size_t length);
std::string NarrowToUtf8(const std::wstring& text);

// The errno value for a Win32 error code (GetLastError, LSTATUS); EIO when none fits.
int ErrnoFromWin32(unsigned long win32Error);
// The system's error code that stands for an errno value; ERROR_SUCCESS (0) when
// none does.
unsigned long Win32FromErrno(int errnoValue);
// ErrnoFromWin32 of GetLastError, also stored in errno.
int ErrnoFromLastError();

}  // namespace qordata
