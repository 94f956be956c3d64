/*
 * Builds synthetic records for six database kinds, each from its index n alone, so every run
 * yields the same data. Each kind struct supplies Make, ToJson and FromJson for its record type.
 * Describe wraps them into a GeneratedKind: its fill adds count records, its writeNdjson prints
 * one JSON object per record, and its parseNdjson rebuilds records from that text. GeneratedKinds
 * builds the list once, and the load and file-read benchmarks use it to write their text, binary
 * and NDJSON files.
 */
#include "bench/generated_databases.h"

#include <nlohmann/json.hpp>

#include <ostream>

#include "bench/bench_support.h"
#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/db_kinds.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opt_lim_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "platform/string_format.h"
#include "platform/string_table.h"

namespace {
using Json = nlohmann::json;

// IntervalKey indexes this by (k / kFamilies) % kOptimCount, so its length must match kOptimCount.
const EOptimType kOptims[] = {eOptimNone, eOptimCost, eOptimEfficiency, eOptimCostIlimReduction,
                              eOptimEffIlimReduction};
constexpr int kFamilies = 7;  // 14 to 20
constexpr int kOptimCount = 5;
// Records per interval key in Limits; each takes its name from g_OPLNames at index n %
// kLimitNames.
constexpr int kLimitNames = 48;

// Interval key number k: family fastest, then optimization type, then interval.
PilKey IntervalKey(int k) {
  // For k = 38 the family is eFamilyJaxKQ130 + 38 % 7 = +3, the optimization is kOptims[(38 / 7) %
  // 5] = kOptims[0], and the interval is 38 / 35 + 1 = 2. Each run of 35 consecutive k shares one
  // interval number, and within it each (family, optimization) pair appears once.
  return PilKey{static_cast<EFamilyType>(eFamilyJaxKQ130 + k % kFamilies), kOptims[(k / kFamilies) % kOptimCount],
                k / (kFamilies * kOptimCount) + 1};
}

// at throws when the key is absent and get throws when the value is not a string, so a malformed
// line stops the parse.
std::string Text(const Json& j, const char* key) { return j.at(key).get<std::string>(); }

struct Devices {
  using DB = CQorCompDB;
  using Record = CQorCompRec;
  static constexpr const char* kName = "jax";
  static void Make(int n, Record& r) {
    r.m_nID = n;
    // For n = 7 the group is 140 + 10 * 1 + 3 = 153; groups repeat with period 12.
    r.m_nGID = 140 + 10 * (n % 6) + n % 4;
    r.m_strName = qordata::FormatString("JX%07d", n);
    r.m_dILimitMax = 0.5 + (n % 300) * 0.01;
    // The minimum stays at 90% of the maximum, which runs from 0.5 to 3.49 in steps of 0.01.
    r.m_dILimitMin = r.m_dILimitMax * 0.9;
    r.m_dParam3 = 1.2 + (n % 17) * 0.1;
    r.m_dParam4 = 50 + n % 40;
    r.m_dFSMin = 59;
    r.m_dFSMax = 71;
    r.m_dFSDelta = 6;
    r.m_dBVDSS = 700;
    // Only the first six families are used here, while IntervalKey cycles through seven.
    r.m_eFamily = static_cast<EFamilyType>(eFamilyJaxKQ130 + n % 6);
    r.m_dRScale = n % 3 == 0 ? 1.0 : 0.85;
  }
  // Writes m_ePackage, which Make leaves as the record was constructed.
  static Json ToJson(const Record& r) {
    return {{"id", r.m_nID},         {"gid", r.m_nGID},           {"name", r.m_strName.str()},
            {"ilimit_min", r.m_dILimitMin}, {"ilimit_max", r.m_dILimitMax}, {"param3", r.m_dParam3},
            {"param4", r.m_dParam4}, {"fs_min", r.m_dFSMin},      {"fs_max", r.m_dFSMax},
            {"fs_delta", r.m_dFSDelta}, {"bvdss", r.m_dBVDSS},    {"family", static_cast<int>(r.m_eFamily)},
            {"rscale", r.m_dRScale}, {"package", static_cast<int>(r.m_ePackage)}};
  }
  static void FromJson(const Json& j, Record& r) {
    r.m_nID = j.at("id").get<int>();
    r.m_nGID = j.at("gid").get<int>();
    r.m_strName = Text(j, "name");
    r.m_dILimitMin = j.at("ilimit_min").get<double>();
    r.m_dILimitMax = j.at("ilimit_max").get<double>();
    r.m_dParam3 = j.at("param3").get<double>();
    r.m_dParam4 = j.at("param4").get<double>();
    r.m_dFSMin = j.at("fs_min").get<double>();
    r.m_dFSMax = j.at("fs_max").get<double>();
    r.m_dFSDelta = j.at("fs_delta").get<double>();
    r.m_dBVDSS = j.at("bvdss").get<double>();
    r.m_eFamily = static_cast<EFamilyType>(j.at("family").get<int>());
    r.m_dRScale = j.at("rscale").get<double>();
    r.m_ePackage = static_cast<EPackageType>(j.at("package").get<int>());
  }
};

struct Efficiencies {
  using DB = CCompEffDB;
  using Record = CQorCompEffRec;
  static constexpr const char* kName = "elf";
  // (group, minimum input, output) differs for every n below 88,000 * 10.
  static void Make(int n, Record& r) {
    r.m_nID = n;
    // For n = 801: group 100 + 801 % 800 = 101, name JKQ101, minimum input 85 + (801 / 800) % 110
    // = 86, output 5 + 0 = 5.
    r.m_nGID = 100 + n % 800;
    // Names follow the group, so they repeat every 800 records.
    r.m_strName = qordata::FormatString("JKQ%03d", r.m_nGID);
    r.m_dVACMin = 85 + (n / 800) % 110;
    r.m_dVOut = 5 + n / 88000;
    r.m_dPOut = 10.5 + n % 7;
    r.m_dEfficiency = 80.0 + (n % 15) * 0.5;
    r.m_dDissip = 0.5 + (n % 9) * 0.1;
  }
  static Json ToJson(const Record& r) {
    return {{"id", r.m_nID},           {"gid", r.m_nGID},   {"name", r.m_strName.str()},
            {"vac_min", r.m_dVACMin},  {"vout", r.m_dVOut}, {"pout", r.m_dPOut},
            {"efficiency", r.m_dEfficiency}, {"dissip", r.m_dDissip}};
  }
  static void FromJson(const Json& j, Record& r) {
    r.m_nID = j.at("id").get<int>();
    r.m_nGID = j.at("gid").get<int>();
    r.m_strName = Text(j, "name");
    r.m_dVACMin = j.at("vac_min").get<double>();
    r.m_dVOut = j.at("vout").get<double>();
    r.m_dPOut = j.at("pout").get<double>();
    r.m_dEfficiency = j.at("efficiency").get<double>();
    r.m_dDissip = j.at("dissip").get<double>();
  }
};

struct Cores {
  using DB = CTrfDB;
  using Record = CTrfRecord;
  static constexpr const char* kName = "trf";
  static void Make(int n, Record& r) {
    r.m_nID = n;
    r.m_strCoreType = qordata::FormatString("EE%07d", n);
    r.m_nSizeFlag = n % 2;
    r.m_strCoreMan = "Ferrona";
    r.m_strBobbin = "8-pin H";
    // Part numbers cycle through 30 sizes, E13 to E42, and the bobbin part number below follows
    // the same size.
    r.m_strCorePartNum = qordata::FormatString("FE-E%d/7/4-K40", 13 + n % 30);
    r.m_dBAC = 2000 + (n % 5) * 100;
    r.m_dAE = 17.1 + (n % 40);
    r.m_dLE = 30.2 + (n % 50);
    r.m_dAL = 1130 + n % 900;
    r.m_dBW = 7.4 + (n % 20) * 0.5;
    r.m_dAW = 14.5 + (n % 30);
    r.m_dSF = 0.3;
    r.m_dWF = 0.5;
    r.m_strBobbinPartNum = qordata::FormatString("BFE-E%d-08H", 13 + n % 30);
    // The three regional preferences rotate through 0, 1 and 2, so each record gives the regions
    // different values: n = 4 yields 1, 2 and 0.
    r.m_nPrefAmericas = n % 3;
    r.m_nPrefEurope = (n + 1) % 3;
    r.m_nPrefAsia = (n + 2) % 3;
  }
  static Json ToJson(const Record& r) {
    return {{"id", r.m_nID},
            {"core_type", r.m_strCoreType.str()},
            {"size_flag", r.m_nSizeFlag},
            {"core_man", r.m_strCoreMan.str()},
            {"bobbin", r.m_strBobbin.str()},
            {"core_part", r.m_strCorePartNum.str()},
            {"bac", r.m_dBAC},
            {"ae", r.m_dAE},
            {"le", r.m_dLE},
            {"al", r.m_dAL},
            {"bw", r.m_dBW},
            {"aw", r.m_dAW},
            {"sf", r.m_dSF},
            {"wf", r.m_dWF},
            {"bobbin_part", r.m_strBobbinPartNum.str()},
            {"pref_americas", r.m_nPrefAmericas},
            {"pref_europe", r.m_nPrefEurope},
            {"pref_asia", r.m_nPrefAsia}};
  }
  static void FromJson(const Json& j, Record& r) {
    r.m_nID = j.at("id").get<int>();
    r.m_strCoreType = Text(j, "core_type");
    r.m_nSizeFlag = j.at("size_flag").get<int>();
    r.m_strCoreMan = Text(j, "core_man");
    r.m_strBobbin = Text(j, "bobbin");
    r.m_strCorePartNum = Text(j, "core_part");
    r.m_dBAC = j.at("bac").get<double>();
    r.m_dAE = j.at("ae").get<double>();
    r.m_dLE = j.at("le").get<double>();
    r.m_dAL = j.at("al").get<double>();
    r.m_dBW = j.at("bw").get<double>();
    r.m_dAW = j.at("aw").get<double>();
    r.m_dSF = j.at("sf").get<double>();
    r.m_dWF = j.at("wf").get<double>();
    r.m_strBobbinPartNum = Text(j, "bobbin_part");
    r.m_nPrefAmericas = j.at("pref_americas").get<int>();
    r.m_nPrefEurope = j.at("pref_europe").get<int>();
    r.m_nPrefAsia = j.at("pref_asia").get<int>();
  }
};

struct Messages {
  using DB = CErrorDB;
  using Record = CErrRecord;
  static constexpr const char* kName = "err";
  static void Make(int n, Record& r) {
    r.m_nID = n;
    r.m_strName = qordata::FormatString("ERR_%07d", n);
    // The output number in the description runs from 1 to 6, and the voltage in the text from 10
    // to 99.
    r.m_strDescr = qordata::FormatString("Output %d outside the range the device supports", n % 6 + 1);
    r.m_nFlag1 = n % 3;
    r.m_nFlag2 = n % 2;
    r.m_nMsgType = 48;
    r.m_strText = qordata::FormatString(
        "Info: the reflected voltage is %d V above the clamp. Warn: the margin is small. Fix: raise the turns "
        "ratio.",
        n % 90 + 10);
  }
  static Json ToJson(const Record& r) {
    return {{"id", r.m_nID},         {"name", r.m_strName.str()}, {"description", r.m_strDescr.str()},
            {"flag1", r.m_nFlag1},   {"flag2", r.m_nFlag2},       {"kind", r.m_nMsgType},
            {"text", r.m_strText.str()}};
  }
  static void FromJson(const Json& j, Record& r) {
    r.m_nID = j.at("id").get<int>();
    r.m_strName = Text(j, "name");
    r.m_strDescr = Text(j, "description");
    r.m_nFlag1 = j.at("flag1").get<int>();
    r.m_nFlag2 = j.at("flag2").get<int>();
    r.m_nMsgType = j.at("kind").get<int>();
    r.m_strText = Text(j, "text");
  }
};

struct Intervals {
  using DB = CPowerLimDB;
  using Record = CPilRecord;
  static constexpr const char* kName = "pil";
  static void Make(int n, Record& r) {
    // Records take consecutive interval keys, so n alone fixes the family, the optimization and
    // the interval.
    const PilKey key = IntervalKey(n);
    r.m_eFamily = key.m_eFamily;
    r.m_eOptim = key.m_eOptim;
    r.m_nPilID = key.m_nPilID;
    // Interval i covers 10 * (i - 1) to 10 * i: interval 2 spans 10 to 20, and the intervals of
    // one family and optimization adjoin.
    r.m_dPMin = (key.m_nPilID - 1) * 10.0;
    r.m_dPMax = key.m_nPilID * 10.0;
  }
  static Json ToJson(const Record& r) {
    return {{"family", static_cast<int>(r.m_eFamily)},
            {"optim", static_cast<int>(r.m_eOptim)},
            {"interval", r.m_nPilID},
            {"pmin", r.m_dPMin},
            {"pmax", r.m_dPMax}};
  }
  static void FromJson(const Json& j, Record& r) {
    r.m_eFamily = static_cast<EFamilyType>(j.at("family").get<int>());
    r.m_eOptim = static_cast<EOptimType>(j.at("optim").get<int>());
    r.m_nPilID = j.at("interval").get<int>();
    r.m_dPMin = j.at("pmin").get<double>();
    r.m_dPMax = j.at("pmax").get<double>();
  }
};

struct Limits {
  using DB = COptLimDB;
  using Record = COPLRecord;
  static constexpr const char* kName = "opl";
  static void Make(int n, Record& r) {
    // Each run of kLimitNames records shares one interval key. For example, n = 100 uses key 100 /
    // 48 = 2, which is family eFamilyJaxKQ130 + 2, kOptims[0] and interval 1, with name index 100
    // % 48 = 4.
    const PilKey key = IntervalKey(n / kLimitNames);
    r.m_nID = n;
    r.m_strName = g_OPLNames[n % kLimitNames].strVarName;
    r.m_strDescription = qordata::FormatString("Limit %d of interval %d", n % kLimitNames, key.m_nPilID);
    r.m_eFamily = key.m_eFamily;
    r.m_eOptim = key.m_eOptim;
    r.m_nPilID = key.m_nPilID;
    // Periods 13 and 11 give the two values different patterns; value1 spans 0.5 to 3.5 and value2
    // spans 0.75 to 3.25.
    r.m_dValue1 = 0.5 + (n % 13) * 0.25;
    r.m_dValue2 = 0.75 + (n % 11) * 0.25;
  }
  static Json ToJson(const Record& r) {
    return {{"id", r.m_nID},           {"name", r.m_strName.str()},
            {"description", r.m_strDescription.str()}, {"family", static_cast<int>(r.m_eFamily)},
            {"optim", static_cast<int>(r.m_eOptim)},   {"interval", r.m_nPilID},
            {"value1", r.m_dValue1},   {"value2", r.m_dValue2}};
  }
  static void FromJson(const Json& j, Record& r) {
    r.m_nID = j.at("id").get<int>();
    r.m_strName = Text(j, "name");
    r.m_strDescription = Text(j, "description");
    r.m_eFamily = static_cast<EFamilyType>(j.at("family").get<int>());
    r.m_eOptim = static_cast<EOptimType>(j.at("optim").get<int>());
    r.m_nPilID = j.at("interval").get<int>();
    r.m_dValue1 = j.at("value1").get<double>();
    r.m_dValue2 = j.at("value2").get<double>();
  }
};

// Precondition: db was made by this Kind's make, because the static_cast checks nothing.
template <typename Kind>
typename Kind::DB& Typed(IQorAbstractDB& db) {
  return static_cast<typename Kind::DB&>(db);
}

// The kind's file name and database come from the library's table of kinds.
template <typename Kind>
GeneratedKind Describe() {
  // Requires Kind::kName to be listed in the table of kinds, since the result is used directly.
  const SDbKind& table = *FindDbKind(Kind::kName);
  GeneratedKind kind;
  kind.name = Kind::kName;
  kind.fileName = qordata::ResourceString(table.fileNameString).str();
  // make comes from the table, so each benchmark database of the kind is created by the table's
  // own function.
  kind.make = table.create;
  kind.fill = [](IQorAbstractDB& db, int count) {
    for (int n = 0; n < count; ++n) {
      auto record = std::make_unique<typename Kind::Record>();
      Kind::Make(n, *record);
      // AddRecord is given the raw pointer. The unique_ptr lets go only after the record is
      // accepted, and a refusal ends the program through Die.
      if (!Typed<Kind>(db).AddRecord(record.get(), 1)) Die(std::string(Kind::kName) + " refused a record");
      record.release();
    }
  };
  kind.writeNdjson = [](IQorAbstractDB& db, std::ostream& out) {
    // Records are written in the database's index order, one compact object per line, each
    // followed by a newline.
    for (int n = 0; n < db.GetRecCount(); ++n) {
      out << Kind::ToJson(*Typed<Kind>(db).GetRecord(static_cast<unsigned>(n))).dump() << '\n';
    }
  };
  kind.parseNdjson = [](const std::string& text) {
    std::vector<std::unique_ptr<typename Kind::Record>> records;
    // Lines are split on the newline character. A last line without one ends at text.size(), and
    // empty lines are skipped, so the text a, newline, newline, b yields two records.
    for (size_t from = 0; from < text.size();) {
      size_t end = text.find('\n', from);
      if (end == std::string::npos) end = text.size();
      if (end > from) {
        // Parsing the range between from and end avoids copying each line into its own string; a
        // line that is not JSON throws.
        const Json object = Json::parse(text.begin() + static_cast<std::ptrdiff_t>(from),
                                        text.begin() + static_cast<std::ptrdiff_t>(end));
        auto record = std::make_unique<typename Kind::Record>();
        Kind::FromJson(object, *record);
        records.push_back(std::move(record));
      }
      // After the last line, from passes text.size(), which ends the loop.
      from = end + 1;
    }
    // Only the count leaves the lambda; the records are freed with the vector, so the parse pays
    // for both allocation and release.
    return records.size();
  };
  return kind;
}
}  // namespace

const std::vector<GeneratedKind>& GeneratedKinds() {
  // Built once, on the first call, in this order, which is also the order in which the load
  // benchmark registers its kinds.
  static const std::vector<GeneratedKind> kinds = {
      Describe<Devices>(),  Describe<Efficiencies>(), Describe<Cores>(),
      Describe<Messages>(), Describe<Intervals>(),    Describe<Limits>(),
  };
  return kinds;
}

void WriteCapacitorList(const std::string& path, int count) {
  CCapacityDB list;
  for (int n = 0; n < count; ++n) {
    // Values start at 10.0 and step by 0.01: a count of 3 writes 10.00, 10.01 and 10.02.
    CCapacityRecord value(10.0 + n * 0.01);
    if (!list.AddRecord(&value, 1)) Die("the capacitor list refused a value");
  }
  if (!list.Write(path.c_str())) Die("cannot write " + path);
}
