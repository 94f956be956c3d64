// The XML design file: a "Header" and one "Record" element per variable under the
// root "XmlDocument". Only ID, name, type, value and the frozen flag travel; the
// rest of each variable comes from the default design that Read copies first.
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "design/user_rec_db.h"
#include "framework/last_error.h"
#include "framework/locale_guard.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/module.h"
#include "xml/xml_archive.h"

namespace {
const char kRoot[] = "XmlDocument";
enum { kINVT = 31, kJAXID = 42, kTRANSID = 56, kOPTM = 150, kJAXFAMILY = 158 };
}  // namespace

int CUserRecDB::WriteUDX(CXmlArchive& ar) {
  CQorCLocale cLocale;
  // Not forced: a variable the user froze keeps its value, as everywhere else.
  SetValue(kINVT, m_eINVType, 0);
  SetValue(kOPTM, m_eOptType, 0);
  SetValue(kJAXFAMILY, m_eFamily, 0);
  SetValue(kJAXID, m_nJAXID, 0);
  SetValue(kTRANSID, m_nTransID, 0);

  CString version;
  GetHeaderVersion(version);
  ar.AddElementBegin("Header");
  ar.AddValue("DocType", GetHeaderToken().c_str());
  ar.AddValue("Version", version.c_str());
  ar.AddValue("Date", GetHeaderCurrentDate().c_str());
  ar.AddElementEnd();

  for (const auto& entry : m_records) entry.second->Serialize(ar);
  return 1;
}

int CUserRecDB::ReadUDX(CXmlArchive& ar) {
  CQorCLocale cLocale;
  ClearLastError();
  ar.LoadElementBegin("Header");
  const CString date = ar.LoadValue("Date");
  const CString version = ar.LoadValue("Version");
  const CString docType = ar.LoadValue("DocType");
  m_strHeader = docType + " " + version + " " + date;
  ar.LoadElementEnd();

  // The walk goes on from the Header, where LoadElementEnd left the archive.
  CString name;
  while (ar.GetNextElement(name)) {
    if (name != "Record") continue;
    ar.EnterElement();
    CUDFRecord scratch;
    if (!scratch.Serialize(ar) || !LoadRecord(scratch)) return SetLastError(75, "CUserRecDB::Read");
    ar.LeaveElement();
  }
  return ClearLastError();
}

int CUserRecDB::ReadUDXFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return SetLastError(80, GetSystemErrorText(errno));
  CXmlArchive ar(in, kRoot);
  ar.LoadXmlFile();
  return ReadUDX(ar);
}

int CUserRecDB::WriteUDXFile(CFile& file) {
  // The archive writes to a stream, the save to the temporary file that Write
  // renames over the target only on success: the document is built in memory and
  // its bytes then go into that file, so a failed XML save keeps the old file too.
  std::ostringstream out;
  int result = 0;
  try {
    CXmlArchive ar(out, kRoot);
    result = WriteUDX(ar);
    if (!ar.SaveXmlFile()) return SetLastError(71, "Couldn't write XML file");
  } catch (CQorException& e) {
    return SetLastError(71, e);
  }
  const std::string bytes = out.str();
  constexpr std::size_t kChunk = 1u << 30;
  for (std::size_t done = 0; done < bytes.size(); done += kChunk) {
    file.Write(bytes.data() + done, static_cast<unsigned>(std::min(kChunk, bytes.size() - done)));
  }
  file.Flush();
  return result;
}
