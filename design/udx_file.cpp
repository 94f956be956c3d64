// The XML design file: a "Header" and one "Record" element per variable under the
// root "XmlDocument". Only ID, name, type, value and the frozen flag travel; the
// rest of each variable comes from the default design that Read copies first.
#include <algorithm>
#include <sstream>
#include <string>

#include "design/design_vars.h"
#include "design/udx_event_reader.h"
#include "design/user_rec_db.h"
#include "design/written_values.h"
#include "framework/last_error.h"
#include "framework/locale_guard.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "xml/xml_archive.h"

namespace {
const char kRoot[] = "XmlDocument";
}  // namespace

int CUserRecDB::WriteUDX(CXmlArchive& ar) {
  CWrittenValues values(*this);
  return WriteUDX(ar, values);
}

int CUserRecDB::WriteUDX(CXmlArchive& ar, CWrittenValues& values) {
  CQorCLocale cLocale;
  // Not forced: a variable the user froze keeps its value, as everywhere else.
  values.SetValue(DesignVar::INVT, m_eINVType, 0);
  values.SetValue(DesignVar::OPTM, m_eOptType, 0);
  values.SetValue(DesignVar::JAXFAMILY, m_eFamily, 0);
  values.SetValue(DesignVar::JAXID, m_nJAXID, 0);
  values.SetValue(DesignVar::TRANSID, m_nTransID, 0);

  CString version;
  GetHeaderVersion(version);
  ar.AddElementBegin("Header");
  ar.AddValue("DocType", GetHeaderToken().c_str());
  ar.AddValue("Version", version.c_str());
  ar.AddValue("Date", GetHeaderCurrentDate().c_str());
  ar.AddElementEnd();

  for (const auto& entry : m_records) values.Written(*entry.second).Serialize(ar);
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

// Reads as ReadUDX does, but merges each variable as the parser passes its element.
// A document that turns out malformed further on is no design at all: a read that
// merged variables before then starts again from the template, so that it merges
// nothing, as a read of the whole document would.
int CUserRecDB::ReadUDXFile(CFile& file) {
  ClearLastError();
  bool merged = false;
  UdxEventReader reader([this, &merged](const CUDFRecord& record) {
    merged = true;
    return LoadRecord(record);
  });
  XmlEventParser parser;
  if (!parser.Parse(file, reader)) {
    if (merged) StartFromTemplate();
    return SetLastError(80, XmlLoadFailureText(parser.ErrorMessage()).c_str());
  }
  reader.HeaderLine(m_strHeader);
  CString failure;
  const int code = reader.Result(failure);
  return code != 0 ? SetLastError(code, failure) : ClearLastError();
}

int CUserRecDB::WriteUDXFile(CFile& file, CWrittenValues& values) {
  // The archive writes to a stream, the save to the temporary file that Write
  // renames over the target only on success: the document is built in memory and
  // its bytes then go into that file, so a failed XML save keeps the old file too.
  std::ostringstream out;
  int result = 0;
  try {
    CXmlArchive ar(out, kRoot);
    result = WriteUDX(ar, values);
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
