// db check FOLDER through the tool: every rule of the folder check found in a
// copy of the sample folder where the tool's own dump and pack planted its
// fault, folders of sources named by file and line, allowances, and the
// start-up failure that the check explains.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_test_support.h"
#include "components/trf_db.h"
#include "diagnostics/design_messages.h"
#include "framework/enumeration_names.h"
#include "module/folder_check.h"

namespace {
using nlohmann::json;
namespace fs = std::filesystem;

const std::string kSample = fs::path(QORDATA_CLI_PATH).parent_path().string() + "/QorData";

// What a case expects of the finding its fault makes.
struct Expected {
  std::string file;
  std::string record;
  std::string field;
};

// The record of `records` whose `key` is `value`.
json& RecordWith(json& records, const char* key, const json& value) {
  for (json& record : records) {
    if (record[key] == value) return record;
  }
  throw std::invalid_argument(std::string("no record with ") + key + " " + value.dump());
}

json& Interval(json& records, int family, int optim, int number) {
  for (json& record : records) {
    if (record["Family"] == family && record["Optim"] == optim && record["PilID"] == number) return record;
  }
  throw std::invalid_argument("no interval " + std::to_string(number));
}

void RemoveIf(json& records, const std::function<bool(const json&)>& doomed) {
  json kept = json::array();
  for (const json& record : records) {
    if (!doomed(record)) kept.push_back(record);
  }
  records = kept;
}

// A package the enumerations know that family 14 does not allow.
int PackageNotOfFamily14() {
  CDWordArray allowed;
  GetFamilyPackages(static_cast<EFamilyType>(14), allowed);
  for (int package : {1, 2, 4, 8, 16, 3, 12}) {
    bool found = false;
    for (int i = 0; i < allowed.GetSize(); ++i) found = found || static_cast<int>(allowed[i]) == package;
    if (!found) return package;
  }
  throw std::logic_error("family 14 allows every package");
}

// The tool packs no core under a name another core has, in any case: such a
// block comes from elsewhere, and is made here by the library's own API with
// the record changed where the database keeps it.
void RenameCoreBehindTheDatabase(const std::string& path, int id, const char* name) {
  CTrfDB db;
  ASSERT_EQ(1, db.ReadBinary(path.c_str())) << path;
  db.Find(id)->m_strCoreType = name;
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store);
  db.Serialize(ar);
  ar.Flush();
}

// The lowest ID of the devices of family 14: where a family's missing intervals are told.
std::string FirstDeviceOfFamily14(const json& devices) {
  int lowest = std::numeric_limits<int>::max();
  for (const json& device : devices) {
    if (device["Family"] == 14) lowest = std::min(lowest, device["ID"].get<int>());
  }
  return std::to_string(lowest);
}
}  // namespace

class QordataFolderCheckTest : public QordataTest {
 protected:
  // A copy of the sample folder the build packed.
  std::string CopySample() {
    const std::string folder = dir.File("QorData");
    fs::copy(qordata::NativePath(kSample), qordata::NativePath(folder));
    return folder;
  }

  // A folder of the sample's sources, as data/ holds them.
  std::string CopySources() {
    const std::string folder = dir.File("sources");
    fs::create_directory(qordata::NativePath(folder));
    for (const std::string& kind : kKinds) {
      const std::string name = kind == "cap" ? "QorDb$.cap" : "QorDb$." + kind + ".json";
      fs::copy_file(qordata::NativePath(std::string(QORDATA_DATA_DIR) + "/" + name),
                    qordata::NativePath(folder + "/" + name));
    }
    return folder;
  }

  // The records of the kind's file of the folder, as the tool dumps them.
  json Dump(const std::string& path) {
    const Outcome run = Qordata({"db", "dump", path, "--format", "json"});
    EXPECT_EQ(0, run.status) << path << run.err;
    return json::parse(run.out);
  }

  // Edits the records of the kind's binary file in the folder as a maintainer
  // does: dumped to JSON by the tool, changed, packed back by the tool.
  void Plant(const std::string& folder, const std::string& kind, const std::function<void(json&)>& edit) {
    const std::string file = folder + "/QorDb$." + kind;
    json document = Dump(file);
    edit(document["records"]);
    const std::string source = dir.File("QorDb$." + kind + ".json");
    dir.Write("QorDb$." + kind + ".json", document.dump());
    const Outcome pack = Qordata({"db", "pack", source, file});
    ASSERT_EQ(0, pack.status) << kind << ": " << pack.err;
  }

  // The findings of `db check FOLDER --format json`, the exit status as expected.
  json Findings(const std::string& folder, int status, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"db", "check", folder, "--format", "json"};
    args.insert(args.end(), more.begin(), more.end());
    const Outcome run = Qordata(args);
    EXPECT_EQ(status, run.status) << run.out << run.err;
    return json::parse(run.out);
  }
};

namespace {
// The finding of the rule about that file and record; null when there is none.
const json* FindingOf(const json& findings, const std::string& rule, const Expected& expected) {
  for (const json& finding : findings) {
    if (finding["rule"] == rule && finding["file"] == expected.file && finding["record"] == expected.record) {
      return &finding;
    }
  }
  return nullptr;
}

std::string Rules(const json& findings) {
  std::string rules;
  for (const json& finding : findings) rules += finding["rule"].get<std::string>() + " ";
  return rules;
}
}  // namespace

TEST_F(QordataFolderCheckTest, TheSampleFolderAndItsSourcesHaveNoError) {
  for (const std::string& folder : {kSample, std::string(QORDATA_DATA_DIR)}) {
    const Outcome table = Qordata({"db", "check", folder});
    EXPECT_EQ(0, table.status) << folder << "\n" << table.out << table.err;
    EXPECT_NE(std::string::npos, table.out.find(folder + ": 0 errors")) << table.out;
    for (const json& finding : Findings(folder, 0)) EXPECT_EQ("warning", finding["severity"]) << finding.dump();
  }
}

// One fault for each rule of the library's table, planted the way a maintainer
// makes one; a rule without a case here fails the test.
TEST_F(QordataFolderCheckTest, EveryRuleFindsItsPlantedFault) {
  struct Case {
    std::function<Expected(const std::string& folder)> plant;
    bool sources = false;  // planted into a folder of sources instead of the packed folder
  };
  const std::map<std::string, Case> cases = {
      {"file-missing",
       {[](const std::string& folder) {
          fs::remove(qordata::NativePath(folder + "/QorDb$.trf"));
          return Expected{"QorDb$.trf", "", ""};
        }}},
      {"file-unreadable",
       {[](const std::string& folder) {
          std::ofstream(qordata::NativePath(folder + "/QorDb$.trf"), std::ios::binary) << "\x01\x02 not a block";
          return Expected{"QorDb$.trf", "", ""};
        }}},
      {"record-refused",
       {[this](const std::string& folder) {
          // A packed block never holds a record its database refuses: a source does.
          json document = Dump(folder + "/QorDb$.trf.json");
          document["records"].push_back(document["records"][0]);
          dir.Write("sources/QorDb$.trf.json", document.dump(1));
          return Expected{"QorDb$.trf.json", document["records"][0]["ID"].dump(), ""};
        },
        true}},
      {"device-group-without-efficiency",
       {[this](const std::string& folder) {
          Plant(folder, "jax", [](json& records) { RecordWith(records, "ID", 100)["GID"] = 999; });
          return Expected{"QorDb$.jax", "100", "GID"};
        }}},
      {"device-family-unknown",
       {[this](const std::string& folder) {
          Plant(folder, "jax", [](json& records) { RecordWith(records, "ID", 100)["Family"] = 99; });
          return Expected{"QorDb$.jax", "100", "Family"};
        }}},
      {"device-package-unknown",
       {[this](const std::string& folder) {
          Plant(folder, "jax", [](json& records) { RecordWith(records, "ID", 100)["Package"] = 5; });
          return Expected{"QorDb$.jax", "100", "Package"};
        }}},
      {"device-package-not-of-family",
       {[this](const std::string& folder) {
          const int package = PackageNotOfFamily14();
          Plant(folder, "jax", [package](json& records) { RecordWith(records, "ID", 100)["Package"] = package; });
          return Expected{"QorDb$.jax", "100", "Package"};
        }}},
      {"family-without-intervals",
       {[this](const std::string& folder) {
          Plant(folder, "pil", [](json& records) {
            RemoveIf(records, [](const json& interval) { return interval["Family"] == 14; });
          });
          return Expected{"QorDb$.jax", FirstDeviceOfFamily14(Dump(folder + "/QorDb$.jax")["records"]), "Family"};
        }}},
      {"interval-not-from-zero",
       {[this](const std::string& folder) {
          Plant(folder, "pil", [](json& records) { Interval(records, 14, 512, 1)["PMin"] = 1.0; });
          return Expected{"QorDb$.pil", "14/512/1", "PMin"};
        }}},
      {"interval-gap",
       {[this](const std::string& folder) {
          Plant(folder, "pil", [](json& records) { Interval(records, 14, 512, 2)["PMin"] = 12.0; });
          return Expected{"QorDb$.pil", "14/512/2", "PMin"};
        }}},
      {"interval-overlap",
       {[this](const std::string& folder) {
          Plant(folder, "pil", [](json& records) { Interval(records, 14, 512, 2)["PMin"] = 8.0; });
          return Expected{"QorDb$.pil", "14/512/2", "PMin"};
        }}},
      {"limit-without-interval",
       {[this](const std::string& folder) {
          Plant(folder, "opl", [](json& records) { RecordWith(records, "ID", 1)["PilID"] = 42; });
          return Expected{"QorDb$.opl", "1", "PilID"};
        }}},
      {"min-above-max",
       {[this](const std::string& folder) {
          Plant(folder, "jax", [](json& records) { RecordWith(records, "ID", 100)["ILimitMin"] = 0.5; });
          return Expected{"QorDb$.jax", "100", "ILimitMin"};
        }}},
      {"efficiency-out-of-range",
       {[this](const std::string& folder) {
          Plant(folder, "elf", [](json& records) { RecordWith(records, "ID", 1)["Efficiency"] = 130.0; });
          return Expected{"QorDb$.elf", "1", "Efficiency"};
        }}},
      {"not-positive",
       {[this](const std::string& folder) {
          Plant(folder, "trf", [](json& records) { RecordWith(records, "ID", 1)["AE"] = 0.0; });
          return Expected{"QorDb$.trf", "1", "AE"};
        }}},
      {"message-missing",
       {[this](const std::string& folder) {
          const std::string raised = qordata::RaisedMessageNames().front();
          Plant(folder, "err", [&raised](json& records) {
            RemoveIf(records, [&raised](const json& message) { return message["Name"] == raised; });
          });
          return Expected{"QorDb$.err", "", "Name"};
        }}},
      {"message-without-section",
       {[this](const std::string& folder) {
          Plant(folder, "err", [](json& records) { RecordWith(records, "ID", 1)["Text"] = "no sections here"; });
          return Expected{"QorDb$.err", "1", "Text"};
        }}},
      {"efficiency-without-device",
       {[this](const std::string& folder) {
          Plant(folder, "elf", [](json& records) { RecordWith(records, "ID", 1)["GID"] = 998; });
          return Expected{"QorDb$.elf", "1", "GID"};
        }}},
      {"interval-missing-limit",
       {[this](const std::string& folder) {
          Plant(folder, "opl", [](json& records) {
            RemoveIf(records, [](const json& limit) { return limit["ID"] == 1; });
          });
          return Expected{"QorDb$.pil", "14/256/1", ""};
        }}},
      {"duplicate-core-name",
       {[](const std::string& folder) {
          RenameCoreBehindTheDatabase(folder + "/QorDb$.trf", 2, "ee13");
          return Expected{"QorDb$.trf", "2", "CoreType"};
        }}},
  };
  for (const qordata::SCheckRule& rule : qordata::FolderCheckRules()) {
    SCOPED_TRACE(rule.name);
    const auto found = cases.find(rule.name);
    ASSERT_NE(cases.end(), found) << "no case plants a fault for the rule";
    fs::remove_all(qordata::NativePath(dir.File("QorData")));
    fs::remove_all(qordata::NativePath(dir.File("sources")));
    const std::string folder = found->second.sources ? CopySources() : CopySample();
    const Expected expected = found->second.plant(folder);
    const bool error = rule.severity == qordata::EFindingSeverity::kError;
    const json findings = Findings(folder, error ? 1 : 0);
    const json* finding = FindingOf(findings, rule.name, expected);
    ASSERT_NE(nullptr, finding) << findings.dump(1);
    EXPECT_EQ(expected.field, (*finding)["field"]) << finding->dump();
    EXPECT_EQ(error ? "error" : "warning", (*finding)["severity"]) << finding->dump();
    EXPECT_EQ(found->second.sources, finding->contains("line")) << finding->dump();
    // The table names it too, by rule, record and file.
    const Outcome table = Qordata({"db", "check", folder});
    EXPECT_NE(std::string::npos, table.out.find(rule.name)) << table.out;
    EXPECT_NE(std::string::npos, table.out.find(expected.file)) << table.out;
  }
}

TEST_F(QordataFolderCheckTest, SourcesAreNamedByFileAndLine) {
  const std::string folder = CopySources();
  // A JSON source: the limit definition with ID 1 names interval 42.
  std::string limits = dir.Read("sources/QorDb$.opl.json");
  const size_t first = limits.find("{\"ID\": 1,");
  ASSERT_NE(std::string::npos, first);
  const size_t pilId = limits.find("\"PilID\": 1,", first);
  limits.replace(pilId, 11, "\"PilID\": 42,");
  dir.Write("sources/QorDb$.opl.json", limits);
  const int limitLine = 1 + static_cast<int>(std::count(limits.begin(), limits.begin() + first, '\n'));

  // A CSV source whose first message's text spans two lines, so that rows and
  // lines part: the second message loses its sections.
  json messages = Dump(folder + "/QorDb$.err.json");
  messages["records"][0]["Text"] = "Info: one line\nand the next";
  messages["records"][1]["Text"] = "no sections here";
  dir.Write("messages.err.json", messages.dump());
  const Outcome csv = Qordata({"db", "dump", dir.File("messages.err.json"), "--format", "csv"});
  ASSERT_EQ(0, csv.status) << csv.err;
  fs::remove(qordata::NativePath(folder + "/QorDb$.err.json"));
  dir.Write("sources/QorDb$.err.csv", csv.out);
  const std::string secondId = messages["records"][1]["ID"].dump();

  const json findings = Findings(folder, 1);
  const json* limit = FindingOf(findings, "limit-without-interval", {"QorDb$.opl.json", "1", ""});
  ASSERT_NE(nullptr, limit) << findings.dump(1);
  EXPECT_EQ(limitLine, (*limit)["line"]) << limit->dump();
  EXPECT_EQ("PilID", (*limit)["field"]);
  const json* message = FindingOf(findings, "message-without-section", {"QorDb$.err.csv", secondId, ""});
  ASSERT_NE(nullptr, message) << findings.dump(1);
  // The header is line 1, the first message lines 2 and 3.
  EXPECT_EQ(4, (*message)["line"]) << message->dump();

  const Outcome table = Qordata({"db", "check", folder});
  EXPECT_EQ(1, table.status);
  EXPECT_NE(std::string::npos, table.out.find("QorDb$.opl.json:" + std::to_string(limitLine))) << table.out;
  EXPECT_NE(std::string::npos, table.out.find("(checked from its sources)")) << table.out;
}

TEST_F(QordataFolderCheckTest, ADamagedSourceIsAFindingAndTheOthersAreStillChecked) {
  const std::string folder = CopySources();
  dir.Write("sources/QorDb$.trf.json", "{\"kind\": \"trf\", \"records\": [");
  std::string limits = dir.Read("sources/QorDb$.opl.json");
  const size_t pilId = limits.find("\"PilID\": 1,");
  limits.replace(pilId, 11, "\"PilID\": 42,");
  dir.Write("sources/QorDb$.opl.json", limits);

  const json findings = Findings(folder, 1);
  const json* damaged = FindingOf(findings, "file-unreadable", {"QorDb$.trf.json", "", ""});
  ASSERT_NE(nullptr, damaged) << findings.dump(1);
  EXPECT_NE(std::string::npos, (*damaged)["found"].get<std::string>().find("not valid JSON")) << damaged->dump();
  // Told once, as the source's damage, not again as a missing packed file.
  EXPECT_EQ(std::string::npos, Rules(findings).find("file-missing")) << findings.dump(1);
  const json* limit = FindingOf(findings, "limit-without-interval", {"QorDb$.opl.json", "1", ""});
  EXPECT_NE(nullptr, limit) << findings.dump(1);
}

TEST_F(QordataFolderCheckTest, AllowancesAcceptKnownFindingsAndStaleOnesAreTold) {
  const std::string folder = CopySample();
  Plant(folder, "opl", [](json& records) { RecordWith(records, "ID", 1)["PilID"] = 42; });
  const json findings = Findings(folder, 1);
  json accepted = json::array();
  for (const json& finding : findings) {
    if (finding["rule"] == "limit-without-interval") accepted.push_back(finding);
  }
  ASSERT_EQ(1u, accepted.size()) << findings.dump(1);

  // The finding handed back as it was listed: it fails nothing and is marked.
  dir.Write("allow.json", accepted.dump());
  const json allowed = Findings(folder, 0, {"--allow", dir.File("allow.json")});
  const json* limit = FindingOf(allowed, "limit-without-interval", {"QorDb$.opl", "1", ""});
  ASSERT_NE(nullptr, limit);
  EXPECT_EQ(true, (*limit)["allowed"]);
  const Outcome table = Qordata({"db", "check", folder, "--allow", dir.File("allow.json")});
  EXPECT_EQ(0, table.status) << table.out << table.err;
  EXPECT_NE(std::string::npos, table.out.find("1 allowed by " + dir.File("allow.json"))) << table.out;

  // Rule and record alone match; another record of the rule is not allowed.
  dir.Write("other.json", R"([{"rule": "limit-without-interval", "record": "2"}])");
  const Outcome other = Qordata({"db", "check", folder, "--allow", dir.File("other.json")});
  EXPECT_EQ(1, other.status) << other.out;
  EXPECT_NE(std::string::npos, other.err.find("other.json: allowance 1 (rule limit-without-interval, record 2) "
                                              "matches no finding"))
      << other.err;
  // A stale allowance is told, and fails nothing on a clean folder.
  const Outcome stale = Qordata({"db", "check", kSample, "--allow", dir.File("allow.json")});
  EXPECT_EQ(0, stale.status) << stale.out << stale.err;
  EXPECT_NE(std::string::npos, stale.err.find("qordata: warning: ")) << stale.err;
  EXPECT_NE(std::string::npos, stale.err.find("matches no finding")) << stale.err;
}

TEST_F(QordataFolderCheckTest, BadInputIsOneLineAndExitTwo) {
  fs::create_directory(qordata::NativePath(dir.File("nothing")));
  dir.Write("not-a-list.json", R"({"rule": "x"})");
  dir.Write("no-record.json", R"([{"rule": "x"}])");
  dir.Write("broken.json", "[{");
  const std::string nowhere = dir.File("nowhere");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"db", "check"}, "db check: FILE|FOLDER is required, or --rules"},
      {{"db", "check", dir.File("nothing")}, dir.File("nothing") + ": no database file"},
      {{"db", "check", kSample, "--allow", nowhere}, nowhere + ": no such file"},
      {{"db", "check", kSample, "--allow", dir.File("not-a-list.json")},
       dir.File("not-a-list.json") + ": not a list of findings"},
      {{"db", "check", kSample, "--allow", dir.File("no-record.json")},
       dir.File("no-record.json") + ": entry 1: lacks \"record\""},
      {{"db", "check", kSample, "--allow", dir.File("broken.json")}, dir.File("broken.json") + ": not valid JSON"},
      {{"db", "check", kSample + "/QorDb$.pil", "--allow", dir.File("broken.json")},
       "db check --allow: takes the findings of a FOLDER"},
  };
  for (const auto& c : cases) ExpectInputError(Qordata(c.args), c.message);
}

TEST_F(QordataFolderCheckTest, RulesAreListedWithTheirSeverityAndFix) {
  const Outcome table = Qordata({"db", "check", "--rules"});
  ASSERT_EQ(0, table.status) << table.err;
  const Outcome listed = Qordata({"db", "check", "--rules", "--format", "json"});
  ASSERT_EQ(0, listed.status) << listed.err;
  const json rules = json::parse(listed.out);
  ASSERT_EQ(qordata::FolderCheckRules().size(), rules.size());
  for (size_t i = 0; i < rules.size(); ++i) {
    const qordata::SCheckRule& rule = qordata::FolderCheckRules()[i];
    EXPECT_EQ(rule.name, rules[i]["name"]);
    EXPECT_EQ(rule.severity == qordata::EFindingSeverity::kError ? "error" : "warning", rules[i]["severity"]);
    EXPECT_EQ(rule.fix, rules[i]["fix"]);
    EXPECT_NE(std::string::npos, table.out.find(rule.name)) << table.out;
  }
}

// Texts from the files reach a terminal, a JSON reader and a browser: none of
// them may take a file's text for a command or for markup.
TEST_F(QordataFolderCheckTest, TextsFromTheFilesAreEscapedEverywhere) {
  const std::string hostile = "\x1b[2J\x07<script>alert(1)</script>\xc2\x9b" "1m";
  const std::string folder = CopySample();
  Plant(folder, "err", [&hostile](json& records) { RecordWith(records, "ID", 1)["Text"] = hostile; });

  const json findings = Findings(folder, 1);
  const json* message = FindingOf(findings, "message-without-section", {"QorDb$.err", "1", ""});
  ASSERT_NE(nullptr, message) << findings.dump(1);
  // The C1 control is kept where the host's code page holds it (not in Windows-1252).
  const std::string ascii = hostile.substr(0, hostile.find('\xc2'));
  EXPECT_NE(std::string::npos, (*message)["found"].get<std::string>().find(ascii)) << message->dump();

  const Outcome table = Qordata({"db", "check", folder});
  EXPECT_EQ(std::string::npos, table.out.find('\x1b')) << table.out;
  EXPECT_EQ(std::string::npos, table.out.find('\x07')) << table.out;
  EXPECT_EQ(std::string::npos, table.out.find("\xc2\x9b")) << table.out;
  EXPECT_NE(std::string::npos, table.out.find("\\x1b[2J\\x07<script>")) << table.out;

  const Outcome page = Qordata({"db", "report", folder, dir.File("page.html")});
  EXPECT_EQ(1, page.status) << page.err;
  const std::string html = dir.Read("page.html");
  EXPECT_EQ(std::string::npos, html.find("<script>alert(1)")) << "the message text reached the page unescaped";
  EXPECT_NE(std::string::npos, html.find("&lt;script&gt;alert(1)&lt;/script&gt;"));
}

TEST_F(QordataFolderCheckTest, TheReportListsTheFindingsLinkedToTheirRows) {
  const std::string folder = CopySample();
  Plant(folder, "opl", [](json& records) { RecordWith(records, "ID", 1)["PilID"] = 42; });
  Plant(folder, "pil", [](json& records) { Interval(records, 14, 512, 2)["PMin"] = 12.0; });
  const Outcome run = Qordata({"db", "report", folder, dir.File("page.html")});
  EXPECT_EQ(1, run.status) << run.err;
  const std::string html = dir.Read("page.html");
  const size_t list = html.find("<ul class=\"findings\">");
  ASSERT_NE(std::string::npos, list);
  // Listed before the first table of records, each link naming a row its kind's
  // table holds: the page's script reaches a row by its kind and key cells.
  EXPECT_LT(list, html.find("<table"));
  struct Link {
    std::string href, kind;
    json key;
  };
  for (const Link& link : {Link{"opl-1", "opl", {1}}, Link{"pil-14-512-2", "pil", {14, 512, 2}}}) {
    EXPECT_NE(std::string::npos, html.find("<a href=\"#" + link.href + "\">", list)) << link.href;
    const std::string table = "data-anchor=\"" + link.kind + "\" data-keys=\"" + std::to_string(link.key.size()) + "\"";
    const size_t at = html.find(table);
    ASSERT_NE(std::string::npos, at) << table;
    const std::string open = "<script type=\"application/json\">";
    const size_t data = html.find(open, at) + open.size();
    const json rows = json::parse(html.substr(data, html.find("</script>", data) - data))["rows"];
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&link](const json& row) {
      return std::equal(link.key.begin(), link.key.end(), row.begin());
    })) << link.href;
  }
}

// The case a new maintainer met: a limit definition names an interval that
// does not exist; each file packs and checks clean, the start-up load stops
// naming the intervals file, and the check names the definition and its field.
TEST_F(QordataFolderCheckTest, TheFailedStartUpIsExplainedByOneFinding) {
  const std::string folder = CopySample();
  Plant(folder, "opl", [](json& records) { RecordWith(records, "ID", 1)["PilID"] = 42; });
  EXPECT_EQ(0, Qordata({"db", "check", folder + "/QorDb$.opl"}).status);

  const Outcome info = Qordata({"info", folder});
  EXPECT_EQ(1, info.status) << info.out;
  EXPECT_NE(std::string::npos, info.out.find("explained by: limit-without-interval (error) in QorDb$.opl, record 1, "
                                             "field PilID: interval 42"))
      << info.out;
  const Outcome listed = Qordata({"info", folder, "--format", "json"});
  const std::string explained = json::parse(listed.out)["explained_by"];
  EXPECT_EQ(0u, explained.find("limit-without-interval (error) in QorDb$.opl, record 1, field PilID")) << explained;
  // A clean folder has nothing to explain.
  EXPECT_TRUE(json::parse(Qordata({"info", kSample, "--format", "json"}).out)["explained_by"].is_null());

  // A command that loads the folder for a design tells it too.
  const Outcome limits =
      Qordata({"design", "limits", std::string(QORDATA_DATA_DIR) + "/designs/adapter_12v.UDF", "--folder", folder});
  EXPECT_NE(std::string::npos, limits.err.find("explained by the folder check: limit-without-interval")) << limits.err;
}
