// The text user data file and the compiled-in default template.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "framework/formatting.h"
#include "framework/fs_exist.h"
#include "framework/locale_guard.h"
#include "platform/archive.h"
#include "platform/atomic_file.h"
#include "platform/embedded_resource.h"
#include "platform/exceptions.h"
#include "platform/module.h"

namespace {
const char kToken[] = "User Data File";
constexpr uint32_t kLastWrittenID = 180;
enum { kINVT = 31, kJAXID = 42, kTRANSID = 56, kOPTM = 150, kJAXFAMILY = 158, kJAXPACKAGE = 159 };

int InvtFromFile(int v) {
  switch (v) {
    case 1: return eInvtSingle115;
    case 2: return eInvtSingle230;
    case 3: return eInvtUniversal;
    case 4: return eInvtSingle100;
    case 5: return eInvtDcHigh;
    default: return eInvtUserAc;
  }
}

int InvtToFile(int v) {
  switch (v) {
    case eInvtUniversal: return 3;
    case eInvtSingle100: return 4;
    case eInvtSingle115: return 1;
    case eInvtSingle230: return 2;
    case eInvtDcLow:
    case eInvtDcHigh:
    case eInvtUserDc: return 5;
    default: return -1;
  }
}

int OptimFromFile(int v) {
  switch (v) {
    case 1: return eOptimCost;
    case 2: return eOptimEfficiency;
    case 3: return eOptimCostIlimReduction;
    case 4: return eOptimEffIlimReduction;
    default: return eOptimNone;
  }
}

int OptimToFile(int v) {
  switch (v) {
    case eOptimCost: return 1;
    case eOptimEfficiency: return 2;
    case eOptimCostIlimReduction: return 3;
    case eOptimEffIlimReduction: return 4;
    default: return -1;
  }
}

bool IsFileFamily(int v) { return v >= eFamilyJaxKQ130 && v <= eFamilyMivofet2; }
int FamilyFromFile(int v) { return IsFileFamily(v) ? v : eFamilyJaxKQ130; }
int FamilyToFile(int v) { return IsFileFamily(v) ? v : -1; }

// A line of a user data file without its enclosing double quotes.
CString Unquoted(CString line) {
  if (line.GetLength() >= 2 && line[0] == '"' && line[line.GetLength() - 1] == '"') {
    line = line.Mid(1, line.GetLength() - 2);
  }
  return line;
}

CString ErrnoText(int osError) { return GetSystemErrorText(osError); }

// Scans "%d.%d.%d" as the C library does and returns how many numbers were read;
// each is held to the int range, where the library's scan would be undefined.
int ScanVersion(const char* text, int (&parts)[3]) {
  int count = 0;
  for (const char* p = text; count < 3; ++count) {
    if (count > 0 && *p++ != '.') break;
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    if (end == p) break;
    parts[count] = static_cast<int>(n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : n));
    p = end;
  }
  return count;
}
}  // namespace

int CUserRecDB::ReadHeader() { return ReadHeaderLine(); }

int CUserRecDB::WriteHeader() {
  CString version;
  if (!GetHeaderVersion(version)) return 0;
  return WriteHeaderLine(" ", "");
}

int CUserRecDB::ParseFileHeader() {
  int at = m_strHeader.Find(kToken);
  if (at < 0) return SetLastError(1, static_cast<const char*>(nullptr));
  m_FileHeader.title = CString(kToken).Left(32);
  SetHeaderToken(m_FileHeader.title);
  CString rest = m_strHeader.Mid(at + static_cast<int>(sizeof kToken - 1) + 1);
  int blank = rest.Find(' ');
  if (blank < 0) return SetLastError(1, static_cast<const char*>(nullptr));
  int parts[3] = {0, 0, 0};
  if (ScanVersion(rest.Left(blank), parts) != 3) return SetLastError(1, static_cast<const char*>(nullptr));
  m_FileHeader.major = parts[0];
  m_FileHeader.minor = parts[1];
  m_FileHeader.build = parts[2];
  m_FileHeader.valid = 1;
  return parts[0] > 0 ? ClearLastError() : SetLastError(1, static_cast<const char*>(nullptr));
}

int CUserRecDB::ReadFileHeader(const char* path) {
  CFile file;
  CFileException error(0, path);
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) return SetLastError(80, error);
  try {
    CArchive ar(&file, CArchive::load);
    CString line;
    if (!ar.ReadString(line)) return SetLastError(1, static_cast<const char*>(nullptr));
    m_strHeader = line;
  } catch (CException& e) {
    return SetLastError(80, e);
  }
  if (m_strHeader.Find(kToken) < 0) return SetLastError(1, static_cast<const char*>(nullptr));
  return ClearLastError();
}

int CUserRecDB::ReadUDF(CArchive& ar) {
  CQorCLocale cLocale;
  InitHeader();
  CString line;
  if (!ar.ReadString(line)) return SetLastError(80, "");
  m_strHeader = Unquoted(line);
  if (!ParseFileHeader()) return 0;
  const double revision = GetUDFRev();
  bool supplied[3] = {false, false, false};  // INVT, OPTM, JAXFAMILY
  while (ar.ReadString(line)) {
    line = Unquoted(line);
    if (line.IsEmpty()) continue;
    CUDFRecord scratch;
    if (!scratch.ParseLine(line, m_bEncrypted)) return SetLastError(75, "CUserRecDB::Read");
    CheckAndCorrectOldRecord(scratch, revision);
    if (!LoadRecord(scratch)) return SetLastError(76, "CUserRecDB::Read");
    supplied[0] |= scratch.m_nID == kINVT;
    supplied[1] |= scratch.m_nID == kOPTM;
    supplied[2] |= scratch.m_nID == kJAXFAMILY;
  }
  // Only values the file supplied are in the file numbering: those copied from the
  // template are internal already, and a variable missing altogether leaves the
  // cached selection. All three are read before SetFamily rewrites OPTM.
  auto internal = [this](int id, bool fromFile, int cached, int (*convert)(int)) {
    if (Find(id) == nullptr) return cached;
    const int value = TruncateToInt(GetValue(id));
    return fromFile ? convert(value) : value;
  };
  const int newInvt = internal(kINVT, supplied[0], m_eINVType, InvtFromFile);
  const int newOptim = internal(kOPTM, supplied[1], m_eOptType, OptimFromFile);
  const int newFamily = internal(kJAXFAMILY, supplied[2], m_eFamily, FamilyFromFile);
  // A change of numbering is not a new value: a frozen variable is converted too,
  // or it would keep a file number that means something else internally.
  SetFamily(static_cast<EFamilyType>(newFamily));
  SetValue(kJAXFAMILY, newFamily, 1);
  SetDefaultPackage();
  SetValue(kJAXPACKAGE, m_ePackage, 0);
  if (newInvt != m_eINVType) {
    m_eINVType = static_cast<EInvtType>(newInvt);
    SetDirty(1);
  }
  SetValue(kINVT, newInvt, 1);
  SetOptType(static_cast<EOptimType>(newOptim));
  SetValue(kOPTM, newOptim, 1);
  CompactOutputs();
  return ClearLastError();
}

int CUserRecDB::WriteUDF30(CArchive& ar) {
  CQorCLocale cLocale;
  ar.WriteString("\"" + GetHeaderString("3.0.0") + "\"\r\n");
  // The numbering is changed in frozen variables too (see ReadUDF).
  SetValue(kINVT, InvtToFile(m_eINVType), 1);
  SetValue(kOPTM, OptimToFile(m_eOptType), 1);
  SetValue(kJAXFAMILY, FamilyToFile(m_eFamily), 1);
  SetValue(kJAXID, m_nJAXID, 0);
  SetValue(kTRANSID, m_nTransID, 0);
  // The design goes back to the internal numbering whatever happens to the write.
  struct Restore {
    CUserRecDB& design;
    ~Restore() {
      design.SetValue(kINVT, design.m_eINVType, 1);
      design.SetValue(kOPTM, design.m_eOptType, 1);
      design.SetValue(kJAXFAMILY, design.m_eFamily, 1);
    }
  } restore{*this};
  for (const auto& entry : m_records) {
    if (entry.first > kLastWrittenID) break;
    CString text;
    if (entry.second->MakeLine(text, m_bEncrypted)) ar.WriteString("\"" + text + "\"\r\n");
  }
  return 1;
}

int CUserRecDB::ReadPSSDT() {
  const EmbeddedResource* resource = FindEmbeddedResource("PSSDT.udf");
  if (resource == nullptr || resource->size == 0) return SetLastError(80, ErrnoText(ENOENT));
  try {
    CMemFile memory(resource->data, resource->size);
    CArchive ar(&memory, CArchive::load, 4096);
    if (!ReadUDF(ar) || !CheckRecords()) return 0;
  } catch (CQorException& e) {
    return SetLastError(75, e);
  } catch (CArchiveException& e) {
    return SetLastError(70, e);
  }
  return ClearLastError();
}

int CUserRecDB::Read(const char* path) {
  CFile file;
  CFileException error(0, path);
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) return SetLastError(80, error);
  Clear();
  CUserRecDB* templateDesign = GetUdfDB();
  if (templateDesign != nullptr && templateDesign != this) CopyRecords(*templateDesign);
  try {
    if (!ReadFromFile(path, file)) return 0;
    if (!CheckRecords()) return 0;
  } catch (CQorException& e) {
    return SetLastError(80, e);
  } catch (CException& e) {
    return SetLastError(80, e);
  }
  return ClearLastError();
}

int CUserRecDB::Write(const char* path) {
  CAtomicFile target;
  CFileException error(0, path);
  if (!target.Open(path, &error)) return SetLastError(71, error);
  ClearLastError();
  SaveCustomTransDB();
  int result = 0;
  try {
    result = WriteToFile(path, target.File());
  } catch (CException& e) {
    return SetLastError(71, e);
  }
  if (!result) return 0;
  if (!target.Commit(&error)) return SetLastError(71, error);
  SetDirty(0);  // what the user sees is now what the file holds
  return 1;
}

int CUserRecDB::ReadFromFile(const char* path, CFile& file) {
  if (FilenameHasExtension(path, ".udx")) {
    file.Close();
    return ReadUDXFile(path);
  }
  CArchive ar(&file, CArchive::load, 4096);
  if (!ReadUDF(ar)) return 0;
  m_eTopology = eFlyback;
  return 1;
}

int CUserRecDB::WriteToFile(const char* path, CFile& file) {
  if (FilenameHasExtension(path, ".udx")) return WriteUDXFile(file);
  CArchive ar(&file, CArchive::store, 4096);
  int result = WriteUDF30(ar);
  ar.Flush();
  return result;
}
