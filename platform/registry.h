// The registry: a persistent, per-user store of nested keys holding typed values.
//
// On Windows it is the system's registry: the two roots are the system's, text
// and multi-text values are REG_SZ and REG_MULTI_SZ (names and texts in the ANSI
// code page), numbers REG_DWORD, and a value of another type reads as kRegUnknown.
// Statuses, limits and texts are the same as on Linux; the store's own failures
// (kRegErrNotDatabase ... kRegErrNoLocation) do not occur there.
//
// On Linux the store is one SQLite file:
//   $QORDATA_REGISTRY                              when set and not empty, else
//   $XDG_CONFIG_HOME/qordata/registry.sqlite3      when XDG_CONFIG_HOME is an absolute path, else
//   $HOME/.config/qordata/registry.sqlite3.
// Missing folders on the way are created with mode 0700, the file with mode 0600.
// The file is opened on first use and opened again whenever the place named by the
// environment changes. Every write is one transaction; a writer waits up to five
// seconds for another process that holds the file, so processes can share it.
//
// Two roots, HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, are separate trees in the
// same file. Keys and values are named by byte strings; names are compared without
// regard to ASCII letter case and stored with the case they were first given.
// A key path names nested keys separated by '\\' or '/' (so neither can be part of
// a key name); empty names in a path are skipped, so "A\\\\B/" is "A\\B".
//
// The calls of the store (platform/registry_store.h, the library's own) return a
// status: 0 for success, else an errno value or one of the kRegErr codes below.
// RegistryErrorText gives the text for a status. They may be called from any
// thread; calls are serialised.
#pragma once

#include <cstdint>

#ifdef _WIN32
// A handle of an open key of the system's registry, the system's own type.
struct HKEY__;
typedef HKEY__* HKEY;
#ifndef HKEY_CURRENT_USER
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#endif
#else
// A handle of an open key: a number that is looked up, never dereferenced, so a
// closed, stale or made-up handle yields EBADF rather than undefined behaviour.
struct RegistryKey;
typedef RegistryKey* HKEY;

// The two predefined roots. They are always open; closing them does nothing.
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(1)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(2)))
#endif

// The type a value is stored with.
enum RegistryValueType : std::uint32_t {
  kRegUnknown = 0,    // read only: a stored type this store does not know
  kRegText = 1,       // bytes of a text, normally without a terminator
  kRegNumber = 2,     // a 32-bit number: exactly 4 bytes in the machine's byte order
  kRegMultiText = 3,  // NUL-terminated texts followed by one more NUL
};

// Limits. Longer names give ENAMETOOLONG, larger values kRegErrTooLarge.
constexpr unsigned kRegMaxKeyName = 255;         // bytes of one key name
constexpr unsigned kRegMaxValueName = 16383;     // bytes of a value name
constexpr unsigned kRegMaxValueSize = 1u << 20;  // bytes of a value's data

// Failures of the store itself, beyond the errno values. The errno values with a
// meaning of their own here: ENOENT (no such key or value, or the key was deleted),
// EBADF (the handle is not open), EINVAL (a bad argument), ENAMETOOLONG,
// ERANGE (the caller's buffer is too small), EBUSY (another process held the store
// for too long). Errors of the file system (EACCES, ENOSPC, EIO, ...) come as they are.
constexpr long kRegErrNotDatabase = 10001;   // the store file is not a database
constexpr long kRegErrDamaged = 10002;       // the store file is a damaged database
constexpr long kRegErrForeign = 10003;       // a database, but not a registry store
constexpr long kRegErrReadOnly = 10004;      // the store cannot be written
constexpr long kRegErrCannotOpen = 10005;    // the store cannot be opened
constexpr long kRegErrFailed = 10006;        // any other failure of the store
constexpr long kRegErrStoreChanged = 10007;  // the handle belongs to a store no longer named
constexpr long kRegErrTooLarge = 10008;      // a value larger than kRegMaxValueSize
constexpr long kRegErrNoLocation = 10009;    // neither QORDATA_REGISTRY nor HOME is set

