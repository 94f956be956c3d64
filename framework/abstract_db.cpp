/*
 * Implements the shared database base: header-line parsing and building, the byte scrambling of
 * text lines, and the read and write paths that derived databases drive through callbacks. A text
 * read runs ReadTextFile, OpenTextSource, the derived ReadHeader, then ReadLines, which hands each
 * line to the derived LineAdder and reports each drop to the optional reporter. A text write runs
 * WriteTextFile, WriteHeader, then each record's MakeLine. The binary form runs SerializeBlock
 * into StoreBlock or LoadBlock and LoadRecords, with block ciphering and title and version checks.
 * Failures land in the ILastError state, which ReadBinary and the block loader read back to decide
 * success.
 */
#include "framework/abstract_db.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "framework/block_cipher.h"
#include "framework/block_reader.h"
#include "framework/column_codec.h"
#include "framework/record_arena.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/string_format.h"

namespace {
// Title GetHeaderVersion and GetHeaderDate fall back to when the header lacks the database's own
// token.
const char kOlderEfficiencyTitle[] = "JAX Efficiency";

// GetHeaderDate reads its fixed date columns with this.
int TwoDigits(const CString& text, int at) { return ReadIntColumn(text, at, 2); }

// A decimal number as atoi reads it, held to the int range (atoi itself is
// undefined beyond it, and a header is anyone's text).
int64_t ClampedNumber(const char* text) {
  // strtoll stops at the first non-digit, so "2.5.1" yields 2 and "5.1" yields 5.
  const long long n = std::strtoll(text, nullptr, 10);
  return n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : n);
}

// a.b.c as one number, a missing part counting 0; `a` only when the first point
// is not the first character. Wide enough for any three parts.
int64_t RevisionNumber(const CString& version) {
  // Example: "2.5.1" gives a=2, b=5 (read from "5.1") and c=1. ".5" gives a=0 because the point
  // comes first, then b=5 and c=0. A version with no point yields only a.
  int first = version.Find('.');
  int64_t a = first != 0 ? ClampedNumber(version) : 0;
  int64_t b = 0, c = 0;
  if (first >= 0) {
    CString rest = version.Mid(first + 1);
    b = ClampedNumber(rest);
    int second = rest.Find('.');
    if (second >= 0) c = ClampedNumber(rest.Mid(second + 1));
  }
  // Packs the parts two decimal digits apart, so "2.5.1" becomes 20501. A part of 100 or more
  // spills into the next place.
  return a * 10000 + b * 100 + c;
}
}  // namespace

void EncryptString(CString& s) {
  // Example: 'A' (65) becomes 130. A byte of 128 or more loses its top bit, so 200 becomes 144.
  for (int i = 0; i < s.GetLength() && s[i] != '\0'; ++i) {
    s.SetAt(i, static_cast<char>(static_cast<unsigned char>(s[i]) * 2));
  }
}

void DecryptString(CString& s) {
  // 130 returns to 65, and 144 comes back as 72.
  for (int i = 0; i < s.GetLength() && s[i] != '\0'; ++i) {
    s.SetAt(i, static_cast<char>(static_cast<unsigned char>(s[i]) >> 1));
  }
}

IQorAbstractDB::IQorAbstractDB() : m_pDataFile(std::make_unique<CQorDataFile>()) { ClearLastError(); }

IQorAbstractDB::IQorAbstractDB(const char* fileName) : IQorAbstractDB() { m_pDataFile->SetFileName(fileName); }

// The copy gets its own data file that carries only the file name, so no open state is shared. The
// reporter and the in-memory text bytes keep their defaults.
IQorAbstractDB::IQorAbstractDB(const IQorAbstractDB& other)
    : ILastError(other),
      m_bEncrypted(other.m_bEncrypted),
      m_strHeader(other.m_strHeader),
      m_strHeaderToken(other.m_strHeaderToken),
      m_pDataFile(std::make_unique<CQorDataFile>()),
      m_VersionInfo(other.m_VersionInfo),
      m_FileHeader(other.m_FileHeader) {
  m_pDataFile->SetFileName(other.GetFileName());
}

IQorAbstractDB& IQorAbstractDB::operator=(const IQorAbstractDB& other) {
  if (this != &other) {
    ILastError::operator=(other);
    m_bEncrypted = other.m_bEncrypted;
    m_strHeader = other.m_strHeader;
    m_strHeaderToken = other.m_strHeaderToken;
    m_pDataFile = std::make_unique<CQorDataFile>();
    m_pDataFile->SetFileName(other.GetFileName());
    m_VersionInfo = other.m_VersionInfo;
    m_FileHeader = other.m_FileHeader;
  }
  return *this;
}

IQorAbstractDB::~IQorAbstractDB() = default;

CString IQorAbstractDB::GetFileName() const { return m_pDataFile ? CString(m_pDataFile->GetFileName()) : CString(); }

int IQorAbstractDB::SetFileName(const char* name) { return m_pDataFile ? m_pDataFile->SetFileName(name) : 0; }

// When the module version cannot be read, this returns 0 and leaves the header unchanged. The
// trailing blank lets GetHeaderVersion find where the version ends.
int IQorAbstractDB::InitHeader() {
  int major = 0, minor = 0, build = 0, priv = 0;
  if (!GetFileVersion(major, minor, build, priv)) return 0;
  m_strHeader.Format("%s %d.%d.%d ", m_strHeaderToken.c_str(), major, minor, build);
  return 1;
}

int IQorAbstractDB::GetHeaderVersion(CString& version) const {
  CString title = m_strHeaderToken;
  int at = m_strHeader.Find(title);
  // An empty token is treated as absent, so the older title is tried instead.
  if (title.IsEmpty() || at < 0) {
    title = kOlderEfficiencyTitle;
    at = m_strHeader.Find(title);
    if (at < 0) return 0;
  }
  CString rest = m_strHeader.Mid(at + title.GetLength());
  rest.TrimLeft(' ');
  int blank = rest.Find(' ');
  if (blank < 0) return 0;
  version = rest.Left(blank);
  return 1;
}

int IQorAbstractDB::GetHeaderDate(CString& date) const {
  CString version;
  if (!GetHeaderVersion(version)) return 0;
  CString title = m_strHeader.Find(m_strHeaderToken) >= 0 && !m_strHeaderToken.IsEmpty() ? m_strHeaderToken
                                                                                           : CString(kOlderEfficiencyTitle);
  CString rest = m_strHeader.Mid(m_strHeader.Find(title) + title.GetLength());
  rest.TrimLeft(' ');
  date = rest.Mid(version.GetLength()).Trim();
  // A header with a version but no date reports the current time in the header's format.
  if (date.IsEmpty()) date = GetHeaderCurrentDate();
  return 1;
}

// Reads the fixed columns of "mm/dd/yy HH:MM:SS", the layout GetHeaderCurrentDate produces: month
// at 0, day at 3, year at 6, hour at 9, minute at 12, second at 15.
int IQorAbstractDB::GetHeaderDate(CTime& time) const {
  CString date;
  if (!GetHeaderDate(date)) return 0;
  int year = TwoDigits(date, 6);
  // Two-digit years below 48 become 20xx and the others 19xx, so "05" gives 2005 and "97" gives
  // 1997.
  year += year < 48 ? 2000 : 1900;
  time = CTime(year, TwoDigits(date, 0), TwoDigits(date, 3), TwoDigits(date, 9), TwoDigits(date, 12),
               TwoDigits(date, 15));
  return 1;
}

CString IQorAbstractDB::GetHeaderCurrentDate() { return CTime::GetCurrentTime().Format("%m/%d/%y %H:%M:%S"); }

CString IQorAbstractDB::GetHeaderString(const char* version) const {
  CString v(version);
  if (v.IsEmpty() && !GetHeaderVersion(v)) v = "3.5.0";
  CString line = m_strHeaderToken + " " + v + "  12/25/01 23:59:59";
  if (m_bEncrypted) EncryptString(line);
  return line;
}

double IQorAbstractDB::GetUDFRev() const {
  CString version;
  if (!GetHeaderVersion(version)) return 0.0;
  CString name = GetFileName();
  name.TrimRight();
  // ReverseFind gives -1 when there is no '/', so the whole name is kept.
  name = name.Mid(name.ReverseFind('/') + 1);
  if (name.CompareNoCase("PSSDT$.qor") == 0) return 3.0;
  // The thresholds are packed revisions. 20501 gives 2.5, 20502 gives 3.0, 10014 gives 1.0, and
  // anything below 10000 gives 0.0.
  const int64_t n = RevisionNumber(version);
  if (n < 10000) return 0.0;
  if (n < 10015) return 1.0;
  if (n < 20002) return 2.0;
  if (n < 20502) return 2.5;
  return 3.0;
}

// Both directions call the same routine with the same key.
void IQorAbstractDB::EncryptBlock(unsigned char* data, unsigned long length) {
  qordata::ApplyBlockCipher(data, length, qordata::GetCipherKey());
}

void IQorAbstractDB::DecryptBlock(unsigned char* data, unsigned long length) {
  qordata::ApplyBlockCipher(data, length, qordata::GetCipherKey());
}

// Records come from the load's arena, and the sized delete hands the record's size back so the
// arena can release it.
void* IQorAbstractRecord::operator new(size_t size) { return qordata::CRecordArena::Allocate(size); }

void IQorAbstractRecord::operator delete(void* record, size_t size) noexcept {
  qordata::CRecordArena::Release(record, size);
}

// Success is judged only by the error code Serialize leaves: 0 or less counts as read.
int IQorAbstractDB::ReadBinary(const char* fileName) {
  CFile file(fileName, CFile::modeRead | CFile::shareDenyWrite);
  CArchive ar(&file, CArchive::load, 4096);
  Serialize(ar);
  return GetLastError() <= 0;
}

// Always rereads the first line, whatever was read before. A mismatched title leaves the stored
// header as it was.
int IQorAbstractDB::ReadHeaderLine(const char* alternateTitle) {
  CString line;
  m_pDataFile->SeekTop();
  if (!m_pDataFile->ReadString(line)) return 0;
  if (m_bEncrypted) DecryptString(line);
  auto starts = [&line](const CString& title) {
    return !title.IsEmpty() && line.Left(title.GetLength()).CompareNoCase(title) == 0;
  };
  if (!starts(m_strHeaderToken) && !(alternateTitle && starts(CString(alternateTitle)))) return 0;
  m_strHeader = line;
  return 1;
}

// A header with no version is still built, with nothing between the separator and the date.
CString IQorAbstractDB::MakeHeaderLine(const char* separator, const char* trailer) const {
  CString version;
  GetHeaderVersion(version);
  return m_strHeaderToken + separator + version + "  " + GetHeaderCurrentDate() + trailer;
}

int IQorAbstractDB::WriteHeaderLine(const char* separator, const char* trailer) {
  CString line = MakeHeaderLine(separator, trailer);
  if (m_bEncrypted) EncryptString(line);
  return m_pDataFile->WriteString(line, 1);
}

int IQorAbstractDB::ReadBinaryBytes(const void* data, size_t size) {
  // A null pointer becomes an empty source of size 0.
  CMemFile file(data != nullptr ? static_cast<const unsigned char*>(data) : nullptr, data != nullptr ? size : 0);
  CArchive ar(&file, CArchive::load, 4096);
  Serialize(ar);
  return GetLastError() <= 0;
}

int IQorAbstractDB::ReadTextBytes(const void* data, size_t size) {
  // The reader is the one for files: it takes the bytes when it opens its source.
  m_pTextBytes = data != nullptr ? data : "";
  // While these are set, OpenTextSource reads from them instead of a file. The name given to Read
  // is then only a label, "(memory)" when the database has none. They are cleared afterwards so
  // that later reads open files again.
  m_nTextBytes = data != nullptr ? size : 0;
  const CString name = GetFileName();
  const int read = Read(name.IsEmpty() ? "(memory)" : static_cast<const char*>(name));
  m_pTextBytes = nullptr;
  m_nTextBytes = 0;
  return read;
}

int IQorAbstractDB::OpenTextSource(const char* fileName) {
  if (m_pTextBytes != nullptr) return m_pDataFile->OpenBytesRead(m_pTextBytes, m_nTextBytes);
  // The open failure stays in the data file, as callers of the databases expect. A
  // refused name must not fall back to the previous file.
  return SetFileName(fileName) && m_pDataFile->OpenFileRead();
}

int IQorAbstractDB::ReadTextFile(const char* fileName, const LineAdder& addLine) {
  Clear();
  if (!OpenTextSource(fileName)) return 0;
  if (!ReadHeader()) {
    m_pDataFile->CloseFile();
    return 0;
  }
  ReadLines(1, addLine);
  m_pDataFile->CloseFile();
  return 1;
}

void IQorAbstractDB::ReadLines(int number, const LineAdder& addLine) {
  // Indexed by the verdict's numeric value, so this order must follow ELineVerdict's.
  static const EReadDrop kDropOf[] = {EReadDrop::kNotARecord, EReadDrop::kNotARecord, EReadDrop::kRefusedLine,
                                      EReadDrop::kRefusedLine, EReadDrop::kLineNotRead};
  CString line;
  size_t start = m_pDataFile->GetReadPosition();
  while (m_pDataFile->ReadString(line)) {
    ++number;
    const ELineVerdict verdict = addLine(line);
    const size_t end = m_pDataFile->GetReadPosition();
    if (verdict != ELineVerdict::kTaken && m_pReporter != nullptr) {
      SReadDrop drop;
      drop.what = kDropOf[static_cast<int>(verdict)];
      drop.number = number;
      drop.offset = start;
      // The read positions before and after each line give the byte range the dropped line held.
      drop.bytes = end - start;
      if (verdict == ELineVerdict::kRefused) drop.text = GetLastError(drop.code);
      Report(drop);
    }
    start = end;
  }
  // An empty line ends the read, and whatever follows it is never looked at.
  const size_t size = m_pDataFile->GetContentSize();
  if (start >= size || m_pReporter == nullptr) return;
  SReadDrop drop;
  drop.what = EReadDrop::kLinesNotRead;
  drop.number = number + 1;
  drop.offset = start;
  drop.bytes = size - start;
  // Counts the lines past the stopping point without giving them to addLine. drop.number is the
  // first of them.
  while (m_pDataFile->GetReadPosition() < size) {
    if (m_pDataFile->ReadString(line)) ++drop.lines;
  }
  Report(drop);
}

void IQorAbstractDB::Report(SReadDrop drop) const {
  if (m_pReporter != nullptr) m_pReporter->Dropped(drop);
}

int IQorAbstractDB::WriteTextFile(const char* fileName, const RecordWalker& walk) {
  // A refused name or an unopenable file returns 0 and leaves the error in the data file.
  if (!SetFileName(fileName) || !m_pDataFile->OpenFileWrite()) return 0;
  if (!WriteHeader()) {
    SetLastError(m_pDataFile.get(), 0);
    m_pDataFile->CloseFile();
    return 0;
  }
  bool written = true;
  // After the first failed write the flag stays false and later records are skipped.
  walk([&](IQorAbstractRecord& record) {
    CString line;
    if (written && record.MakeLine(line, m_bEncrypted)) written = m_pDataFile->WriteString(line, 1) != 0;
  });
  if (!written) SetLastError(m_pDataFile.get(), 0);
  // A failed line leaves the pending file uncommitted: CloseFile keeps the old one.
  if (!m_pDataFile->CloseFile()) return SetLastError(m_pDataFile.get(), 0);
  return written ? 1 : 0;
}

int IQorAbstractDB::WriteTextArchive(CArchive& ar, const char* headerLine, const RecordWalker& walk) {
  CString version;
  // Nothing is written when the header has no version. The header text itself comes from the
  // caller.
  if (!GetHeaderVersion(version)) return SetLastError(71, "GetHeaderVersion failed.");
  try {
    CString header(headerLine);
    if (m_bEncrypted) EncryptString(header);
    ar.WriteString("\"" + header + "\"\r\n");
    walk([&](IQorAbstractRecord& record) {
      CString line;
      if (record.MakeLine(line, m_bEncrypted)) ar.WriteString("\"" + line + "\"\r\n");
    });
  } catch (CException& e) {
    return SetLastError(70, e);
  }
  return 1;
}

void IQorAbstractDB::SerializeBlock(CArchive& ar, const RecordWalker& walk, const RecordFactory& create,
                                    const RecordAdder& add, const BlockHead& head) {
  SerializeBlock(ar, walk, create, add, head, nullptr);
}

void IQorAbstractDB::SerializeBlock(CArchive& ar, const RecordWalker& walk, const RecordFactory& create,
                                    const RecordAdder& add, const BlockHead& head, const RecordReserve& reserve) {
  try {
    if (ar.IsStoring()) {
      StoreBlock(ar, walk, head);
    } else {
      LoadBlock(ar, create, add, head, reserve);
    }
  } catch (CException& e) {
    SetLastError(70, e);
  }
}

// The block is built whole in memory so it can be enciphered as one piece before it reaches the
// outer archive. The write order is title, version, head, then records, which is the order
// LoadBlock reads.
void IQorAbstractDB::StoreBlock(CArchive& outer, const RecordWalker& walk, const BlockHead& head) {
  CMemFile memory(1024);
  CArchive ar(&memory, CArchive::store);
  ar << m_strHeaderToken;
  ar << m_VersionInfo;
  if (head) head(ar);
  walk([&ar](IQorAbstractRecord& record) { record.Serialize(ar); });
  std::vector<unsigned char> block = memory.Detach();
  if (m_bEncrypted) EncryptBlock(block.data(), block.size());
  outer.Write(block.data(), static_cast<unsigned>(block.size()));
}

void IQorAbstractDB::LoadBlock(CArchive& outer, const RecordFactory& create, const RecordAdder& add,
                               const BlockHead& head, const RecordReserve& reserve) {
  const CString key = qordata::GetCipherKey();
  // The block is all the bytes left in the outer archive, deciphered with the module key when the
  // cipher flag is set.
  qordata::CBlockReader block(outer, outer.BytesLeft(), m_bEncrypted ? key.c_str() : nullptr);
  // Clearing comes before every check, so a refused block leaves the database empty.
  Clear();
  CString title;
  CQorAppVersionInfo stored;
  bool headerRead = true;
  // A block whose head cannot even be read (another key, not a database at all)
  // is refused like one of another version, not reported as damaged records.
  try {
    block.Parse([&title, &stored](CArchive& ar) {
      ar >> title;
      ar >> stored;
    });
  } catch (CException&) {
    headerRead = false;
  }
  // Only major and minor must match, so the build number may differ.
  const bool accepted = headerRead && title == m_strHeaderToken && stored.m_nMajor == m_VersionInfo.m_nMajor &&
                        stored.m_nMinor == m_VersionInfo.m_nMinor;
  if (headerRead && head) {
    try {
      block.Parse(head);
    } catch (CException&) {
      // A head failure matters only for an accepted block. SerializeBlock then turns it into code
      // 70.
      if (accepted) throw;
    }
  }
  if (!accepted) {
    SetLastError(74, "Incompatible database version. Cannot be loaded.");
    return;
  }
  LoadRecords(block, create, add, reserve);
}

void IQorAbstractDB::LoadRecords(qordata::CBlockReader& block, const RecordFactory& create, const RecordAdder& add,
                                 const RecordReserve& reserve) {
  // Records take about as much memory as their bytes in the block.
  qordata::CRecordArena records(static_cast<size_t>(block.Left()));
  // A record without a mark reads nothing; stopping there keeps a damaged block
  // from spinning forever.
  int number = 0;
  while (block.Left() > 0) {
    const uint64_t before = block.Position();
    ++number;
    std::unique_ptr<IQorAbstractRecord> record;
    try {
      // A record read again over a wider window starts afresh.
      block.Parse([&record, &create](CArchive& ar) {
        record = create();
        record->Serialize(ar);
      });
    } catch (CException& e) {
      char why[256] = "";
      e.GetErrorMessage(why, sizeof why);
      // The unread range is reported first. SerializeBlock then turns the rethrown exception into
      // code 70.
      ReportUnreadTail(number, before, block.Size(), why);
      throw;
    }
    if (block.Position() == before) {
      ReportUnreadTail(number, before, block.Size(), "no record mark");
      break;
    }
    // Records of a block are about as long as one another: the first tells
    // roughly how many the rest of the bytes hold.
    if (number == 1) {
      // Example: a first record of 50 bytes with 1000 bytes left gives 20 more, so reserve is
      // asked for 21.
      const size_t more = static_cast<size_t>(block.Left() / (block.Position() - before));
      records.ExpectMore(more);
      if (reserve) reserve(1 + more);
    }
    // A refused record is deleted when `record` leaves scope, and only the reporter learns of it.
    if (add(record.get())) {
      record.release();
    } else if (m_pReporter != nullptr) {
      SReadDrop drop;
      drop.what = EReadDrop::kRefusedRecord;
      drop.number = number;
      drop.offset = before;
      drop.bytes = block.Position() - before;
      drop.text = GetLastError(drop.code);
      Report(drop);
    }
  }
}

void IQorAbstractDB::ReportUnreadTail(int number, uint64_t offset, uint64_t size, const CString& why) const {
  SReadDrop drop;
  drop.what = EReadDrop::kBytesNotRead;
  drop.number = number;
  drop.offset = offset;
  // Everything from `offset` to the block's end counts as one unread range, tagged with the record
  // that failed.
  drop.bytes = size - offset;
  drop.text = why;
  Report(drop);
}
