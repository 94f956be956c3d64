/*
 * Implements CQorRegistry over the platform registry calls, each made on the one handle m_hKey. A
 * non-zero status becomes a CQorException carrying RegistryErrorText's text, or a fixed fallback
 * when that has none. Text reads first query the stored size, read exactly that many bytes, then
 * copy them out through CopyTerminated, so the caller's buffer always ends in a NUL however the
 * value was stored.
 */
#include "framework/qor_registry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/column_codec.h"
#include "framework/last_error.h"
#include "platform/registry_store.h"

namespace {
const char kValueFallback[] = "error in RegQueryValueEx";
const char kOpenKeyFallback[] = "Error in RegCreateKeyEx()";

// A failure the registry reported no status for (a value of the wrong size);
// the registry has no text for it.
constexpr long kNoRegistryStatus = 0;

// GetDoubleValue reads the text through a buffer of this size.
constexpr unsigned int kDoubleTextBuffer = 128;

// Status 0 has no registry text, so a size mismatch thrown with kNoRegistryStatus gets the
// fallback.
[[noreturn]] void Throw(long status, const char* fallback = kValueFallback) {
  const char* text = qordata::RegistryErrorText(status);
  throw CQorException(text ? text : fallback);
}

void Check(long status) {
  if (status != 0) Throw(status);
}

// The bytes of a value whose stored size is known.
long ReadBytes(HKEY key, const char* name, std::uint32_t stored, std::string* bytes) {
  // Sized to the stored length first, then shrunk to the size the read reports it wrote.
  bytes->assign(stored, '\0');
  std::uint32_t size = stored;
  long status = qordata::RegistryReadValue(key, name, nullptr, &(*bytes)[0], &size);
  bytes->resize(size);
  return status;
}

// Empty data counts as unterminated, so its copy gains a NUL.
bool EndsWithNul(const std::string& bytes) { return !bytes.empty() && bytes.back() == '\0'; }

// Copies `bytes` into `buffer` so that a terminator always ends them: the whole
// data when it fits with its terminator (added when it has none), else its first
// size - 1 bytes and a terminator.
void CopyTerminated(const char* bytes, std::size_t length, bool terminated, char* buffer,
                    unsigned int size) {
  if (size == 0) return;
  // Example: 9 unterminated bytes need 10. With size 4 this copies "ABC" and a NUL; with size 10
  // it copies all nine and puts a NUL at index 9.
  if (length + (terminated ? 0 : 1) > size) {
    std::memcpy(buffer, bytes, size - 1);
    buffer[size - 1] = '\0';
    return;
  }
  std::memcpy(buffer, bytes, length);
  if (!terminated) buffer[length] = '\0';
}
}  // namespace

CQorRegistry::CQorRegistry() = default;

CQorRegistry::CQorRegistry(HKEY root, const char* subKey) : m_hRootKey(root), m_pszSubKey(subKey) {
  // A failure throws out of the constructor, so no destructor runs for a key that was never
  // opened.
  Check(qordata::RegistryCreateKey(root, subKey, &m_hKey));
  m_pszSubKey = nullptr;
}

CQorRegistry::CQorRegistry(const char* subKey) : CQorRegistry(HKEY_LOCAL_MACHINE, subKey) {}

CQorRegistry& CQorRegistry::operator=(const CQorRegistry& other) {
  // Skipped for the same handle, so that assigning one copy to another does not close the key both
  // still use.
  if (m_hKey != other.m_hKey) SetKey(other.m_hKey);
  m_hRootKey = other.m_hRootKey;
  m_pszSubKey = other.m_pszSubKey;
  return *this;
}

CQorRegistry::~CQorRegistry() {
  // The close result is dropped, because a copy may have closed this handle already.
  if (m_hKey) qordata::RegistryCloseKey(m_hKey);
}

int CQorRegistry::GetIntValue(const char* name) const {
  std::uint32_t number = 0;
  std::uint32_t size = sizeof number;
  // A value longer than 4 bytes fails in the read itself; a shorter one reads with a smaller size
  // and is caught on the next line.
  Check(qordata::RegistryReadValue(m_hKey, name, nullptr, &number, &size));
  if (size != sizeof number) Throw(kNoRegistryStatus);
  // Gives back the bits SetIntValue stored, so -7 round-trips.
  return static_cast<int>(number);
}

int CQorRegistry::GetIntValue(const char* name, int def) const noexcept {
  try {
    return GetIntValue(name);
  } catch (...) {  // also a lack of memory: these forms never throw
    return def;
  }
}

void CQorRegistry::SetIntValue(const char* name, int value) {
  const std::uint32_t number = static_cast<std::uint32_t>(value);
  Check(qordata::RegistrySetValue(m_hKey, name, kRegNumber, &number, sizeof number));
}

unsigned int CQorRegistry::GetStrValue(const char* name, char* buffer, unsigned int size,
                                       const char* def) const {
  std::uint32_t stored = 0;
  long status = qordata::RegistryQueryValue(m_hKey, name, nullptr, &stored);
  // Only a failure to find or size the value falls back to def; the count is then strlen(def),
  // with no terminator counted.
  if (status != 0) {
    if (def == nullptr) Throw(status);
    const std::size_t length = std::strlen(def);
    CopyTerminated(def, length, false, buffer, size);
    return static_cast<unsigned int>(length);
  }
  std::string bytes;
  // Once the value was found, a failed read throws even when def is given.
  Check(ReadBytes(m_hKey, name, stored, &bytes));
  const bool terminated = EndsWithNul(bytes);
  CopyTerminated(bytes.data(), bytes.size(), terminated, buffer, size);
  // Examples: "ABCDEFGHI" stored without a NUL gives 10, "xyz\0" gives 4, and an empty stored text
  // gives 1.
  return static_cast<unsigned int>(bytes.size() + (terminated ? 0 : 1));
}

void CQorRegistry::SetStrValue(const char* name, const char* text) {
  const std::size_t length = text ? std::strlen(text) : 0;
  if (length > kRegMaxValueSize) Throw(kRegErrTooLarge);
  Check(qordata::RegistrySetValue(m_hKey, name, kRegText, text, static_cast<std::uint32_t>(length)));
}

unsigned int CQorRegistry::GetMultiValue(const char* name, char* buffer, unsigned int size) const {
  std::uint32_t stored = 0;
  Check(qordata::RegistryQueryValue(m_hKey, name, nullptr, &stored));
  std::string bytes;
  Check(ReadBytes(m_hKey, name, stored, &bytes));
  CopyTerminated(bytes.data(), bytes.size(), EndsWithNul(bytes), buffer, size);
  // Unlike GetStrValue, nothing is added to the count for a missing NUL: "ab" stored as 2 bytes
  // returns 2.
  return static_cast<unsigned int>(bytes.size());
}

void CQorRegistry::SetMultiValue(const char* name, const char* data, unsigned int size) {
  Check(qordata::RegistrySetValue(m_hKey, name, kRegMultiText, data, size));
}

double CQorRegistry::GetDoubleValue(const char* name) const {
  char text[kDoubleTextBuffer];
  // The null default makes a missing value throw; the 128-byte buffer keeps at most 127
  // characters.
  GetStrValue(name, text, sizeof text, nullptr);
  return ReadNumber(text);
}

double CQorRegistry::GetDoubleValue(const char* name, double def) const noexcept {
  try {
    return GetDoubleValue(name);
  } catch (...) {  // also a lack of memory: these forms never throw
    return def;
  }
}

int CQorRegistry::OpenKey(const char* subKey, HKEY& previous, int create) {
  HKEY opened = nullptr;
  const long status = create ? qordata::RegistryCreateKey(m_hKey, subKey, &opened)
                             : qordata::RegistryOpenKey(m_hKey, subKey, &opened);
  // Thrown before m_hKey or previous change, so a failed open leaves both as they were.
  if (status != 0) Throw(status, kOpenKeyFallback);
  // The parent stays open; SetKey(previous) later closes the child and makes the parent current
  // again.
  previous = m_hKey;
  m_hKey = opened;
  return 1;
}

void CQorRegistry::SetKey(HKEY key) noexcept {
  // Without this check, the key about to become current would be closed.
  if (key == m_hKey) return;
  if (m_hKey) qordata::RegistryCloseKey(m_hKey);
  m_hKey = key;
}
