// The qordata tool run as a process, the way a maintainer runs it, on small
// database and design files that the library itself makes.
#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_test_support.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "framework/library_version.h"
#include "platform/bitmap.h"
#include "platform/bmp_codec.h"
#include "platform/filesystem.h"

// Every subcommand's --help exits 0 and prints the usage line. The streamed argument tells which
// of the sets failed.
TEST_F(QordataTest, HelpAndVersion) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"db", "--help"}, {"db", "dump", "--help"}, {"design", "show", "--help"},
        {"header", "--help"}, {"info", "--help"}, {"pictures", "export", "--help"}}) {
    const Outcome run = Qordata(args);
    EXPECT_EQ(0, run.status) << args.back();
    EXPECT_NE(std::string::npos, run.out.find("Usage: qordata")) << args.front();
  }
  const Outcome version = Qordata({"--version"});
  EXPECT_EQ(0, version.status);
  // The module's product version, then the interface version the library's header defines.
  EXPECT_EQ("qordata 4.0.0.1\nlibrary " + std::to_string(QORDATA_VERSION_MAJOR) + "." +
                std::to_string(QORDATA_VERSION_MINOR) + "." + std::to_string(QORDATA_VERSION_PATCH) + "\n",
            version.out);
}

// For each kind with a binary form: a three-record text source packs into a binary block, and the
// library reads that block back as the same records. Unpacking it gives the source lines in the
// clear by default and scrambled with --scrambled.
TEST_F(QordataTest, PackAndUnpackKeepEveryRecord) {
  for (const std::string& kind : kBinaryKinds) {
    const std::string text = WriteText(dir, kind, "source." + kind);
    const std::string packed = dir.File("packed." + kind);
    const std::string unpacked = dir.File("unpacked." + kind);
    const Outcome pack = Qordata({"db", "pack", text, packed});
    ASSERT_EQ(0, pack.status) << kind << pack.err;
    EXPECT_NE(std::string::npos, pack.out.find("binary, 3 records")) << kind;

    auto binary = MakeDatabase(kind);
    // Clear empties the database that MakeDatabase returns, so what is compared comes from the
    // packed file alone.
    binary->Clear();
    ASSERT_EQ(1, binary->ReadBinary(packed.c_str())) << kind;
    EXPECT_EQ(ReadTextRecords(kind, text), RecordLines(*binary, kind)) << kind;

    // Unpacked text is in the clear unless asked for in the database's own scrambled form.
    const Outcome unpack = Qordata({"db", "unpack", packed, unpacked});
    ASSERT_EQ(0, unpack.status) << kind << unpack.err;
    // The two reads of the unpacked file differ only in the flag, which must match the form unpack
    // was asked for.
    EXPECT_EQ(ReadTextRecords(kind, text), ReadTextRecords(kind, unpacked, false)) << kind;
    EXPECT_EQ(0, Qordata({"db", "unpack", "--scrambled", packed, unpacked}).status) << kind;
    EXPECT_EQ(ReadTextRecords(kind, text), ReadTextRecords(kind, unpacked, true)) << kind;
  }
}

// For jax and opl, a source written with encryption off starts its header token at the second
// byte. Such a source passes check, packs with --plain, compares equal to its own binary and
// unpacks with --plain back to the same records.
TEST_F(QordataTest, TextSourcesMayBeKeptInTheClear) {
  for (const std::string& kind : {std::string("jax"), std::string("opl")}) {
    auto clear = MakeDatabase(kind);
    clear->SetEncrypted(0);
    const std::string source = dir.File("clear." + kind);
    ASSERT_EQ(1, clear->Write(source.c_str()));
    ASSERT_EQ(1u, TempDir::ReadFile(source).find(clear->GetHeaderToken().str())) << kind;

    EXPECT_EQ(0, Qordata({"db", "check", source}).status) << kind;
    const std::string packed = dir.File("packed." + kind);
    ASSERT_EQ(0, Qordata({"db", "pack", "--plain", source, packed}).status) << kind;
    auto binary = MakeDatabase(kind);
    binary->Clear();
    ASSERT_EQ(1, binary->ReadBinary(packed.c_str())) << kind;
    EXPECT_EQ(RecordLines(*clear, kind), RecordLines(*binary, kind)) << kind;
    EXPECT_EQ(0, Qordata({"db", "compare", source, packed}).status) << kind;

    const std::string unpacked = dir.File("unpacked." + kind);
    ASSERT_EQ(0, Qordata({"db", "unpack", "--plain", packed, unpacked}).status) << kind;
    auto back = MakeDatabase(kind);
    back->Clear();
    // The reader is put in the clear form before Read, since unpack --plain wrote the lines
    // unscrambled.
    back->SetEncrypted(0);
    ASSERT_EQ(1, back->Read(unpacked.c_str())) << kind;
    EXPECT_EQ(RecordLines(*clear, kind), RecordLines(*back, kind)) << kind;
  }
  const std::string scrambled = WriteText(dir, "jax", "scrambled.jax");
  // A scrambled source given --plain is refused with status 2, the status the input-error cases
  // expect.
  EXPECT_EQ(2, Qordata({"db", "pack", "--plain", scrambled, dir.File("out.jax")}).status);
}

// The records of a database file as `db dump --format json` lists them.
nlohmann::json DumpedRecords(const std::string& path) {
  // On failure this returns a null value instead of parsing output that may not be JSON; the
  // EXPECT has already recorded the failure.
  const Outcome run = Qordata({"db", "dump", path, "--format", "json"});
  EXPECT_EQ(0, run.status) << path << run.err;
  return run.status == 0 ? nlohmann::json::parse(run.out)["records"] : nlohmann::json();
}

// A binary block dumped as JSON and packed again gives the same records and the same bytes. The
// JSON source also compares equal to the binary it came from.
TEST_F(QordataTest, DumpedJsonPacksBackIntoTheSameBinary) {
  for (const std::string& kind : kBinaryKinds) {
    SCOPED_TRACE(kind);
    const std::string binary = WriteBinary(dir, kind, "QorDb$." + kind);
    const std::string source = dir.File("QorDb$." + kind + ".json");
    // The dump names its kind, and the name "QorDb$.<kind>.json" carries it too, so pack knows
    // which database to build.
    std::ofstream(source, std::ios::binary) << Qordata({"db", "dump", binary, "--format", "json"}).out;
    const std::string packed = dir.File("packed." + kind);
    const Outcome pack = Qordata({"db", "pack", source, packed});
    ASSERT_EQ(0, pack.status) << pack.err;
    EXPECT_EQ("wrote " + packed + " (binary, 3 records)\n", pack.out);
    EXPECT_EQ(DumpedRecords(binary), DumpedRecords(packed));
    // Byte equality is stricter than record equality: it shows pack rebuilds the exact block, not
    // just equivalent records.
    EXPECT_EQ(TempDir::ReadFile(binary), TempDir::ReadFile(packed));
    EXPECT_EQ(0, Qordata({"db", "compare", source, binary}).status);
  }
  // The capacitor list has no binary form, but its JSON reads as the same list.
  const std::string caps = WriteText(dir, "cap", "QorDb$.cap");
  // The capacitor list goes through the same dump-to-JSON step, though it is only read back and
  // compared, never packed.
  std::ofstream(dir.File("caps.cap.json"), std::ios::binary) << Qordata({"db", "dump", caps, "--format", "json"}).out;
  EXPECT_EQ(DumpedRecords(caps), DumpedRecords(dir.File("caps.cap.json")));
  EXPECT_EQ(0, Qordata({"db", "compare", dir.File("caps.cap.json"), caps}).status);
  const Outcome help = Qordata({"db", "pack", "--help"});
  // The pack help is expected to name JSON and CSV as source forms.
  EXPECT_NE(std::string::npos, help.out.find("JSON or CSV source")) << help.out;
}

// A JSON source can set GID, Package, Extra1 and Extra2, and the packed binary keeps them. A JSON
// null comes back as NaN.
TEST_F(QordataTest, JsonSourceKeepsWhatTheTextFormsLose) {
  dir.Write("devices.json", R"({"kind": "jax", "records": [
    {"ID": 7, "Name": "JKQ654R", "ILimitMin": 0.5, "ILimitMax": 0.6, "Param3": 1, "Param4": 2, "FSMin": 124,
     "FSMax": 140, "BVDSS": 700, "Family": 15, "RScale": 1.5, "FSDelta": 0, "GID": 154, "Package": 16,
     "Extra1": 0.125, "Extra2": null}]})");
  // A bare array has no "kind" member, so the kind comes from the ".pil.json" ending. The
  // bare.json case in InputErrorsExitTwoWithOneLine shows that a name without the kind is refused.
  dir.Write("QorDb$.pil.json", R"([{"Family": 16, "Optim": 1536, "PilID": 1, "PMin": 0, "PMax": 12.5}])");
  ASSERT_EQ(0, Qordata({"db", "pack", dir.File("devices.json"), dir.File("devices.bin")}).status);
  ASSERT_EQ(0, Qordata({"db", "pack", dir.File("QorDb$.pil.json"), dir.File("intervals.bin")}).status);

  CQorCompDB devices;
  ASSERT_EQ(1, devices.ReadBinary(dir.File("devices.bin").c_str()));
  const CQorCompRec* device = devices.Find(7);
  ASSERT_NE(nullptr, device);
  EXPECT_EQ(154, device->m_nGID);
  EXPECT_EQ(ePackageR, device->GetPackage());
  EXPECT_EQ(0.125, device->m_dExtra1);
  EXPECT_TRUE(std::isnan(device->m_dExtra2)) << "null stands for what JSON cannot hold";
  CPowerLimDB intervals;
  ASSERT_EQ(1, intervals.ReadBinary(dir.File("intervals.bin").c_str()));
  // The single interval is found by the family, optimisation and PilID it was written with, and it
  // is the highest PilID held.
  EXPECT_NE(nullptr, intervals.Find(eFamilyJaxKW130, eOptimEffIlimReduction, 1));
  EXPECT_EQ(1, intervals.GetMaxPilID());
}

// JSON sources get the same refusal report as text lines, with a record number and ID in place of
// a line number. Pack refuses to write while any refusal stands, unless --force is given.
TEST_F(QordataTest, JsonSourceRefusalsAreToldLikeTextLines) {
  const std::string binary = WriteBinary(dir, "jax", "QorDb$.jax");
  nlohmann::json document = nlohmann::json::parse(Qordata({"db", "dump", binary, "--format", "json"}).out);
  // Copying record 0 repeats its ID 1, so the fourth record is the one refused as a duplicate.
  document["records"].push_back(document["records"][0]);
  const std::string source = dir.File("QorDb$.jax.json");
  std::ofstream(source, std::ios::binary) << document.dump(2);

  const Outcome check = Qordata({"db", "check", source});
  EXPECT_EQ(1, check.status);
  EXPECT_NE(std::string::npos, check.out.find(source + ": record 4 (ID 1): refused, code 77: Duplicate record ID!"))
      << check.out;
  EXPECT_NE(std::string::npos, check.out.find("json, 3 records taken, 1 refusals")) << check.out;

  const std::string packed = dir.File("packed.jax");
  const Outcome refused = Qordata({"db", "pack", source, packed});
  EXPECT_EQ(1, refused.status);
  EXPECT_NE(std::string::npos, refused.err.find("1 refusals; nothing written")) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(packed));
  const Outcome forced = Qordata({"db", "pack", source, packed, "--force"});
  EXPECT_EQ(0, forced.status) << forced.err;
  // The forced pack drops only the refused copy, so its bytes equal the three-record binary the
  // source was dumped from.
  EXPECT_EQ(TempDir::ReadFile(binary), TempDir::ReadFile(packed));

  EXPECT_EQ(2, Qordata({"db", "unpack", source, dir.File("back.jax")}).status) << "a JSON source is no binary block";
}

TEST_F(QordataTest, BuiltSampleFolderLoadsOutOfTheBox) {
  // The sample folder the build puts beside the tool, under the name QorData.
  const std::string folder = std::filesystem::path(QORDATA_CLI_PATH).parent_path().string() + "/QorData";
  for (const std::string& kind : kBinaryKinds) {
    SCOPED_TRACE(kind);
    // What the build packed is what its source packs into now.
    const std::string fresh = dir.File("fresh." + kind);
    // Each packed sample in the build must equal what its JSON source packs into now.
    ASSERT_EQ(0, Qordata({"db", "pack", std::string(QORDATA_DATA_DIR) + "/QorDb$." + kind + ".json", fresh}).status);
    EXPECT_EQ(TempDir::ReadFile(fresh), TempDir::ReadFile(folder + "/QorDb$." + kind));
  }
  // With the variable cleared, the folder info reports must be the one beside the tool, as the
  // checks below assert.
  ScopedEnv applicationFolder("QORDATA_APP_DIR", nullptr);
  const Outcome run = Qordata({"info", "--format", "json"});
  EXPECT_EQ(0, run.status) << run.out << run.err;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  // The folder beside the tool, as the system names it, ending in a separator.
  const std::string shown = report["folder"];
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(qordata::IsPathSeparator(shown.back())) << shown;
  // The trailing separator is dropped and both paths go through NativePath. equivalent then
  // compares the file-system entries, so spelling differences in the path do not matter.
  EXPECT_TRUE(std::filesystem::equivalent(qordata::NativePath(shown.substr(0, shown.size() - 1)),
                                          qordata::NativePath(folder)))
      << shown;
  EXPECT_EQ(true, report["loaded"]);
  EXPECT_TRUE(report["messages"].empty()) << report["messages"];
  // Every database row must report loaded, not only the overall flag.
  for (const nlohmann::json& row : report["databases"]) EXPECT_EQ("loaded", row["status"]) << row["database"];
}

// Three refusals, each with status 2: packing the capacitor list, which has no binary form;
// packing what is already binary; and unpacking what is still text.
TEST_F(QordataTest, PackRefusesWhatHasNoOrTheWrongForm) {
  const std::string caps = WriteText(dir, "cap", "QorDb$.cap");
  const Outcome cap = Qordata({"db", "pack", caps, dir.File("caps.bin")});
  EXPECT_EQ(2, cap.status);
  EXPECT_NE(std::string::npos, cap.err.find("no binary form"));

  const std::string binary = WriteBinary(dir, "jax", "QorDb$.jax");
  EXPECT_EQ(2, Qordata({"db", "pack", binary, dir.File("again.jax")}).status);
  const std::string text = WriteText(dir, "trf", "cores.trf");
  EXPECT_EQ(2, Qordata({"db", "unpack", text, dir.File("again.trf")}).status);
}

// Text info reports the header's title, version, date and cipher flag. A binary block has no date,
// so it reports null; both forms report 3 records.
TEST_F(QordataTest, InfoTellsFormHeaderAndCount) {
  const std::string text = WriteText(dir, "jax", "devices.jax");
  const std::string binary = WriteBinary(dir, "jax", "QorDb$.jax");
  const nlohmann::json textInfo = nlohmann::json::parse(Qordata({"db", "info", text, "--format", "json"}).out);
  EXPECT_EQ("text", textInfo["form"]);
  EXPECT_EQ("Device Param's", textInfo["title"]);
  EXPECT_EQ("4.0.0", textInfo["version"]);
  EXPECT_TRUE(textInfo["date"].is_string());
  EXPECT_EQ(true, textInfo["enciphered"]);
  EXPECT_EQ(3, textInfo["records"]);
  const nlohmann::json binaryInfo = nlohmann::json::parse(Qordata({"db", "info", binary, "--format", "json"}).out);
  EXPECT_EQ("binary", binaryInfo["form"]);
  EXPECT_TRUE(binaryInfo["date"].is_null());
  EXPECT_EQ(3, binaryInfo["records"]);

  const Outcome table = Qordata({"db", "info", binary});
  EXPECT_EQ(0, table.status);
  // In the table form each label is padded to a fixed column before its value.
  EXPECT_NE(std::string::npos, table.out.find("\nrecords      3\n")) << table.out;
}

TEST_F(QordataTest, DumpInEachFormat) {
  const std::string path = WriteBinary(dir, "jax", "QorDb$.jax");
  const Outcome table = Qordata({"db", "dump", path});
  ASSERT_EQ(0, table.status) << table.err;
  // A header row plus the three records makes 4 lines.
  EXPECT_EQ(4, CountLines(table.out));
  EXPECT_EQ(0u, table.out.find("ID  Name     ILimitMin"));
  EXPECT_NE(std::string::npos, table.out.find("JAX102P"));

  const Outcome csv = Qordata({"db", "dump", path, "--format", "csv"});
  // The whole header row and the first record row are matched exactly, so a change in column order
  // or number formatting fails here.
  EXPECT_EQ(0u, csv.out.find("ID,Name,ILimitMin,ILimitMax,Param3,Param4,FSMin,FSMax,BVDSS,Family,RScale,FSDelta,GID,"
                             "Package,Extra1,Extra2\n1,JAX101P,0.5,0.6,0,0,60000,140000,700,15,1,0,999,12,0,0\n"));
  EXPECT_EQ(4, CountLines(csv.out));

  const nlohmann::json json = nlohmann::json::parse(Qordata({"db", "dump", path, "--format", "json"}).out);
  EXPECT_EQ("jax", json["kind"]);
  ASSERT_EQ(3u, json["records"].size());
  EXPECT_EQ("JAX103P", json["records"][2]["Name"]);
  EXPECT_DOUBLE_EQ(1.8, json["records"][2]["ILimitMax"].get<double>());

  // Every kind dumps all its records in every form.
  for (const std::string& kind : kKinds) {
    const std::string file = WriteText(dir, kind, "any." + kind);
    const nlohmann::json all = nlohmann::json::parse(Qordata({"db", "dump", file, "--format", "json"}).out);
    // Every kind's sample holds three records: 3 JSON entries, and 4 CSV lines with the header.
    EXPECT_EQ(3u, all["records"].size()) << kind;
    EXPECT_EQ(4, CountLines(Qordata({"db", "dump", file, "--format", "csv"}).out)) << kind;
  }
}

// Each kind's clean three-record source checks with no refusals. Appending a copy of its first
// record then gives one refusal with that kind's own message on the appended line.
TEST_F(QordataTest, CheckReportsEveryRefusedLine) {
  struct Case {
    std::string kind;
    std::string expected;
  };
  const Case cases[] = {
      {"jax", ":5: refused, code 77: Duplicate record ID!"},
      {"elf", ":5: refused, code 77: Duplicate record ID!"},
      {"trf", ":5: refused, code 77: Duplicate record ID!"},
      {"err", ":5: refused, code 77: Duplicate record ID: 1."},
      {"opl", ":5: refused, code 77: Duplicated Limit ID \"1\" is not alowed"},
      {"pil", ":5: refused, code 77: Duplicate record ID: PilID=1"},
      {"cap", ":4: refused: already held"},
  };
  for (const Case& c : cases) {
    const std::string path = WriteText(dir, c.kind, "check." + c.kind);
    const Outcome clean = Qordata({"db", "check", path});
    EXPECT_EQ(0, clean.status) << c.kind << clean.out << clean.err;
    EXPECT_NE(std::string::npos, clean.out.find("3 records taken, 0 refusals")) << c.kind;

    auto db = MakeDatabase(c.kind);
    if (c.kind == "cap") {
      std::ofstream(path, std::ios::binary | std::ios::app) << "4.7\r\n";
    } else {
      // The copy is written in the same form, scrambled or clear, as the database's own lines.
      AppendLine(path, *db->GetRecord(0), db->IsEncrypted());
    }
    const Outcome dirty = Qordata({"db", "check", path});
    EXPECT_EQ(1, dirty.status) << c.kind;
    EXPECT_NE(std::string::npos, dirty.out.find(path + c.expected)) << c.kind << dirty.out;
    EXPECT_NE(std::string::npos, dirty.out.find("3 records taken, 1 refusals")) << c.kind << dirty.out;
  }
}

// A line that is no record is reported. So is an empty line, after which the reader stops, leaving
// the record appended below it unread. The message counts those lines: here 1.
TEST_F(QordataTest, CheckReportsLinesTheReaderNeverReaches) {
  const std::string path = WriteText(dir, "trf", "cores.trf");
  std::ofstream(path, std::ios::binary | std::ios::app) << "\"too short\"\r\n\r\n";
  auto db = MakeDatabase("trf");
  // The appended record gets a new ID 40, so only its position past the empty line, not a
  // duplicate ID, keeps it from being read.
  static_cast<CTrfDB&>(*db).GetRecord(0)->m_nID = 40;
  AppendLine(path, *db->GetRecord(0), 1);
  const Outcome run = Qordata({"db", "check", path});
  EXPECT_EQ(1, run.status);
  EXPECT_NE(std::string::npos, run.out.find(path + ":5: not a record")) << run.out;
  // The line after the non-record line (5) is the empty one (6), which ends the reading.
  EXPECT_NE(std::string::npos, run.out.find(path + ":6: empty line: the database's reader stops here, the 1 lines"))
      << run.out;

  // Pack will not drop them silently.
  const Outcome pack = Qordata({"db", "pack", path, dir.File("packed.trf")});
  // Pack fails with 1 and writes nothing while these lines are unread; --force packs anyway.
  EXPECT_EQ(1, pack.status);
  EXPECT_FALSE(std::filesystem::exists(dir.File("packed.trf")));
  EXPECT_EQ(0, Qordata({"db", "pack", path, dir.File("packed.trf"), "--force"}).status);
}

TEST_F(QordataTest, CheckReportsADroppedBinaryTail) {
  const std::string path = WriteBinary(dir, "err", "QorDb$.err");
  const Outcome clean = Qordata({"db", "check", path});
  EXPECT_EQ(0, clean.status) << clean.out;
  // The size before the junk is appended is where the unread tail starts. A 200-byte block would
  // be reported as bytes 200 to 205.
  const auto size = std::filesystem::file_size(path);
  std::ofstream(path, std::ios::binary | std::ios::app) << "junk!";
  const Outcome run = Qordata({"db", "check", path});
  EXPECT_EQ(1, run.status);
  const std::string dropped = ": binary block: bytes " + std::to_string(size) + " to " + std::to_string(size + 5) +
                              " never read (no record mark)";
  EXPECT_NE(std::string::npos, run.out.find(path + dropped)) << run.out;
  // The dropped tail counts as one refusal alongside the three records taken.
  EXPECT_NE(std::string::npos, run.out.find("3 records taken, 1 refusals")) << run.out;
}

TEST_F(QordataTest, CheckRevalidatesABinaryBlock) {
  // The binary load takes records without validation: a duplicate name slips in.
  CQorCompDB db;
  // Both records share a name and are added with the second argument 0.
  for (int id : {1, 2}) {
    auto r = std::make_unique<CQorCompRec>();
    r->m_nID = id;
    r->m_strName = "SAME";
    // The unique_ptr gives up the record only when AddRecord returns nonzero; otherwise it deletes
    // the record at the end of the iteration.
    if (db.AddRecord(r.get(), 0)) r.release();
  }
  const std::string path = dir.File("QorDb$.jax");
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    db.Serialize(ar);
    ar.Flush();
  }
  const Outcome run = Qordata({"db", "check", path});
  EXPECT_EQ(1, run.status);
  // The second record, not the first, is the one refused.
  EXPECT_NE(std::string::npos,
            run.out.find(path + ": record 2 (ID 2): refused, code 77: Duplicate component name is not allowed!"))
      << run.out;
}

// Compare matches the record lines of two files. Two text sources are equal, and text against its
// own binary is equal too. A changed name, an extra record, or a different first value in a
// capacitor list makes them differ with status 1. Files of different kinds are refused with 2.
TEST_F(QordataTest, CompareEqualAndDifferent) {
  const std::string first = WriteText(dir, "jax", "first.jax");
  const std::string second = WriteText(dir, "jax", "second.jax");
  const std::string packed = WriteBinary(dir, "jax", "packed.jax");
  Outcome same = Qordata({"db", "compare", first, second});
  EXPECT_EQ(0, same.status) << same.out << same.err;
  // The equal message warns that only fields held in the text form are compared and points to db
  // diff for the rest.
  EXPECT_EQ(first + " and " + second +
                ": their text lines are equal (fields the text form does not hold are not compared; 'qordata db "
                "diff' compares every field)\n",
            same.out);
  same = Qordata({"db", "compare", first, packed});
  EXPECT_EQ(0, same.status) << same.out << same.err;

  auto changed = MakeDatabase("jax");
  // Only record 2's name changes, so the listing of differing lines should show record 2 from each
  // file.
  static_cast<CQorCompDB&>(*changed).Find(2)->m_strName = "JAX999P";
  const std::string third = dir.File("third.jax");
  ASSERT_EQ(1, changed->Write(third.c_str()));
  const Outcome differ = Qordata({"db", "compare", first, third, "--deciphered"});
  EXPECT_EQ(1, differ.status);
  // With --deciphered the differing lines are shown in the clear under a banner naming each file.
  EXPECT_NE(std::string::npos, differ.out.find("\n****\t" + first + "   ****\n002JAX102P")) << differ.out;
  EXPECT_NE(std::string::npos, differ.out.find("\n****\t" + third + "  ****\n002JAX999P")) << differ.out;
  EXPECT_NE(std::string::npos, differ.out.find("----------------------"));
  EXPECT_NE(std::string::npos, differ.out.find(first + " and " + third + ": their text lines differ\n")) << differ.out;

  // Records beyond the end of the first file count as a difference too.
  const std::string longer = WriteText(dir, "jax", "longer.jax");
  // A fourth line from the changed database makes the second file longer; the report counts each
  // file's record lines.
  AppendLine(longer, *changed->GetRecord(1), 1);
  const Outcome extra = Qordata({"db", "compare", first, longer});
  EXPECT_EQ(1, extra.status);
  EXPECT_NE(std::string::npos, extra.out.find("record lines: " + first + " has 3, " + longer + " has 4")) << extra.out;

  // The capacitor list has no header: its first value is compared as well.
  const std::string caps = WriteText(dir, "cap", "a.cap");
  std::ofstream(dir.File("b.cap"), std::ios::binary) << "4.8\r\n10\r\n22\r\n";
  // The first value 4.8 differs from the sample's 4.7.
  EXPECT_EQ(1, Qordata({"db", "compare", caps, dir.File("b.cap")}).status);
  EXPECT_EQ(0, Qordata({"db", "compare", caps, caps}).status);

  // Files of different kinds cannot be compared: status 2.
  EXPECT_EQ(2, Qordata({"db", "compare", first, caps}).status);
}

// The design template lists 287 variables, which makes a table or CSV of 288 lines with the
// header. US and SI listings differ only in the 11 variables whose units convert through siUnits;
// every other value is identical.
TEST_F(QordataTest, DesignShowListsTheTemplate) {
  const Outcome table = Qordata({"design", "show"});
  ASSERT_EQ(0, table.status) << table.err;
  EXPECT_EQ(288, CountLines(table.out));
  EXPECT_NE(std::string::npos, table.out.find("VACMIN"));

  const nlohmann::json us = nlohmann::json::parse(Qordata({"design", "show", "--format", "json"}).out);
  const nlohmann::json si = nlohmann::json::parse(Qordata({"design", "show", "--si", "--format", "json"}).out);
  ASSERT_EQ(287u, us["variables"].size());
  EXPECT_EQ("US", us["units"]);
  EXPECT_EQ("SI", si["units"]);
  // Each variable names its unit; those shown converted in SI name the unit converted to.
  const std::map<std::string, std::string> siUnits = {{"Gauss", "mTesla"}, {"Cmils/A", "A/mm^2"}, {"AWG", "mm"}};
  int converted = 0;
  for (size_t i = 0; i < us["variables"].size(); ++i) {
    const nlohmann::json& a = us["variables"][i];
    const nlohmann::json& b = si["variables"][i];
    SCOPED_TRACE(a["Name"].get<std::string>());
    // This holds for the SI listing, after any unit conversion.
    EXPECT_LE(b["Min"].get<double>(), b["Max"].get<double>()) << "limits run low to high";
    if (a["Type"] == "T") {
      // Text variables format as their own value; all others hold a number.
      EXPECT_EQ(a["Value"], a["Formatted"]);
    } else {
      EXPECT_TRUE(a["Value"].is_number());
    }
    if (a["Units"] == b["Units"]) {
      EXPECT_EQ(a["Value"], b["Value"]);
      continue;
    }
    ++converted;
    ASSERT_TRUE(a["Units"].is_string());
    EXPECT_EQ(siUnits.at(a["Units"].get<std::string>()), b["Units"]);
  }
  EXPECT_EQ(11, converted) << "flux densities, current capacity and wire gauges";
  // Index 4 is VO, the fifth variable, which the CSV also numbers 5.
  const nlohmann::json& vo = us["variables"][4];
  EXPECT_EQ("VO", vo["Name"]);
  EXPECT_EQ("V", vo["Units"]);
  EXPECT_EQ(288, CountLines(Qordata({"design", "show", "--format", "csv"}).out));
}

// With a decimal-comma locale in the tool's environment, dumped and shown numbers still use a
// point. A comma inside a description is quoted in the CSV instead.
TEST_F(QordataTest, NumbersKeepTheirPointInADecimalCommaLocale) {
  {
    // The probe's scope restores the test's own locale; it only learns whether the locale exists
    // here.
    ScopedLocale probe("de_DE.UTF-8");
    if (!probe.Ok()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  // Only the environment the tool inherits is changed, for the rest of the test.
  ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
  const std::string caps = WriteText(dir, "cap", "QorDb$.cap");
  EXPECT_EQ("Value\n4.7\n10\n22\n", Qordata({"db", "dump", caps, "--format", "csv"}).out);
  const std::string shown = Qordata({"design", "show", "--format", "csv"}).out;
  EXPECT_NE(std::string::npos, shown.find("\n5,VO,\"Output Voltage Main, V\",F,0.00,V,0,100,0.00,no,input\n")) << shown;
}

// A design with VO set to 12.5 and marked user-set goes UDF to udx to qdb and back to UDF. The
// value and the user-set mark survive the whole chain.
TEST_F(QordataTest, DesignConvertsAcrossTheThreeForms) {
  CUserRecDB design;
  ASSERT_TRUE(design.CopyRecords(*GetUdfDB()));
  ASSERT_EQ(1, design.SetValue("VO", 12.5, 1));
  design.SetUserSet("VO", 1);
  const std::string udf = dir.File("supply.UDF");
  ASSERT_EQ(1, design.Write(udf.c_str()));

  const std::string udx = dir.File("supply.udx"), qdb = dir.File("supply.qdb"), back = dir.File("back.UDF");
  for (const auto& step : {std::make_pair(udf, udx), std::make_pair(udx, qdb), std::make_pair(qdb, back)}) {
    const Outcome run = Qordata({"design", "convert", step.first, step.second});
    ASSERT_EQ(0, run.status) << step.first << run.err;
  }
  CUserRecDB result;
  ASSERT_EQ(1, result.Read(back.c_str()));
  EXPECT_DOUBLE_EQ(12.5, result.GetValue("VO"));
  EXPECT_EQ(1, result.GetUserSet(result.Find("VO")->m_nID));
  // Writing leaves the design as it was; what the first file holds must come back.
  CUserRecDB written;
  ASSERT_EQ(1, written.Read(udf.c_str()));
  // IDs 1 to 180 are compared against a fresh read of the first file, so conversion must neither
  // change nor lose any of them.
  for (int id = 1; id <= 180; ++id) EXPECT_EQ(written.GetValue(id), result.GetValue(id)) << id;

  // Each of the three forms shows VO as 12.5, formatted "12.50" and frozen. Frozen matches the
  // user-set mark set above.
  for (const std::string& file : {udf, udx, qdb}) {
    const nlohmann::json shown = nlohmann::json::parse(Qordata({"design", "show", file, "--format", "json"}).out);
    bool found = false;
    for (const nlohmann::json& variable : shown["variables"]) {
      if (variable["Name"] != "VO") continue;
      found = true;
      EXPECT_EQ(12.5, variable["Value"]) << file;
      EXPECT_EQ("12.50", variable["Formatted"]) << file;
      EXPECT_EQ(true, variable["Frozen"]) << file;
    }
    EXPECT_TRUE(found) << file;
  }
}

// The library tells a binary design archive by its bytes: any name reads.
TEST_F(QordataTest, BinaryDesignIsKnownByItsBytes) {
  // The archive is renamed to a .UDF name, yet it must still be shown as a binary design archive.
  const std::string qdb = dir.File("supply.qdb"), other = dir.File("supply.UDF");
  CUserRecDB design;
  ASSERT_TRUE(design.CopyRecords(*GetUdfDB()));
  ASSERT_EQ(1, design.SetValue("VO", 7.5, 1));
  ASSERT_EQ(1, design.Write(dir.File("in.UDF").c_str()));
  ASSERT_EQ(0, Qordata({"design", "convert", dir.File("in.UDF"), qdb}).status);
  std::filesystem::rename(qdb, other);
  const nlohmann::json shown = nlohmann::json::parse(Qordata({"design", "show", other, "--format", "json"}).out);
  EXPECT_EQ("binary design archive", shown["form"]);
  bool found = false;
  for (const nlohmann::json& variable : shown["variables"]) {
    // found is overwritten at each VO entry, so the last VO entry decides.
    if (variable["Name"] == "VO") found = variable["Formatted"] == "7.50";
  }
  EXPECT_TRUE(found);
}

// A file with a design ending but none of its content is refused with status 2. The error is one
// line naming the file.
TEST_F(QordataTest, DesignRefusesWhatIsNoDesign) {
  dir.Write("junk.qdb", "no archive here");
  dir.Write("junk.UDF", "\"Not a design\"\r\n");
  dir.Write("junk.udx", "<XmlDocument>");
  for (const std::string name : {"junk.qdb", "junk.UDF", "junk.udx"}) {
    const Outcome run = Qordata({"design", "show", dir.File(name)});
    EXPECT_EQ(2, run.status) << name;
    EXPECT_EQ(1, CountLines(run.err)) << name << run.err;
    EXPECT_NE(std::string::npos, run.err.find(dir.File(name))) << name;
  }
}

// The variables header comes from the built-in template, the limits header from an opl database. A
// target inside a missing folder is refused with 2.
TEST_F(QordataTest, HeadersAreWritten) {
  const std::string vars = dir.File("QorDefID.h");
  ASSERT_EQ(0, Qordata({"header", "vars", vars}).status);
  const std::string varsText = TempDir::ReadFile(vars);
  EXPECT_NE(std::string::npos, varsText.find("#define  QOR_VACMIN\t1"));
  EXPECT_NE(std::string::npos, varsText.find("#define QOR_NUMOUTS\t6"));

  const std::string limits = dir.File("QorOPLDef.h");
  const std::string definitions = WriteBinary(dir, "opl", "QorDb$.opl");
  const Outcome run = Qordata({"header", "limits", definitions, limits});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string limitsText = TempDir::ReadFile(limits);
  EXPECT_NE(std::string::npos, limitsText.find("BP_MAX"));
  EXPECT_NE(std::string::npos, limitsText.find("DGOAL"));

  EXPECT_EQ(2, Qordata({"header", "vars", dir.File("no such folder/QorDefID.h")}).status);
}

TEST_F(QordataTest, FolderInfoLoadsEverythingAndTellsWhatFailed) {
  const std::string folder = dir.File("QorData");
  std::filesystem::create_directory(folder);
  // Four kinds are placed as binary blocks and three as text sources, so the folder load meets
  // both forms.
  for (const std::string kind : {"err", "jax", "elf", "trf"}) WriteBinary(dir, kind, "QorData/QorDb$." + kind);
  for (const std::string kind : {"cap", "opl", "pil"}) WriteText(dir, kind, "QorData/QorDb$." + kind);

  const Outcome loaded = Qordata({"info", folder});
  EXPECT_EQ(0, loaded.status) << loaded.out << loaded.err;
  EXPECT_NE(std::string::npos, loaded.out.find("result: loaded")) << loaded.out;
  const nlohmann::json json = nlohmann::json::parse(Qordata({"info", folder, "--format", "json"}).out);
  EXPECT_EQ(true, json["loaded"]);
  // The report has 10 rows; row 5 is the trf file.
  ASSERT_EQ(10u, json["databases"].size());
  for (const nlohmann::json& row : json["databases"]) EXPECT_EQ("loaded", row["status"]) << row["database"];
  EXPECT_EQ("QorDb$.trf", json["databases"][5]["file"]);
  EXPECT_EQ("binary", json["databases"][5]["form"]);
  EXPECT_EQ(3, json["databases"][5]["records"]);
  EXPECT_TRUE(json["messages"].empty());

  // Without the trf file the load stops there. The rows before it stay loaded, it is missing, and
  // the rows after it are not loaded. One stop message names the missing path.
  std::filesystem::remove(folder + "/QorDb$.trf");
  const Outcome text = Qordata({"info", folder});
  EXPECT_EQ(1, text.status);
  EXPECT_NE(std::string::npos, text.out.find("message (stop):\n    Database load failed. File not found: \n    File: " +
                                             qordata::JoinPath(folder.c_str(), "QorDb$.trf").str() + "\n"))
      << text.out;
  EXPECT_NE(std::string::npos, text.out.find("result: load failed\n"));
  const Outcome failed = Qordata({"info", folder, "--format", "json"});
  EXPECT_EQ(1, failed.status);
  const nlohmann::json report = nlohmann::json::parse(failed.out);
  EXPECT_EQ(false, report["loaded"]);
  EXPECT_EQ("loaded", report["databases"][4]["status"]);
  EXPECT_EQ("missing", report["databases"][5]["status"]);
  EXPECT_EQ("not loaded", report["databases"][6]["status"]);
  ASSERT_EQ(1u, report["messages"].size());
  EXPECT_EQ("stop", report["messages"][0]["kind"]);
  EXPECT_NE(std::string::npos, report["messages"][0]["text"].get<std::string>().find("File not found"));

  const Outcome nowhere = Qordata({"info", dir.File("nowhere")});
  EXPECT_EQ(2, nowhere.status);
  // A missing folder is reported with a trailing separator on its path, with status 2.
  EXPECT_EQ("qordata: " + dir.File("nowhere") + qordata::kPathSeparator + ": no such folder\n", nowhere.err);
}

// Each exported file is named by a resource ID and must equal that embedded bitmap as EncodeBmp8
// writes it.
TEST_F(QordataTest, PicturesAreExported) {
  const std::string folder = dir.File("pictures");
  const Outcome run = Qordata({"pictures", "export", folder});
  ASSERT_EQ(0, run.status) << run.err;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++files;
    const std::string bytes = TempDir::ReadFile(entry.path().string());
    const unsigned id = static_cast<unsigned>(std::stoul(entry.path().stem().string()));
    std::unique_ptr<QorBitmap> embedded = qordata::LoadBitmapResource(id);
    ASSERT_NE(nullptr, embedded) << id;
    const std::vector<unsigned char> expected = qordata::EncodeBmp8(*embedded);
    EXPECT_EQ(std::string(expected.begin(), expected.end()), bytes) << id;
  }
  // Output has one line per file and one line more.
  EXPECT_EQ(files + 1, CountLines(run.out));
  EXPECT_TRUE(std::filesystem::exists(folder + "/260.bmp"));
}

// Each bad input exits 2 with a single error line, as ExpectInputError checks. The cases cover
// missing files, unknown or mismatched kinds, text that is no database, and JSON that is broken,
// names another kind, lacks or misspells a field, or holds a fraction where a whole number
// belongs.
TEST_F(QordataTest, InputErrorsExitTwoWithOneLine) {
  dir.Write("notes.txt", "hello\r\n");
  dir.Write("garbage.jax", "hello, world\r\nsecond line\r\n");
  dir.Write("garbage.cap", "hello\r\n");
  const std::string interval = R"({"Family": 14, "Optim": 256, "PilID": 1, "PMin": 0, "PMax": 10})";
  // Opening bracket without a close, so the JSON does not parse.
  dir.Write("broken.pil.json", "[" + interval);
  dir.Write("other.pil.json", R"({"kind": "jax", "records": []})");
  dir.Write("short.pil.json", R"([{"Family": 14, "Optim": 256, "PilID": 1, "PMin": 0}])");
  // The second record is checked after the first passes, so the error names record 2.
  dir.Write("typo.pil.json", "[" + interval + R"(, {"Family": 14, "Optim": 256, "PilID": 2, "PMin": 0, "PMaks": 1}])");
  dir.Write("typed.pil.json", R"([{"Family": 14, "Optim": 2.5, "PilID": 1, "PMin": 0, "PMax": 10}])");
  dir.Write("bare.json", "[" + interval + "]");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"db", "dump", dir.File("missing.jax")}, dir.File("missing.jax") + ": no such file"},
      {{"db", "info", dir.File("notes.txt")}, dir.File("notes.txt") + ": unknown database kind"},
      {{"db", "info", dir.File("notes.txt"), "--kind", "bogus"}, "--kind bogus: unknown database kind"},
      {{"db", "dump", dir.File("garbage.jax")}, dir.File("garbage.jax") + ": not a database of device parameters"},
      {{"db", "check", dir.File("garbage.cap")}, dir.File("garbage.cap") + ": not a list of capacitor values"},
      {{"db", "dump", dir.File("notes.txt"), "--kind", "devices"}, dir.File("notes.txt") + ": not a database of device"},
      {{"design", "convert", dir.File("missing.UDF"), dir.File("x.udx")}, dir.File("missing.UDF") + ": no such file"},
      {{"db", "pack", dir.File("broken.pil.json"), dir.File("x")}, dir.File("broken.pil.json") + ": not valid JSON"},
      {{"db", "pack", dir.File("other.pil.json"), dir.File("x")},
       dir.File("other.pil.json") + ": its \"kind\" is \"jax\", not \"pil\""},
      {{"db", "pack", dir.File("short.pil.json"), dir.File("x")},
       dir.File("short.pil.json") + ": record 1: lacks the field \"PMax\""},
      {{"db", "dump", dir.File("typo.pil.json")}, dir.File("typo.pil.json") + ": record 2: no field \"PMaks\""},
      {{"db", "check", dir.File("typed.pil.json")},
       dir.File("typed.pil.json") + ": record 1: field \"Optim\": a whole number"},
      {{"db", "pack", dir.File("bare.json"), dir.File("x")}, dir.File("bare.json") + ": unknown database kind"},
  };
  for (const Case& c : cases) ExpectInputError(Qordata(c.args), c.message);
}
