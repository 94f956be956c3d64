// The system side of CFile: a C library stream opened with the access, sharing and
// disposition of CFile's flags, and the few stream calls whose names differ
// between systems. Failures give errno values.
#pragma once

#include <cstdint>
#include <cstdio>

namespace qordata {

// Opens `path` (UTF-8) for CFile `flags`: read only, write only or read and write;
// created when modeCreate is given (emptied unless modeNoTruncate); one open, so a
// file another process creates meanwhile is never emptied. A folder is refused
// (EISDIR). Null with *osError set on failure.
std::FILE* OpenFileStream(const char* path, unsigned flags, int* osError);

// The length of the file under `stream` as the system has it; -1 (errno set) on failure.
int64_t FileStreamLength(std::FILE* stream);
// 64-bit seek and tell: 0 / the position on success, -1 with errno on failure.
int FileStreamSeek(std::FILE* stream, int64_t offset, int whence);
int64_t FileStreamTell(std::FILE* stream);

// The stream held by the calling thread for a run of unlocked single-byte reads.
void LockFileStream(std::FILE* stream);
void UnlockFileStream(std::FILE* stream);
int GetcUnlocked(std::FILE* stream);


}  // namespace qordata
