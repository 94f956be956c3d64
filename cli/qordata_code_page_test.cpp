// Texts in the host's code page through the tool's Unicode forms: what db dump
// writes as JSON or CSV is UTF-8, and db pack takes it back into the very bytes the
// host stored; a design keeps its texts through the XML form.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_test_support.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "platform/code_page.h"
#include "tests/support/host_texts.h"

namespace {

// One error message per text, holding it as its text and its description.
std::string WriteMessages(const TempDir& dir, const std::vector<HostText>& texts) {
  CErrorDB db;
  int id = 0;
  for (const HostText& text : texts) {
    auto record = std::make_unique<CErrRecord>();
    record->m_nID = ++id;
    record->m_strName = qordata::FormatString("ERR_%d", id);
    record->m_strDescr = text.bytes;
    record->m_nMsgType = 48;
    record->m_strText = text.bytes;
    EXPECT_EQ(1, db.AddRecord(record.get(), 1)) << text.what;
    record.release();
  }
  const std::string path = dir.File("QorDb$.err");
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store);
  db.Serialize(ar);
  ar.Flush();
  return path;
}

}  // namespace

TEST_F(QordataTest, DumpAndPackGiveEveryHostTextBack) {
  for (const HostCodePage& page : HostCodePages()) {
    SCOPED_TRACE(testing::Message() << "code page " << page.setting);
    ScopedEnv setting(kCodePageSetting, page.setting);
    std::vector<HostText> texts = page.texts;
    texts.push_back({"a NUL, which JSON and CSV carry", std::string("a\0b", 3)});
    const std::string binary = WriteMessages(dir, texts);

    const Outcome json = Qordata({"db", "dump", binary, "--format", "json"});
    ASSERT_EQ(0, json.status) << json.err;
    // nlohmann-json refuses anything but well-formed UTF-8.
    const nlohmann::json document = nlohmann::json::parse(json.out);
    ASSERT_EQ(texts.size(), document["records"].size());
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(qordata::HostToUtf8(texts[i].bytes), document["records"][i]["Text"].get<std::string>())
          << texts[i].what;
    }
    dir.Write("QorDb$.err.json", json.out);

    const Outcome csv = Qordata({"db", "dump", binary, "--format", "csv"});
    ASSERT_EQ(0, csv.status) << csv.err;
    dir.Write("QorDb$.err.csv", csv.out);

    for (const char* source : {"QorDb$.err.json", "QorDb$.err.csv"}) {
      const Outcome pack = Qordata({"db", "pack", dir.File(source), dir.File("packed.err")});
      ASSERT_EQ(0, pack.status) << source << pack.err;
      EXPECT_EQ(TempDir::ReadFile(binary), TempDir::ReadFile(dir.File("packed.err"))) << source;
    }
  }
  // What a Windows-1252 host stores as a micro sign (0xB5) is the character in JSON.
  ScopedEnv windows1252(kCodePageSetting, "1252");
  const Outcome json = Qordata({"db", "dump", WriteMessages(dir, {{"mu", "10 \xB5H"}}), "--format", "json"});
  EXPECT_NE(std::string::npos, json.out.find("\"Text\": \"10 \xC2\xB5H\"")) << json.out;
}

// A core part number holding a Windows-1252 micro sign (or any other host text) keeps its
// bytes through the XML form: the conversion has nothing to warn of.
TEST_F(QordataTest, DesignTextsComeBackFromTheXmlForm) {
  ForEachHostText([this](const HostText& text) {
    CUserRecDB design;
    ASSERT_TRUE(design.CopyRecords(*GetUdfDB()));
    ASSERT_EQ(1, design.SetStrValue(61, text.bytes.c_str()));  // CR_PN, the core part number
    const std::string source = dir.File("source.qdb");
    {
      CFile file(source.c_str(), CFile::modeCreate | CFile::modeWrite);
      CArchive ar(&file, CArchive::store);
      design.BinarySerialize(ar);
      ar.Flush();
    }
    // The conversion reads the file back and warns of every field that changed.
    const Outcome toXml = Qordata({"design", "convert", source, dir.File("design.udx")});
    EXPECT_EQ(0, toXml.status);
    EXPECT_EQ("", toXml.err);

    const Outcome shown = Qordata({"design", "show", dir.File("design.udx"), "CR_PN", "--format", "json"});
    ASSERT_EQ(0, shown.status) << shown.err;
    const nlohmann::json variables = nlohmann::json::parse(shown.out)["variables"];
    ASSERT_EQ(1u, variables.size()) << shown.out;
    EXPECT_EQ(qordata::HostToUtf8(text.bytes), variables[0]["Value"].get<std::string>());
  });
}

// The library's refusal of a second message of one name quotes the name in the
// host's code page; the tool shows it in UTF-8, as every other text.
TEST_F(QordataTest, LibraryErrorsQuoteHostTextsInUtf8) {
  ScopedEnv windows1252(kCodePageSetting, "1252");
  const Outcome dump = Qordata({"db", "dump", WriteMessages(dir, {{"one", "text"}}), "--format", "json"});
  ASSERT_EQ(0, dump.status) << dump.err;
  nlohmann::json document = nlohmann::json::parse(dump.out);
  nlohmann::json& records = document["records"];
  records[0]["Name"] = "K\xC3\xBC" "che";
  nlohmann::json twin = records[0];
  twin["ID"] = 2;
  records.push_back(twin);
  dir.Write("QorDb$.err.json", document.dump());

  const Outcome check = Qordata({"db", "check", dir.File("QorDb$.err.json")});
  EXPECT_EQ(1, check.status) << check.err;
  EXPECT_NE(std::string::npos, check.out.find("Duplicate Error name \"K\xC3\xBC" "che\" not allowed!")) << check.out;
}

TEST_F(QordataTest, AnUnusableCodePageSettingIsWarnedOf) {
  ScopedEnv setting(kCodePageSetting, "latin1");
  const Outcome run = Qordata({"db", "dump", WriteBinary(dir, "err", "QorDb$.err")});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(0u, run.err.find("qordata: warning: QORDATA_CODE_PAGE=latin1 is not a code page number; texts are taken "
                             "in the system's code page"))
      << run.err;
}
