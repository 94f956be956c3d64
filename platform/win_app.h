// CWinApp: the host's application object, as far as the module uses it: the
// application profile, a set of named values in sections kept in the registry
// (platform/registry.h) at
//   current user / "Software" / m_pszRegistryKey / m_pszProfileName / section,
// value name = entry. The registry key and the profile name may themselves name
// nested keys ('\\' or '/' separated), as any registry path may.
//
// Without both a registry key and a profile name the profile has no place: reads
// give their default and writes fail. Reads never create keys.
#pragma once

#include <string>

#include "platform/cstring.h"
#include "platform/export.h"

class QORDATA_API CWinApp {
 public:
  // `appName` (may be null) becomes the profile name. The first application object
  // constructed becomes the one AfxGetApp returns, until it is destroyed.
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Sets m_pszRegistryKey to a copy of `key` (null clears it).
  void SetRegistryKey(const char* key);
  // Sets m_pszProfileName to a copy of `name` (null clears it).
  void SetProfileName(const char* name);

  // The number stored as `entry` in `section`, as an unsigned 32-bit number (a
  // stored -1 gives 0xFFFFFFFF; callers wanting a signed number convert back).
  // A number value gives its value; a text value that is exactly a decimal integer
  // that fits 32 bits (blanks around it allowed) gives that integer. A missing
  // value, any other text, any other type, or a failure gives `defaultValue`.
  unsigned int GetProfileInt(const char* section, const char* entry, int defaultValue) const;

  // The text stored as `entry` in `section`, up to its first NUL byte. A missing
  // value, a value that is not text, or a failure gives `defaultValue` (null: "").
  CString GetProfileString(const char* section, const char* entry,
                           const char* defaultValue = nullptr) const;

  // Store `value` as `entry` in `section` (a number value / a text value of the
  // text's bytes without terminator), creating the keys on the way. Non-zero on
  // success; 0 on failure or when section, entry or value is null.
  int WriteProfileInt(const char* section, const char* entry, int value);
  int WriteProfileString(const char* section, const char* entry, const char* value);

  // Read by every profile function at the time of the call; each points into this
  // object's own copy, or at a text the caller keeps alive when assigned directly.
  const char* m_pszRegistryKey = nullptr;
  const char* m_pszProfileName = nullptr;

 protected:
  // An extension library's own application object: it never becomes the one
  // AfxGetApp returns, which stays the host's.
  enum ExtensionTag { kExtension };
  explicit CWinApp(ExtensionTag);

 private:
  std::string m_registryKey;
  std::string m_profileName;
};

// The application object: the first CWinApp constructed and not yet destroyed, or
// null when there is none.
QORDATA_API CWinApp* AfxGetApp();
