// A design variable as one "Record" element: what each kind writes as its value,
// and what a scratch record takes from an element when it is read.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "design/udf_record.h"
#include "framework/last_error.h"
#include "xml/xml_archive.h"
#include "xml/xml_document.h"

namespace {

// The texts of the children of the first Record element in a stored document.
std::string ChildText(const XmlDocument& document, const char* child) {
  // Returns "<missing>" instead of failing, so an absent child shows as a readable mismatch in the
  // EXPECT_EQ that uses it. Only the first Record and the first child of each name are looked at.
  const XmlNode* record = document.Root()->FindChildElement("Record");
  const XmlNode* element = record ? record->FindChildElement(child) : nullptr;
  return element ? element->ChildText() : "<missing>";
}

// Stores `record` into a fresh archive and parses what was written.
void StoreAndParse(CUDFRecord& record, XmlDocument& document) {
  // The archive lives inside the braces, so it is gone before out.str() is read. An ASSERT in this
  // void helper returns only from the helper, and the caller then goes on with an empty document.
  std::ostringstream out;
  {
    CXmlArchive ar(out, "XmlDocument");
    ASSERT_TRUE(record.Serialize(ar));
    ASSERT_TRUE(ar.SaveXmlFile());
  }
  std::istringstream in(out.str());
  ASSERT_TRUE(document.Parse(in)) << document.ErrorMessage();
}

// Reads the first Record element of `xml` into `record`.
void LoadFirstRecord(const std::string& xml, CUDFRecord& record) {
  // Root-level elements are skipped until the first Record. If there is none, the ASSERT_EQ stops
  // the helper. EnterElement must come first, because Serialize loads each child by name from the
  // current element.
  std::istringstream in(xml);
  CXmlArchive ar(in, "XmlDocument");
  ar.LoadXmlFile();
  CString name;
  while (ar.GetNextElement(name) && name != "Record") {
  }
  ASSERT_EQ("Record", name);
  ar.EnterElement();
  EXPECT_TRUE(record.Serialize(ar));
}

// Every case shares ID 76 and name BM. The pieces are pasted in without escaping, so each case
// controls only the raw Type, Value and Frozen text.
std::string RecordXml(const std::string& type, const std::string& value, const std::string& frozen) {
  return "<XmlDocument><Record><ID>76</ID><Name>BM</Name><Type>" + type + "</Type><Value>" + value +
         "</Value><Frozen>" + frozen + "</Frozen></Record></XmlDocument>";
}

TEST(UdfRecordXmlTest, StoringWritesEachKindsValue) {
  struct Case {
    UDF_TYPE type;
    const char* format;
    double value;
    const char* valueText;
    int frozen;
    const char* typeText;
    const char* expectedValue;
  };
  // Integers are always written with "%.0f" whatever their format, so 85.6 gives "86" and -3.2
  // gives "-3". Floats use their own format: 3.14159 with "%6.2f" gives "  3.14", with its leading
  // spaces. A text variable writes its value text, markup characters included.
  const Case cases[] = {
      {UDF_INTEGER, "%4.0d", 85.6, "", 0, "I", "86"},
      {UDF_INTEGER, "%6d", -3.2, "", 1, "I", "-3"},
      {UDF_FLOAT, "%6.2f", 3.14159, "", 1, "F", "  3.14"},
      {UDF_FLOAT, "%5.3f", 0.5, "", 0, "F", "0.500"},
      {UDF_TEXT, "%10s", 7.0, " a<b> & \"c\" ", 0, "T", " a<b> & \"c\" "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedValue);
    // 4000000000 does not fit in a signed 32-bit int but does fit in the unsigned ID, so it checks
    // that the ID is written unsigned.
    CUDFRecord record(4000000000ul, "VAR_1", "Described", c.type, c.format, 0, 100, 0, c.value, 0);
    // For a text variable, only m_strValueText is written, so the number 7.0 must not show up in
    // Value.
    if (c.type == UDF_TEXT) record.m_strValueText = c.valueText;
    record.SetUserSet(c.frozen);
    XmlDocument document;
    StoreAndParse(record, document);
    EXPECT_EQ("4000000000", ChildText(document, "ID"));
    EXPECT_EQ("VAR_1", ChildText(document, "Name"));
    EXPECT_EQ(c.typeText, ChildText(document, "Type"));
    EXPECT_EQ(c.expectedValue, ChildText(document, "Value"));
    EXPECT_EQ(c.frozen ? "TRUE" : "FALSE", ChildText(document, "Frozen"));
    // Only these five travel.
    int children = 0;
    // Counts every element child of the stored Record. Five means ID, Name, Type, Value and
    // Frozen, with no limits, formats or description.
    for (const XmlNode* n = document.Root()->FindChildElement("Record")->FirstChildElement(); n;
         n = n->NextSiblingElement()) {
      ++children;
    }
    EXPECT_EQ(5, children);
  }
}

TEST(UdfRecordXmlTest, LoadingTakesValueByKind) {
  struct Case {
    const char* type;
    const char* value;
    UDF_TYPE expectedType;
    double expectedValue;
    const char* expectedText;
  };
  // An empty Type falls back to 'F'. An unknown letter such as X gives a text variable. "12.7"
  // read as an integer gives 12 but keeps "12.7" as its text. Number texts are trimmed (" 3.50 "
  // gives "3.50"), while text values keep their spaces.
  const Case cases[] = {
      {"", "12.75", UDF_FLOAT, 12.75, "12.75"},      // an empty type counts as floating
      {"F", " 3.50 ", UDF_FLOAT, 3.5, "3.50"},
      {"I", "12.7", UDF_INTEGER, 12, "12.7"},         // integers read as integers
      {"T", "  padded  ", UDF_TEXT, 0, "  padded  "},  // text kept as it is
      {"X", "42", UDF_TEXT, 0, "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("type '") + c.type + "'");
    // Each case starts from a default record, so the description and both formats checked below
    // prove that loading leaves them alone.
    CUDFRecord record;
    LoadFirstRecord(RecordXml(c.type, c.value, "FALSE"), record);
    EXPECT_EQ(76u, record.GetID());
    EXPECT_EQ("BM", record.GetName());
    EXPECT_EQ(c.expectedType, record.m_eType);
    EXPECT_DOUBLE_EQ(c.expectedValue, record.GetValue());
    EXPECT_EQ(c.expectedText, record.GetStringValue());
    // Everything else stays as it was; the conversion follows the new ID.
    EXPECT_EQ("New UDF variable", record.m_strDescription);
    EXPECT_EQ("%g", record.GetFormatUS());
    EXPECT_EQ("%6.0f", record.GetFormatSI());
  }
}

TEST(UdfRecordXmlTest, FrozenIsTrueInAnyCaseOnly) {
  // Only "true" in some mix of case counts. "yes", "1", a leading space and an empty text all give
  // 0.
  const std::pair<const char*, int> cases[] = {{"TRUE", 1}, {"true", 1}, {"True", 1}, {"FALSE", 0},
                                               {"yes", 0},  {"1", 0},    {" TRUE", 0}, {"", 0}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    CUDFRecord record;
    // The flag is preset to the opposite of the expected result, so each case proves that loading
    // wrote it.
    record.SetUserSet(1 - expected);
    LoadFirstRecord(RecordXml("F", "1", text), record);
    EXPECT_EQ(expected, record.GetUserSet());
  }
}

// Value is the missing child. LoadValue throws, the exception leaves LoadFirstRecord, and FAIL is
// reached only if nothing throws.
TEST(UdfRecordXmlTest, MissingChildRaisesNamingRecordAndChild) {
  const std::string xml = "<XmlDocument><Record><ID>1</ID><Name>N</Name><Type>F</Type><Frozen>TRUE</Frozen>"
                          "</Record></XmlDocument>";
  CUDFRecord record;
  try {
    LoadFirstRecord(xml, record);
    FAIL() << "no exception";
  } catch (CQorException& e) {
    EXPECT_EQ("XML Element <Record>.<Value> not found", e.m_strMessage);
  }
}

}  // namespace
