/*
 * Tests CXmlArchive by writing documents to string streams and reading them back. Loaded and
 * WrittenValue carry data along one path: a storing archive writes into an ostringstream and
 * SaveXmlFile finishes it, then a loading archive parses that text and the test reads values by
 * element name. Table-driven tests pin exact error texts and code 11, text-to-number conversions,
 * and double formatting with its fallback. Other tests cover navigation past text, copies sharing
 * one document or writer, save failures, and numbers that ignore the caller's locale.
 */
#include "xml/xml_archive.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "framework/last_error.h"
#include "platform/string_format.h"
#include "tests/support/temp_dir.h"

namespace {

using Action = std::function<void(CXmlArchive&)>;

// A loading archive over its own copy of `xml`, parsed already.
struct Loaded {
  // `in` is declared before `archive`, so it is constructed first and destroyed last, and the
  // archive's stream reference stays valid for the whole lifetime of the struct.
  explicit Loaded(const std::string& xml) : in(xml), archive(in, "XmlDocument") { archive.LoadXmlFile(); }
  std::istringstream in;
  CXmlArchive archive;
};

// The text of element "V" after `write` stored it and the document was read back.
std::string WrittenValue(const Action& write) {
  std::ostringstream out;
  CXmlArchive storing(out, "XmlDocument");
  write(storing);
  // A failed save would leave a truncated document, so it is reported before the text is parsed
  // again.
  EXPECT_TRUE(storing.SaveXmlFile());
  Loaded loaded(out.str());
  return loaded.archive.LoadValue("V").str();
}

// Wraps content in the root element that every loading archive here walks from.
std::string Document(const std::string& content) { return "<XmlDocument>" + content + "</XmlDocument>"; }

struct Record {
  unsigned long id;
  const char* name;
  const char* type;
  double value;      // written with "%.3d" for numeric records
  const char* text;  // the value of text records; null for numeric ones
  bool frozen;
};

// The second record's name and text hold markup characters and edge whitespace to check escaping
// and that text round-trips unchanged; the first is numeric and goes through the "%.3d" format.
const Record kRecords[] = {
    {1, "VACMIN", "F", 85.0, nullptr, true},
    {287, "Note <\"R&D\">", "T", 0.0, "  a < b & c > d\t", false},
};

TEST(XmlArchiveTest, WritesADesignDocumentAndWalksItBack) {
  std::ostringstream out;
  {
    CXmlArchive storing(out, "XmlDocument");
    EXPECT_FALSE(storing.IsLoading());
    storing.AddElementBegin("Header");
    storing.AddValue("DocType", "User Data File");
    storing.AddValue("Version", "4.0.1");
    storing.AddValue("Date", "Mon Jan 05 10:00:00 2026");
    storing.AddElementEnd();
    for (const Record& r : kRecords) {
      storing.AddElementBegin("Record");
      storing.AddValue("ID", r.id);
      storing.AddValue("Name", r.name);
      storing.AddValue("Type", r.type);
      if (r.text != nullptr) {
        storing.AddValue("Value", r.text);
      } else {
        storing.AddValue("Value", r.value, "%.3d");
      }
      storing.AddValue("Frozen", r.frozen);
      storing.AddElementEnd();
    }
    ASSERT_TRUE(storing.SaveXmlFile());
  }
  const std::string xml = out.str();
  // rfind searching from position 0 can only match at 0, so this checks that the document starts
  // with this prefix.
  EXPECT_EQ(xml.rfind(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Zulmar-UDX SYSTEM \"\">\n"
                "<XmlDocument>\n\t<Header>\n\t\t<DocType>User Data File</DocType>\n",
                0),
            0u)
      << xml;
  // 85.0 with "%.3d" is printed as "%.3f", giving "85.000"; record children sit two levels deep,
  // so they get two tabs.
  EXPECT_NE(xml.find("\t\t<Value>85.000</Value>\n\t\t<Frozen>TRUE</Frozen>\n\t</Record>\n"), std::string::npos) << xml;
  // Shows the escaping of `<`, `"`, `&` and `>` in element text.
  EXPECT_NE(xml.find("<Name>Note &lt;&quot;R&amp;D&quot;&gt;</Name>"), std::string::npos) << xml;
  // "\n</XmlDocument>\n" is 1 + 14 + 1 = 16 characters, so the root close must be the last line.
  EXPECT_EQ(xml.substr(xml.size() - 16), "\n</XmlDocument>\n");

  std::istringstream in(xml);
  CXmlArchive loading(in, "XmlDocument");
  EXPECT_TRUE(loading.IsLoading());
  loading.LoadXmlFile();
  // The values are read in reverse order of writing, because FindElement finds each one by name.
  loading.LoadElementBegin("Header");
  EXPECT_EQ(loading.LoadValue("Date"), "Mon Jan 05 10:00:00 2026");
  EXPECT_EQ(loading.LoadValue("Version"), "4.0.1");
  EXPECT_EQ(loading.LoadValue("DocType"), "User Data File");
  // Leaving Header makes it the current child again, so the GetNextElement walk below starts with
  // the element after Header, which is the first Record.
  loading.LoadElementEnd();

  std::size_t count = 0;
  CString element;
  while (loading.GetNextElement(element)) {
    ASSERT_EQ(element, "Record");
    ASSERT_LT(count, std::size(kRecords));
    const Record& r = kRecords[count++];
    // Each record is entered here and left at the end of the loop body, which makes it the current
    // child again so that the next GetNextElement moves on to its sibling.
    loading.EnterElement();
    EXPECT_EQ(loading.LoadValueDword("ID"), r.id);
    CString name;
    loading.LoadValue("Name", name);
    EXPECT_EQ(name, r.name);
    EXPECT_EQ(loading.LoadValue("Type"), r.type);
    if (r.text != nullptr) {
      EXPECT_EQ(loading.LoadValue("Value"), r.text);
    } else {
      double value = 0;
      loading.LoadValue("Value", value);
      // Exact equality holds because "85.000" parses back to exactly 85.
      EXPECT_EQ(value, r.value);
    }
    // Starting from the opposite value shows that LoadValue really wrote the result.
    bool frozen = !r.frozen;
    loading.LoadValue("Frozen", frozen);
    EXPECT_EQ(frozen, r.frozen);
    loading.LeaveElement();
  }
  EXPECT_EQ(count, std::size(kRecords));
}

// kLoaded has already run LoadXmlFile, kNotLoaded is a loading archive that was never parsed, and
// kStoring is built on an output stream.
enum class State { kLoaded, kNotLoaded, kStoring };

struct RaiseCase {
  const char* what;
  State state;
  const char* xml;
  Action act;
  const char* text;
};

TEST(XmlArchiveTest, RaisesWithExactTexts) {
  const char* record = "<XmlDocument>\n<Record><ID>1</ID></Record>\n</XmlDocument>";
  const RaiseCase cases[] = {
      {"no header", State::kLoaded, record, [](CXmlArchive& a) { a.LoadElementBegin("Header"); },
       "XML Element <XmlDocument>.<Header> not found"},
      {"names match exactly", State::kLoaded, record, [](CXmlArchive& a) { a.LoadElementBegin("record"); },
       "XML Element <XmlDocument>.<record> not found"},
      {"record lacks a child", State::kLoaded, record,
       [](CXmlArchive& a) {
         a.LoadElementBegin("Record");
         a.LoadValueBool("Frozen");
       },
       "XML Element <Record>.<Frozen> not found"},
      {"enter without a child", State::kLoaded, record, [](CXmlArchive& a) { a.EnterElement(); },
       "Wrong XML Element <>"},
      {"enter twice", State::kLoaded, record,
       [](CXmlArchive& a) {
         // LoadElementBegin has already entered Record and cleared the current child, so a second
         // enter has nothing to enter.
         a.LoadElementBegin("Record");
         a.EnterElement();
       },
       "Wrong XML Element <>"},
      {"enter after the walk ended", State::kLoaded, record,
       [](CXmlArchive& a) {
         CString name;
         while (a.GetNextElement(name)) {
         }
         // The final false return of GetNextElement cleared the current child.
         a.EnterElement();
       },
       "Wrong XML Element <>"},
      {"leave the root", State::kLoaded, record, [](CXmlArchive& a) { a.LeaveElement(); },
       "CXmlArchive: cannot leave the root element <XmlDocument>"},
      {"malformed", State::kNotLoaded, "<XmlDocument><a></XmlDocument>", [](CXmlArchive& a) { a.LoadXmlFile(); },
       "Couldn't load XML file: mismatched tag at line 1, column 19"},
      {"empty", State::kNotLoaded, "", [](CXmlArchive& a) { a.LoadXmlFile(); },
       "Couldn't load XML file: no element found at line 1, column 1"},
      {"read before loading", State::kNotLoaded, record, [](CXmlArchive& a) { a.LoadValueInt("ID"); },
       "CXmlArchive: no XML file loaded"},
      {"walk before loading", State::kNotLoaded, record,
       [](CXmlArchive& a) {
         CString name;
         a.GetNextElement(name);
       },
       "CXmlArchive: no XML file loaded"},
      {"write while loading", State::kLoaded, record, [](CXmlArchive& a) { a.AddValue("ID", 1); },
       "CXmlArchive: a loading archive cannot write"},
      {"save while loading", State::kNotLoaded, record, [](CXmlArchive& a) { a.SaveXmlFile(); },
       "CXmlArchive: a loading archive cannot write"},
      {"read while storing", State::kStoring, "", [](CXmlArchive& a) { a.LoadValue("ID"); },
       "CXmlArchive: a storing archive cannot read"},
      {"load while storing", State::kStoring, "", [](CXmlArchive& a) { a.LoadXmlFile(); },
       "CXmlArchive: a storing archive cannot read"},
      {"end without begin", State::kStoring, "", [](CXmlArchive& a) { a.AddElementEnd(); },
       "CXmlArchive: no open element to end"},
      {"more ends than begins", State::kStoring, "",
       [](CXmlArchive& a) {
         a.AddElementBegin("Header");
         a.AddElementEnd();
         a.AddElementEnd();
       },
       "CXmlArchive: no open element to end"},
      {"write after saving", State::kStoring, "",
       [](CXmlArchive& a) {
         // After saving, any further storing call raises.
         a.SaveXmlFile();
         a.AddValue("Frozen", true);
       },
       "CXmlArchive: the XML file is already finished"},
  };
  for (const RaiseCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.xml);
    std::ostringstream out;
    // Both streams exist in every iteration even though only one is used; they are declared before
    // the archive and so outlive it.
    auto archive = c.state == State::kStoring ? std::make_unique<CXmlArchive>(out, "XmlDocument")
                                              : std::make_unique<CXmlArchive>(in, "XmlDocument");
    if (c.state == State::kLoaded) archive->LoadXmlFile();
    try {
      c.act(*archive);
      // Reached only when the action raised nothing.
      ADD_FAILURE() << "nothing raised";
    } catch (const CQorException& e) {
      EXPECT_EQ(e.m_strMessage, c.text);
      EXPECT_EQ(e.m_nCode, 11);
    }
  }
}

struct ReadCase {
  const char* text;
  int asInt;
  std::uint32_t asDword;
  double asDouble;
  bool asBool;
};

TEST(XmlArchiveTest, ConvertsTextsLikeTheCLibrary) {
  // Worked rows: " -7.5x" gives atoi -7, as a 32-bit value 2^32 - 7 = 4294967289, and strtod -7.5
  // (it stops at 'x'); "2.5e3" gives int 2 because atoi stops at '.'; out-of-range integers
  // saturate, so "-99999999999" becomes INT_MIN, read as unsigned 2147483648.
  const ReadCase cases[] = {
      {"42", 42, 42, 42.0, false},
      {" -7.5x", -7, 4294967289u, -7.5, false},
      {"abc", 0, 0, 0.0, false},
      {"", 0, 0, 0.0, false},
      {"2.5e3", 2, 2, 2500.0, false},
      {"99999999999", INT_MAX, 2147483647u, 99999999999.0, false},
      {"-99999999999", INT_MIN, 2147483648u, -99999999999.0, false},
      {"1e999", 1, 1, HUGE_VAL, false},
      {"TRUE", 0, 0, 0.0, true},
      {"true", 0, 0, 0.0, true},
      {"tRuE", 0, 0, 0.0, true},
      {" TRUE", 0, 0, 0.0, false},
      {"TRUE1", 0, 0, 0.0, false},
      {"FALSE", 0, 0, 0.0, false},
      {"1", 1, 1, 1.0, false},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    Loaded loaded(Document(std::string("<V>") + c.text + "</V>"));
    CXmlArchive& a = loaded.archive;
    // -1 differs from every expected int, so a LoadValue that left the variable unchanged would
    // show.
    int asInt = -1;
    a.LoadValue("V", asInt);
    EXPECT_EQ(asInt, c.asInt);
    EXPECT_EQ(a.LoadValueInt("V"), c.asInt);
    EXPECT_EQ(a.LoadValueDword("V"), c.asDword);
    EXPECT_EQ(a.LoadValueDouble("V"), c.asDouble);
    EXPECT_EQ(a.LoadValueBool("V"), c.asBool);
  }
}

TEST(XmlArchiveTest, NavigationSkipsTextButValuesKeepIt) {
  // The comment in A is dropped and its two texts join as " x  y\n"; B's result "inside" leaves
  // out D's text; the loose text under the root is never visited by GetNextElement.
  Loaded loaded(Document("\n  <A> x <!-- note --> y\n</A>\n  loose text\n  <B><C/>in<D>skipped</D>side</B>\n"));
  CXmlArchive& a = loaded.archive;
  std::vector<std::string> names;
  CString name;
  while (a.GetNextElement(name)) names.push_back(name.str());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  // The false return above cleared the current child, so the walk restarts at the first child.
  ASSERT_TRUE(a.GetNextElement(name));  // the walk starts over once it has ended
  EXPECT_EQ(name, "A");
  // FindElement sets the current child by name whatever the walk's position is.
  EXPECT_EQ(a.LoadValue("A"), " x  y\n");
  EXPECT_EQ(a.LoadValue("B"), "inside");
}

TEST(XmlArchiveTest, CopiesShareWhatTheyWorkOn) {
  // Held in a unique_ptr so the original archive and its stream can be destroyed partway through.
  auto original = std::make_unique<Loaded>(Document("<Header><Version>1.2.3</Version></Header><Record/>"));
  original->archive.LoadElementBegin("Header");
  // The copy starts inside Header, where the original was.
  CXmlArchive copy(original->archive);
  original.reset();  // the document lives on in the copy
  std::istringstream unused;
  CXmlArchive assigned(unused, "XmlDocument");
  // Assignment takes over the copy's document and position inside Header.
  assigned = copy;

  // Only the copy leaves Header; `assigned` keeps its own position.
  copy.LoadElementEnd();
  CString name;
  ASSERT_TRUE(copy.GetNextElement(name));
  EXPECT_EQ(name, "Record");
  EXPECT_EQ(assigned.LoadValue("Version"), "1.2.3");  // still inside Header on its own

  std::ostringstream out;
  CXmlArchive storing(out, "XmlDocument");
  // Both archives write into one output, so calls through either nest: the copy opens Header, the
  // original writes Version inside it, the copy closes it.
  CXmlArchive storingCopy(storing);
  storingCopy.AddElementBegin("Header");
  storing.AddValue("Version", "1.2.3");
  storingCopy.AddElementEnd();
  ASSERT_TRUE(storing.SaveXmlFile());
  // Saving through one archive finishes the shared output, so the copy raises too.
  EXPECT_THROW(storingCopy.AddValue("Date", "now"), CQorException);
  Loaded written(out.str());
  written.archive.LoadElementBegin("Header");
  EXPECT_EQ(written.archive.LoadValue("Version"), "1.2.3");
}

struct DoubleCase {
  const char* format;
  double value;
  const char* text;
};

// Worked rows: in "%d and" the last 'd' is the one in "and", so "%d" stays an int conversion and
// the value falls back to "0.1"; "%.1f%%" has no 'd' and "%%" is literal, so it prints "12.3%";
// "%1000f" has four width digits and falls back.
TEST(XmlArchiveTest, PrintsDoublesWithTheFormatTheLastDTurnedIntoF) {
  const DoubleCase cases[] = {
      {"%6.2d", 3.14159, "  3.14"},
      {"%f", 1.5, "1.500000"},
      {"%.0f", 85.0, "85"},
      {"%.3e", 1234.56, "1.235e+03"},
      {"%g", 0.0001, "0.0001"},
      {"%+08.2f", 1.5, "+0001.50"},
      {"%lf", 0.5, "0.500000"},
      {"V=%.1d Volt", 2.26, "V=2.3 Volt"},
      {"%.1f%%", 12.34, "12.3%"},
      {"%f", HUGE_VAL, "inf"},
      // Formats that cannot print one double: the shortest exact form instead.
      {"%s", 1.5, "1.5"},
      {"%d and", 0.1, "0.1"},
      {"%f %f", 2.0, "2"},
      {"%n", 3.0, "3"},
      {"%*f", 1.0, "1"},
      {"%Lf", 0.25, "0.25"},
      {"%'.2f", 1234.5, "1234.5"},
      {"%1000f", 1.0, "1"},
      {"%.1000f", 1.0, "1"},
      {"no conversion", 0.2, "0.2"},
      {nullptr, 1e300, "1e+300"},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(c.format != nullptr ? c.format : "(null)");
    EXPECT_EQ(WrittenValue([&](CXmlArchive& a) { a.AddValue("V", c.value, c.format); }), c.text);
  }
}

TEST(XmlArchiveTest, WritesOtherValuesAsText) {
  // A null text writes an empty element, which reads back as "".
  const std::pair<Action, const char*> cases[] = {
      {[](CXmlArchive& a) { a.AddValue("V", -12); }, "-12"},
      {[](CXmlArchive& a) { a.AddValue("V", 4000000000ul); }, "4000000000"},
      {[](CXmlArchive& a) { a.AddValue("V", true); }, "TRUE"},
      {[](CXmlArchive& a) { a.AddValue("V", false); }, "FALSE"},
      {[](CXmlArchive& a) { a.AddValue("V", static_cast<const char*>(nullptr)); }, ""},
  };
  for (const auto& [write, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(WrittenValue(write), text);
  }
}

// A stream buffer that takes nothing.
class RefusingBuffer : public std::streambuf {
 protected:
  // With no put area set, every character reaches overflow, and returning eof makes each write
  // fail.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(XmlArchiveTest, SaveReportsADocumentThatDidNotReachTheStream) {
  std::ostringstream badName;
  CXmlArchive named(badName, "XmlDocument");
  // "not a name" contains spaces, so it is not an XML name, and the failure only shows at
  // SaveXmlFile.
  named.AddValue("not a name", 1);
  EXPECT_FALSE(named.SaveXmlFile());
  EXPECT_TRUE(badName.fail());

  RefusingBuffer refusing;
  std::ostream full(&refusing);
  CXmlArchive storing(full, "XmlDocument");
  // Even an empty document fails, since the declaration and root cannot reach the stream.
  EXPECT_FALSE(storing.SaveXmlFile());
  EXPECT_TRUE(full.fail());
}

TEST(XmlArchiveTest, NumbersIgnoreTheCallersLocale) {
  // Switches to a locale that writes a comma as the decimal separator; without it the test is
  // skipped.
  ScopedLocale german("de_DE.UTF-8");
  if (!german.Ok()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  ASSERT_EQ(qordata::FormatString("%.1f", 1.5), "1,5");  // the locale really writes a comma
  // Kept so that the end of the test can check the archive never changed the process locale.
  const std::string before = std::setlocale(LC_ALL, nullptr);

  // "%.2d" becomes "%.2f", and the point is kept despite the comma locale.
  EXPECT_EQ(WrittenValue([](CXmlArchive& a) { a.AddValue("V", 1234.5, "%.2d"); }), "1234.50");
  EXPECT_EQ(WrittenValue([](CXmlArchive& a) { a.AddValue("V", -0.125, "%g"); }), "-0.125");
  // H is a hexadecimal float, 1.5 × 2^1 = 3.0, which strtod in the C locale accepts.
  Loaded loaded(Document("<P>2.75</P><C>2,75</C><H>0x1.8p1</H>"));
  EXPECT_EQ(loaded.archive.LoadValueDouble("P"), 2.75);
  EXPECT_EQ(loaded.archive.LoadValueDouble("C"), 2.0);  // a comma ends a C number
  EXPECT_EQ(loaded.archive.LoadValueDouble("H"), 3.0);

  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
