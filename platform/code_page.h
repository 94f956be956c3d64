// The host's texts and UTF-8. A host's strings are bytes of its code page: the ANSI
// code page on Windows (Windows-1252 on a western system), UTF-8 on Linux. Every form
// that holds text as Unicode (the XML design file, the tool's JSON and CSV, Python's
// str) goes through HostToUtf8 on the way out and Utf8ToHost on the way in, so that
// whatever bytes a host stored come back byte for byte.
//
// The code page in use: the environment variable QORDATA_CODE_PAGE when set, else the
// system's (GetACP on Windows, UTF-8 elsewhere). Its value is a Windows code page
// number ("1252", "1250", "932", "65001") or "UTF-8". An environment variable rather
// than a call, because it is how the module's other settings are given, and it reaches
// the tool and the Python module as well as a host, none of which need code for it. A
// value that is no such number, names a page the system cannot convert, or a page
// that does not keep ASCII as it is, is not used: the system's page holds, and
// CodePageSettingProblem says so. The value is looked at on every conversion, so a
// change takes effect at once.
//
// A host's bytes that are no character of its page (a stray byte or a cut sequence in
// UTF-8, a byte Windows-1252 leaves undefined) are not dropped: each becomes one of the
// private-use characters U+EF80 to U+EFFF (byte 0x80 + n as U+EF80 + n), and goes back
// to that byte. So do the bytes of the few characters that would be mistaken for such
// an escape or that XML cannot carry (U+EF80 to U+EFFF themselves, U+FFFE, U+FFFF).
// Hence HostToUtf8 always gives well-formed UTF-8, and Utf8ToHost(HostToUtf8(s)) == s
// for every s.
//
// The other way, a character the host's page lacks becomes "?", and a byte that is not
// part of well-formed UTF-8 is taken over as it is (a file kept in the host's own code
// page then still reads as it was meant).
//
// Nothing here depends on the process locale. Safe to call from several threads.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace qordata {

// `host` (bytes of the host's code page) in UTF-8, every byte kept as above.
std::string HostToUtf8(std::string_view host);

// `utf8` in the host's code page.
std::string Utf8ToHost(std::string_view utf8);
// The same into `host`, whose storage is reused: for readers that convert many pieces.
void Utf8ToHost(std::string_view utf8, std::string& host);

// Why QORDATA_CODE_PAGE is not in use, in a sentence that names the page used instead;
// empty when it is unset or in use.
std::string CodePageSettingProblem();

// What each platform provides (code_page_posix.cpp, code_page_win32.cpp) --------------

// Windows' number for UTF-8, which needs no system conversion.
constexpr unsigned kUtf8CodePage = 65001;

// The system's own code page: GetACP() on Windows, kUtf8CodePage elsewhere.
unsigned SystemCodePage();

// One code page the system converts, a character at a time. Not safe for concurrent
// use; code_page.cpp serialises its calls.
class CodePageCodec {
 public:
  // The page numbered `codePage`, or null when the system cannot convert it.
  static std::unique_ptr<CodePageCodec> Open(unsigned codePage);
  virtual ~CodePageCodec() = default;

  // The first character of `bytes` (`size` > 0): stores its code point and returns how
  // many bytes it takes; 0 when the bytes start no character of the page (invalid, cut
  // short, or more than one code point).
  virtual std::size_t Decode(const char* bytes, std::size_t size, char32_t& code) = 0;

  // Appends the page's bytes for `code`; false, appending nothing, when the page has no
  // exact character for it (no best fit).
  virtual bool Encode(char32_t code, std::string& bytes) = 0;
};

}  // namespace qordata
