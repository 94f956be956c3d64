/*
 * Keeps the one registered application object and stores its profile settings in the registry
 * under HKEY_CURRENT_USER, Software, the registry key, the profile name and the section. A CWinApp
 * built with a name registers itself atomically when no application is registered. On destruction
 * it clears the slot only if the slot still holds it. Reads open the key, query the value's size,
 * then read into a buffer of that size. Writes create the key as needed. Integers are stored as
 * 32-bit numbers and texts without a terminator; reads accept numeric or decimal-text integers.
 */
#include "platform/win_app.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/registry.h"
#include "platform/registry_store.h"

namespace {

// Stays null until a named CWinApp is constructed; AfxGetApp returns it.
std::atomic<CWinApp*> g_application{nullptr};

// Closes the handle it holds when it goes out of scope.
class ScopedKey {
 public:
  ScopedKey() = default;
  // Closing goes through RegistryCloseKey, which leaves the predefined roots open.
  ~ScopedKey() {
    if (m_key) qordata::RegistryCloseKey(m_key);
  }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  HKEY* out() { return &m_key; }
  HKEY get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

bool NonEmpty(const char* text) { return text && *text; }

// The key path of `section` below the current user's root; false when the
// application has no place for its profile.
bool ProfileKeyPath(const CWinApp& app, const char* section, std::string* path) {
  // The registry key and the profile name must both be set and non-empty. A null section fails,
  // but an empty one yields a path ending in a backslash.
  if (!NonEmpty(app.m_pszRegistryKey) || !NonEmpty(app.m_pszProfileName) || !section) return false;
  *path = std::string("Software\\") + app.m_pszRegistryKey + "\\" + app.m_pszProfileName + "\\" +
          section;
  return true;
}

// The type and bytes of a stored profile value; false when it is missing or
// cannot be read.
bool ReadProfileValue(const CWinApp& app, const char* section, const char* entry,
                      RegistryValueType* type, std::string* bytes) {
  std::string path;
  if (!entry || !ProfileKeyPath(app, section, &path)) return false;
  ScopedKey key;
  if (qordata::RegistryOpenKey(HKEY_CURRENT_USER, path.c_str(), key.out()) != 0) return false;
  std::uint32_t size = 0;
  // The size is queried first so the buffer fits. If the value grows before the read,
  // RegistryReadValue returns ERANGE and this function returns false.
  if (qordata::RegistryQueryValue(key.get(), entry, nullptr, &size) != 0) return false;
  bytes->assign(size, '\0');
  // With size 0 the read copies nothing, so pointing at an empty string's first character is
  // enough.
  return qordata::RegistryReadValue(key.get(), entry, type, &(*bytes)[0], &size) == 0;
}

bool WriteProfileValue(const CWinApp& app, const char* section, const char* entry,
                       RegistryValueType type, const void* data, std::uint32_t size) {
  std::string path;
  if (!entry || !ProfileKeyPath(app, section, &path)) return false;
  ScopedKey key;
  // Creating rather than opening makes a missing application or section key on the first write.
  if (qordata::RegistryCreateKey(HKEY_CURRENT_USER, path.c_str(), key.out()) != 0) return false;
  return qordata::RegistrySetValue(key.get(), entry, type, data, size) == 0;
}

// Text as written by hand is often terminated; only what precedes a NUL counts.
std::string UpToNul(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// A whole-text decimal integer of 32 bits, signed or unsigned.
bool ParseProfileInt(const std::string& text, unsigned int* value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  // The text is parsed as long long so that both -1 and 4294967295 fit before the range check;
  // either one becomes the unsigned 4294967295.
  long long number = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE) return false;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end != '\0' || number < INT32_MIN || number > static_cast<long long>(UINT32_MAX)) {
    return false;
  }
  *value = static_cast<unsigned int>(number);
  return true;
}

}  // namespace

CWinApp::CWinApp(const char* appName) {
  SetProfileName(appName);
  CWinApp* none = nullptr;
  // A named application claims the slot only while it is empty, so a second one leaves the first
  // registered.
  g_application.compare_exchange_strong(none, this);
}

// This form sets no profile name and does not register itself as the application.
CWinApp::CWinApp(ExtensionTag) {}

CWinApp::~CWinApp() {
  CWinApp* self = this;
  // Comparing against itself means that destroying an instance that never won the slot leaves the
  // registered application in place.
  g_application.compare_exchange_strong(self, nullptr);
}

void CWinApp::SetRegistryKey(const char* key) {
  m_registryKey = key ? key : "";
  // A null key leaves the pointer null, and otherwise it points at the stored copy, so unset and
  // empty stay distinct and the caller's string need not outlive the call.
  m_pszRegistryKey = key ? m_registryKey.c_str() : nullptr;
}

void CWinApp::SetProfileName(const char* name) {
  m_profileName = name ? name : "";
  m_pszProfileName = name ? m_profileName.c_str() : nullptr;
}

unsigned int CWinApp::GetProfileInt(const char* section, const char* entry,
                                    int defaultValue) const {
  auto fallback = static_cast<unsigned int>(defaultValue);
  RegistryValueType type = kRegUnknown;
  std::string bytes;
  if (!ReadProfileValue(*this, section, entry, &type, &bytes)) return fallback;
  // A number must be exactly four bytes; any other size or type falls through, and only a text
  // value is then parsed as decimal.
  if (type == kRegNumber && bytes.size() == sizeof(std::uint32_t)) {
    std::uint32_t number = 0;
    std::memcpy(&number, bytes.data(), sizeof number);
    return number;
  }
  unsigned int parsed = 0;
  if (type == kRegText && ParseProfileInt(UpToNul(bytes), &parsed)) return parsed;
  return fallback;
}

CString CWinApp::GetProfileString(const char* section, const char* entry,
                                  const char* defaultValue) const {
  RegistryValueType type = kRegUnknown;
  std::string bytes;
  if (ReadProfileValue(*this, section, entry, &type, &bytes) && type == kRegText) {
    return CString(UpToNul(bytes));
  }
  return CString(defaultValue);
}

int CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  // A negative value is stored as its 32-bit two's-complement pattern: -1 becomes 0xFFFFFFFF,
  // which GetProfileInt returns as 4294967295.
  std::uint32_t number = static_cast<std::uint32_t>(value);
  return WriteProfileValue(*this, section, entry, kRegNumber, &number, sizeof number);
}

int CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  // A null value writes nothing and reports failure as 0; the stored size leaves out the
  // terminator.
  if (!value) return 0;
  std::size_t length = std::strlen(value);
  // Text longer than kRegMaxValueSize fails here, before the registry is touched.
  if (length > kRegMaxValueSize) return 0;
  return WriteProfileValue(*this, section, entry, kRegText, value,
                           static_cast<std::uint32_t>(length));
}

CWinApp* AfxGetApp() { return g_application.load(); }
