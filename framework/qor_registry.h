// CQorRegistry: typed values of one open registry key (platform/registry.h), for
// the host's own settings beyond the application profile.
//
// Every failure throws CQorException with code 11 and the registry's text for it;
// when the registry has no text, the text is "error in RegQueryValueEx" (for
// OpenKey "Error in RegCreateKeyEx()"). Only the reads that take a default fall
// back silently, and only when the value cannot be had.
//
// Values are read as the bytes they were stored with, whatever their type.
#pragma once

#include "platform/export.h"
#include "platform/registry.h"

class QORDATA_API CQorRegistry {
 public:
  // Opens the key `subKey` below `root`, creating every missing key on the way.
  // A null or empty `subKey` opens `root` itself. Throws when it cannot.
  CQorRegistry(HKEY root, const char* subKey);
  // The same below HKEY_LOCAL_MACHINE.
  explicit CQorRegistry(const char* subKey);

  // A copy refers to the same open key: once either object closes it (destructor,
  // SetKey, assignment), the other's operations throw because the key is no
  // longer open.
  CQorRegistry(const CQorRegistry& other) = default;
  // Closes the current key (unless it is other's) and then refers to other's.
  CQorRegistry& operator=(const CQorRegistry& other);

  // Closes the current key. Never throws: closing only gives up the handle, so a
  // failure (typically a key a copy closed already) loses nothing and is ignored;
  // this also keeps a failure from escaping while another exception unwinds.
  virtual ~CQorRegistry();

  // The 32-bit number `name`. Throws when the value is missing or unreadable, and
  // when it was not stored with exactly 4 bytes.
  int GetIntValue(const char* name) const;
  // As above, but `def` instead of any failure.
  int GetIntValue(const char* name, int def) const noexcept;
  // Stores `value` as a 32-bit number value. Throws on failure.
  void SetIntValue(const char* name, int value);

  // Copies the text `name` into `buffer` and terminates it. Returns the bytes the
  // text needs with its terminator, counting one for the terminator when it was
  // stored without one (a 9-character text gives 10). When that exceeds `size`,
  // only the first size - 1 bytes are copied. A value that cannot be found or
  // sized gives `def` instead (at most size - 1 bytes copied, strlen(def)
  // returned), or throws when `def` is null; a failure to read a value that was
  // found always throws.
  // REQUIRES: `buffer` holds `size` bytes (may be null when `size` is 0).
  unsigned int GetStrValue(const char* name, char* buffer, unsigned int size, const char* def) const;
  // Stores the bytes of `text` without terminator as a text value (null: the
  // empty text, size 0). Throws on failure.
  void SetStrValue(const char* name, const char* text);

  // Copies the multi-text `name` into `buffer` and returns its stored size in
  // bytes. When the data with a terminating NUL does not fit in `size`, only the
  // first size - 1 bytes are copied and a NUL follows them; data that does not
  // end in NUL gets one added. Throws when the value cannot be read.
  // REQUIRES: `buffer` holds `size` bytes (may be null when `size` is 0).
  unsigned int GetMultiValue(const char* name, char* buffer, unsigned int size) const;
  // Stores `size` bytes of `data` as a multi-text value. Throws on failure.
  // REQUIRES: `data` holds `size` bytes (may be null when `size` is 0).
  void SetMultiValue(const char* name, const char* data, unsigned int size);

  // The first 127 bytes of the text `name` converted as strtod reads them in the C
  // locale (a stored number has a point whatever the user's locale); 0 when they
  // do not begin with a number. Throws when the value cannot be read.
  double GetDoubleValue(const char* name) const;
  // As above, but `def` when the value cannot be read. A text that is not a
  // number still gives 0.
  double GetDoubleValue(const char* name, double def) const noexcept;

  // Opens `subKey` below the current key (creating missing keys when `create` is
  // non-zero; else they must exist) and makes it current; `previous` receives the
  // key that was current, for SetKey. Returns 1; throws on failure, leaving the
  // current key and `previous` unchanged.
  int OpenKey(const char* subKey, HKEY& previous, int create);
  // Closes the current key and makes `key` current: SetKey(previous) climbs back
  // after OpenKey. Never throws (see the destructor); nothing happens when `key`
  // is already current.
  void SetKey(HKEY key) noexcept;

 private:
  // Opens nothing.
  CQorRegistry();

  HKEY m_hKey = nullptr;                // the key every value operation uses
  HKEY m_hRootKey = HKEY_LOCAL_MACHINE; // the root given at construction
  const char* m_pszSubKey = nullptr;    // the name given, until the key is open
};
