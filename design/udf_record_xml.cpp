// A design variable as one "Record" element of the XML design file. The element
// carries only what the user can change; limits, formats and descriptions come
// from the default design that the reader copies first.
#include "design/udf_record.h"
#include "design/udx_record.h"
#include "xml/xml_archive.h"
#include "xml/xml_values.h"

void LoadUdxRecord(CUDFRecord& record, const UdxRecordTexts& texts) {
  const CString& type = texts.text[2];
  const CString& value = texts.text[3];
  record.m_nID = static_cast<uint32_t>(XmlTextToInt(texts.text[0].str()));
  record.m_strName = texts.text[1];
  record.m_eType = CUDFRecord::GetVType(type.IsEmpty() ? 'F' : type[0]);
  // Numbers keep the text they were written with as their value text, so that the
  // text never disagrees with the number read; a text variable's text is its value.
  record.m_strValueText = value;
  if (record.m_eType != UDF_TEXT) {
    record.m_dValue = record.m_eType == UDF_INTEGER ? XmlTextToInt(value.str()) : XmlTextToDouble(value.str());
    record.m_strValueText.Trim();
  }
  record.m_bUserSet = XmlTextIsTrue(texts.text[4]) ? 1 : 0;
  record.InitConversion();
}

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

  UdxRecordTexts texts;
  for (int n = 0; n < UdxRecordTexts::kCount; ++n) texts.text[n] = ar.LoadValue(UdxRecordTexts::kNames[n]);
  LoadUdxRecord(*this, texts);
  return true;
}
