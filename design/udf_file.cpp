// The text user data file and the compiled-in default template.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "design/design_vars.h"
#include "design/user_rec_db.h"
#include "design/written_values.h"
#include "framework/accessors.h"
#include "framework/formatting.h"
#include "framework/formatting_helpers.h"
#include "framework/fs_exist.h"
#include "framework/locale_guard.h"
#include "platform/archive.h"
#include "platform/atomic_file.h"
#include "platform/embedded_resource.h"
#include "platform/exceptions.h"
#include "platform/module.h"
#include "platform/string_format.h"

namespace {
const char kToken[] = "User Data File";
using namespace DesignVar;

// The text form carries the variables up to this one.
constexpr uint32_t kLastWrittenID = ILIMITMAXE;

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

// A line of a user data file without its enclosing double quotes, in place.
void Unquote(CString& line) {
  std::string& text = line.str();
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text.pop_back();
    text.erase(0, 1);
  }
}

CString ErrnoText(int osError) { return qordata::GetSystemErrorText(osError); }

// True when the ID columns hold a number: digits, with blanks around them.
bool HasVariableId(const CString& line) {
  CString id = line.Left(3);
  id.Trim();
  if (id.IsEmpty()) return false;
  for (const char c : id.str()) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

CString SkippedLinesNote(int count) {
  return count == 1 ? CString("Skipped 1 line that is not a design variable.")
                    : qordata::FormatString("Skipped %d lines that are not design variables.", count);
}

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
  m_nSkippedLines = 0;
  CString line;
  if (!ar.ReadString(line)) return SetLastError(80, "");
  Unquote(line);
  m_strHeader = line;
  if (!ParseFileHeader()) return 0;
  const double revision = GetUDFRev();
  bool supplied[3] = {false, false, false};  // INVT, OPTM, JAXFAMILY
  // Each line is parsed into a fresh record's copy; assigning reuses its strings.
  const CUDFRecord fresh;
  CUDFRecord scratch;
  while (ar.ReadString(line)) {
    Unquote(line);
    if (line.IsEmpty()) continue;
    if (m_bEncrypted) DecryptString(line);
    if (!HasVariableId(line)) {
      ++m_nSkippedLines;
      continue;
    }
    // The columns end where the line's first NUL byte ends it as a C string.
    line.str().resize(std::strlen(line.c_str()));
    scratch = fresh;
    scratch.ParseColumns(line);
    CheckAndCorrectOldRecord(scratch, revision);
    if (!LoadRecord(scratch)) return SetLastError(76, "CUserRecDB::Read");
    supplied[0] |= scratch.m_nID == INVT;
    supplied[1] |= scratch.m_nID == OPTM;
    supplied[2] |= scratch.m_nID == JAXFAMILY;
  }
  // Only values the file supplied are in the file numbering: those copied from the
  // template are internal already, and a variable missing altogether leaves the
  // cached selection. All three are read before SetFamily rewrites OPTM.
  auto internal = [this](int id, bool fromFile, int cached, int (*convert)(int)) {
    if (Find(id) == nullptr) return cached;
    const int value = qordata::TruncateToInt(GetValue(id));
    return fromFile ? convert(value) : value;
  };
  const int newInvt = internal(INVT, supplied[0], m_eINVType, InvtFromFile);
  const int newOptim = internal(OPTM, supplied[1], m_eOptType, OptimFromFile);
  const int newFamily = internal(JAXFAMILY, supplied[2], m_eFamily, FamilyFromFile);
  // A change of numbering is not a new value: a frozen variable is converted too,
  // or it would keep a file number that means something else internally.
  SetFamily(static_cast<EFamilyType>(newFamily));
  SetValue(JAXFAMILY, newFamily, 1);
  SetDefaultPackage();
  SetValue(JAXPackage, m_ePackage, 0);
  if (newInvt != m_eINVType) {
    m_eINVType = static_cast<EInvtType>(newInvt);
    SetDirty(1);
  }
  SetValue(INVT, newInvt, 1);
  SetOptType(static_cast<EOptimType>(newOptim));
  SetValue(OPTM, newOptim, 1);
  CompactOutputs();
  return ReportSkippedLines();
}

int CUserRecDB::ReportSkippedLines() {
  if (m_nSkippedLines == 0) return ClearLastError();
  SetLastError(0, SkippedLinesNote(m_nSkippedLines));
  return 1;
}

int CUserRecDB::WriteUDF30(CArchive& ar) {
  CWrittenValues values(*this);
  return WriteUDF30(ar, values);
}

int CUserRecDB::WriteUDF30(CArchive& ar, CWrittenValues& values) {
  CQorCLocale cLocale;
  ar.WriteString("\"" + GetHeaderString("3.0.0") + "\"\r\n");
  // The file numbering goes into frozen variables too (see ReadUDF).
  values.SetValue(INVT, InvtToFile(m_eINVType), 1);
  values.SetValue(OPTM, OptimToFile(m_eOptType), 1);
  values.SetValue(JAXFAMILY, FamilyToFile(m_eFamily), 1);
  values.SetValue(JAXID, m_nJAXID, 0);
  values.SetValue(TRANSID, m_nTransID, 0);
  // Two strings for every line, so that writing allocates once, not per line.
  CString text, quoted;
  for (const auto& entry : m_records) {
    if (entry.first > kLastWrittenID) break;
    if (!values.Written(*entry.second).MakeLine(text, m_bEncrypted)) continue;
    quoted = "\"";
    quoted += text;
    quoted += "\"\r\n";
    ar.WriteString(quoted);
  }
  return 1;
}

int CUserRecDB::ReadPSSDT() {
  const qordata::EmbeddedResource* resource = qordata::FindEmbeddedResource("PSSDT.udf");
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
  return ReadForm(file, DesignFormOfName(path));
}

int CUserRecDB::Write(const char* path) {
  qordata::CAtomicFile target;
  CFileException error(0, path);
  if (!target.Open(path, &error)) return SetLastError(71, error);
  if (!WriteForm(target.File(), DesignFormOfName(path))) return 0;
  if (!target.Commit(&error)) return SetLastError(71, error);
  SetDirty(0);  // what the user sees is now what the file holds
  return 1;
}

void CUserRecDB::StartFromTemplate() {
  Clear();
  CUserRecDB* templateDesign = GetUdfDB();
  if (templateDesign != nullptr && templateDesign != this) CopyRecords(*templateDesign);
}

int CUserRecDB::ReadForm(CFile& file, EDesignForm form) {
  m_nSkippedLines = 0;
  try {
    return form == EDesignForm::kBinary ? ReadBinary(file) : ReadText(file, form);
  } catch (CQorException& e) {
    return SetLastError(80, e);
  } catch (CException& e) {
    return SetLastError(80, e);
  }
}

int CUserRecDB::ReadText(CFile& file, EDesignForm form) {
  StartFromTemplate();
  if (form == EDesignForm::kXml) {
    if (!ReadUDXFile(file)) return 0;
  } else {
    CArchive ar(&file, CArchive::load, 4096);
    if (!ReadUDF(ar)) return 0;
    m_eTopology = eFlyback;
  }
  if (!CheckRecords()) return 0;
  return ReportSkippedLines();
}

// The archive reads field by field; from memory that costs nothing, from a file a
// call into the C library each time. So the bytes are read in one go first.
int CUserRecDB::ReadBinary(CFile& file) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(file.GetBytesLeft()));
  bytes.resize(file.Read(bytes.data(), static_cast<unsigned>(bytes.size())));
  CMemFile memory(std::move(bytes));
  CArchive ar(&memory, CArchive::load);
  BinarySerialize(ar);
  return ClearLastError();
}

int CUserRecDB::WriteForm(CFile& file, EDesignForm form) {
  ClearLastError();
  try {
    if (form == EDesignForm::kBinary) {
      CArchive ar(&file, CArchive::store);
      BinarySerialize(ar);
      ar.Flush();
      return 1;
    }
    CWrittenValues values(*this);
    WriteCustomCores(values);
    if (form == EDesignForm::kXml) return WriteUDXFile(file, values);
    CArchive ar(&file, CArchive::store, 4096);
    const int result = WriteUDF30(ar, values);
    ar.Flush();
    return result;
  } catch (CException& e) {
    return SetLastError(71, e);
  }
}
