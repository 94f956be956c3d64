// A design variable as one "Record" element of the XML design file. The element
// carries only what the user can change; limits, formats and descriptions come
// from the default design that the reader copies first.
#include "design/udf_record.h"
#include "xml/xml_archive.h"

bool CUDFRecord::Serialize(CXmlArchive& ar) {
  if (!ar.IsLoading()) {
    ar.AddElementBegin("Record");
    ar.AddValue("ID", static_cast<unsigned long>(m_nID));
    ar.AddValue("Name", m_strName.c_str());
    ar.AddValue("Type", CString(GetCharVType(), 1).c_str());
    switch (m_eType) {
      case UDF_INTEGER:
        ar.AddValue("Value", m_dValue, "%.0f");
        break;
      case UDF_FLOAT:
        ar.AddValue("Value", m_dValue, m_strFormatUS.c_str());
        break;
      default:
        ar.AddValue("Value", m_strValueText.c_str());
    }
    ar.AddValue("Frozen", m_bUserSet != 0);
    ar.AddElementEnd();
    return true;
  }

  m_nID = static_cast<uint32_t>(ar.LoadValueInt("ID"));
  m_strName = ar.LoadValue("Name");
  const CString type = ar.LoadValue("Type");
  m_eType = GetVType(type.IsEmpty() ? 'F' : type[0]);
  // Numbers keep the text they were written with as their value text, so that the
  // text never disagrees with the number read; a text variable's text is its value.
  m_strValueText = ar.LoadValue("Value");
  if (m_eType != UDF_TEXT) {
    m_dValue = m_eType == UDF_INTEGER ? ar.LoadValueInt("Value") : ar.LoadValueDouble("Value");
    m_strValueText.Trim();
  }
  m_bUserSet = ar.LoadValueBool("Frozen") ? 1 : 0;
  InitConversion();
  return true;
}
