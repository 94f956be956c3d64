// The C header that gives every design variable a preprocessor name for its ID,
// for the other programs of the product that address variables by name.
#include "design/design_vars.h"
#include "design/user_rec_db.h"
#include "framework/app_version.h"
#include "platform/afx_message_box.h"
#include "platform/message_box.h"
#include "platform/string_format.h"
#include "platform/string_table.h"

namespace {
const unsigned kHeaderNameString = 1;
const char kCRLF[] = "\r\n";
// Names shorter than this get a second tab, so that short IDs line up.
const int kShortName = 4;

// The macro that names a variable, from the table of variables.
CString Macro(DesignVar::Id id) { return CString("QOR_") + DesignVar::NameOf(id); }
}  // namespace

int CUserRecDB::SaveIDsMap() { return SaveIDsMap(qordata::LoadResourceString); }

int CUserRecDB::SaveIDsMap(const StringLoader& loadString) {
  CString fileName;
  if (!loadString || !loadString(kHeaderNameString, fileName)) {
    qordata::AfxMessageBox("Error Loading String: IDS_QOR_DEF_ID_H", MB_ICONSTOP);
    return 0;
  }
  fileName.Trim();
  if (!SetFileName(fileName) || !m_pDataFile->OpenFileWrite()) return SetLastError(m_pDataFile.get(), 0);
  const int written = WriteIDsMap();
  // An unfinished write is dropped by CloseFile, leaving any previous file intact.
  if (!m_pDataFile->CloseFile() || !written) return SetLastError(m_pDataFile.get(), 0);
  return 1;
}

// Five kinds of write, each of which ends its block with a CR LF of its own: that
// line end makes the empty lines after the include guard and the version block.
int CUserRecDB::WriteIDsMap() {
  auto write = [this](const CString& block) { return m_pDataFile->WriteString(block, 0) != 0; };

  const CString head = "// " + GetFileName() + kCRLF + "//" + kCRLF + "// Created " + GetHeaderCurrentDate() + kCRLF +
                       CString('/', 70) + kCRLF + "#ifndef _QOR_DATAEXT_DEF_ID_H" + kCRLF +
                       "#define _QOR_DATAEXT_DEF_ID_H" + kCRLF;
  int major = 0, minor = 0, revision = 0, build = 0;
  GetFileVersion(major, minor, revision, build);
  const CString version = qordata::FormatString(
      "#define QOR_DATAEXT_VER_MAJOR\t\t%d\r\n#define QOR_DATAEXT_VER_MINOR\t\t%d\r\n"
      "#define QOR_DATAEXT_VER_REVISION\t\t%d\r\n#define QOR_DATAEXT_VER_BUILD\t\t%d\r\n",
      major, minor, revision, build);
  if (!write(head) || !write(version)) return 0;

  // A failed variable line ends the list; the blocks after it are still written.
  for (const auto& entry : m_records) {
    const CString& name = entry.second->m_strName;
    const CString gap('\t', name.GetLength() < kShortName ? 2 : 1);
    if (!write("#define  QOR_" + name + gap + qordata::FormatString("%u", entry.first))) break;
  }

  const CString outputs = CString(kCRLF) + kCRLF + qordata::FormatString("#define QOR_NUMOUTS\t%d", NUM_OUTS) + kCRLF +
                          kCRLF + "#define QOR_VO_FIRST\t" + Macro(DesignVar::VO1) + kCRLF +
                          "#define QOR_VO_LAST\tQOR_VO_FIRST + QOR_NUMOUTS" + kCRLF + "#define QOR_IO_FIRST\t" +
                          Macro(DesignVar::IO1) + kCRLF + "#define QOR_IO_LAST\tQOR_IO_FIRST + QOR_NUMOUTS" + kCRLF +
                          "#define QOR_PO_FIRST\t" + Macro(DesignVar::PO1) + kCRLF +
                          "#define QOR_PO_LAST\tQOR_PO_FIRST + QOR_NUMOUTS" + kCRLF + kCRLF;
  if (!write(outputs)) return 0;
  return write(CString("#endif") + kCRLF + "//" + kCRLF) ? 1 : 0;
}
