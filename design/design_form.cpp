/*
 * Tells which of three forms a design file is in: its first bytes are checked for a binary
 * archive, a little-endian record count followed by a record mark, or a lone 8-byte head with
 * count 0. Otherwise the name decides.
 */
#include "design/design_form.h"

#include <cstdint>

#include "framework/archive_version.h"
#include "framework/fs_exist.h"

namespace {
constexpr std::size_t kBinaryHead = 8;
constexpr uint32_t kMarkPattern = 0xBACDCD00u;

uint32_t LittleEndianWord(const unsigned char* bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// What CArchiveVersionInfo accepts as the mark before a design variable's fields.
bool IsRecordMark(uint32_t word) {
  // The low byte is masked off, so any value there is accepted with the mark.
  const uint32_t upper = word & ~0xFFu;
  return upper == kMarkPattern || upper == CArchiveVersionInfo::HashKey("CUDFRecord");
}

bool IsBinaryDesign(const unsigned char* head, std::size_t size) {
  if (size < kBinaryHead) return false;
  const uint32_t count = LittleEndianWord(head);
  // Count 0 counts only when those 8 bytes are the whole file and the second word is 0 or 1.
  if (count == 0) return size == kBinaryHead && LittleEndianWord(head + 4) <= 1;
  return IsRecordMark(LittleEndianWord(head + 4));
}
}  // namespace

EDesignForm DesignFormOfName(const char* path) {
  return path != nullptr && FilenameHasExtension(path, ".udx") ? EDesignForm::kXml : EDesignForm::kUserData;
}

EDesignForm DesignFormOf(const char* path, const void* head, std::size_t size) {
  if (head != nullptr && IsBinaryDesign(static_cast<const unsigned char*>(head), size)) return EDesignForm::kBinary;
  return DesignFormOfName(path);
}
