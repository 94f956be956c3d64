/*
 * Stands in for the folder handle on Windows with a directory handle whose sharing mode bars
 * deleting, which keeps the folder from being moved or removed while it is open. The folder's path
 * is kept as well. List enumerates that path and filters each name with Matches, a small
 * shell-pattern matcher. RemoveRegularFile checks an entry's attributes before deleting it by
 * path.
 */
#include "platform/folder_handle.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/win32_util.h"

namespace qordata {

namespace {
HANDLE AsHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// Whether `name` matches the shell pattern from `p` on: '*', '?' and "[...]"
// (with ranges and a leading '!' or '^'), every other byte itself.
bool Matches(const char* p, const char* name) {
  for (; *p != '\0'; ++p, ++name) {
    // A '*' tries each remaining suffix of `name` against the rest of the pattern, down to the
    // empty one. For "Snap*.*" and "Snap1.udf", "1.udf" fails on the point and ".udf" matches.
    if (*p == '*') {
      for (const char* rest = name;; ++rest) {
        if (Matches(p + 1, rest)) return true;
        if (*rest == '\0') return false;
      }
    }
    // A name that ends while pattern is left cannot match, apart from the stars handled above.
    if (*name == '\0') return false;
    if (*p == '?') continue;
    // Without a closing ']', the '[' is compared as an ordinary byte.
    if (*p == '[' && std::strchr(p + 1, ']') != nullptr) {
      const char* at = p + 1;
      const bool negated = *at == '!' || *at == '^';
      if (negated) ++at;
      bool found = false;
      const unsigned char c = static_cast<unsigned char>(*name);
      // A ']' first in the set is one of its members.
      do {
        const unsigned char low = static_cast<unsigned char>(*at);
        unsigned char high = low;
        // A '-' between two members makes a range; before ']' or the end it is a member itself.
        // For "[a-c]" and 'b', low is 'a' and high is 'c'.
        if (at[1] == '-' && at[2] != ']' && at[2] != '\0') {
          high = static_cast<unsigned char>(at[2]);
          at += 2;
        }
        if (low <= c && c <= high) found = true;
        ++at;
      } while (*at != ']' && *at != '\0');
      // A set with no closing bracket after its members, as in "[]", matches nothing; otherwise
      // found must differ from negated. p lands on ']' and the loop steps past it.
      if (*at == '\0' || found == negated) return false;
      p = at;
      continue;
    }
    if (*p != *name) return false;
  }
  // The pattern is used up, so the name must be too.
  return *name == '\0';
}

bool HasSeparator(const char* name) { return std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr; }
}  // namespace

CFolderHandle::~CFolderHandle() {
  if (m_fd != -1) CloseHandle(AsHandle(m_fd));
}

bool CFolderHandle::Open(const char* path) {
  if (m_fd != -1) CloseHandle(AsHandle(m_fd));
  // Cleared first, so a failed Open leaves the object closed.
  m_fd = -1;
  // Shared for reading and writing, not for deleting: while we hold it, the folder
  // can be neither removed nor renamed, and no other folder takes its name.
  HANDLE handle = CreateFileW(WidenUtf8(path).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    ErrnoFromLastError();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  // FILE_FLAG_OPEN_REPARSE_POINT opened a link itself rather than its target. A link therefore
  // shows the reparse attribute here and is refused like a file.
  if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    CloseHandle(handle);
    errno = ENOTDIR;
    return false;
  }
  m_fd = reinterpret_cast<intptr_t>(handle);
  m_path = path;
  return true;
}

bool CFolderHandle::IsOpen() const { return m_fd != -1; }

std::vector<CString> CFolderHandle::List(const char* pattern) const {
  std::vector<CString> names;
  if (m_fd == -1) return names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileExW(WidenUtf8(m_path + "\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                 nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = NarrowToUtf8(entry.cFileName, wcslen(entry.cFileName));
    if (name == "." || name == "..") continue;
    if (Matches(pattern, name.c_str())) names.emplace_back(name.c_str());
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

bool CFolderHandle::RemoveRegularFile(const char* name) const {
  if (m_fd == -1 || name == nullptr || *name == '\0' || HasSeparator(name)) return false;
  const std::wstring path = WidenUtf8(m_path + "\\" + name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) return false;
  return DeleteFileW(path.c_str()) != FALSE;
}

}  // namespace qordata
