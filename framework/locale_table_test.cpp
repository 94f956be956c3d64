// The locale table: every writer and reader of the library, run once under "C" and
// once under a decimal-comma locale. What a writer makes is the same bytes whichever
// locale it ran in, and what a reader takes from them is the same whichever locale
// it runs in. Numbers shown to the user keep their digits and take the user's
// separator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opt_lim_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "design/user_rec_db.h"
#include "diagnostics/log_trace.h"
#include "framework/column_codec.h"
#include "framework/formatting.h"
#include "framework/locale_guard.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/win_app.h"
#include "prefs/bias_presets.h"
#include "prefs/presets.h"
#include "prefs/user_prefs.h"
#include "tests/support/archive_blocks.h"
#include "tests/support/design_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_locale.h"
#include "variables/qor_var.h"
#include "variables/var_holder.h"
#include "xml/xml_archive.h"

#ifndef QORDATA_SAMPLE_FOLDER
#error "data/CMakeLists.txt names the packed sample folder"
#endif

namespace {

// One writer and its reader. `write` makes the form at `path` and returns what it
// wrote; `read` reads it back and returns a fingerprint of what it took in.
struct Form {
  // Names the form in failure traces and in the files it writes.
  std::string name;
  std::function<std::string(const std::string& path)> write;
  std::function<std::string(const std::string& path)> read;
};

// Text databases and design files open with a line that holds the time of writing.
std::string WithoutFirstLine(const std::string& bytes) { return bytes.substr(bytes.find("\r\n") + 1); }

// An XML design holds the time of writing in its Date element.
std::string WithoutDate(std::string xml) {
  // The erase runs from "<Date>" up to "</Date>", so the closing tag stays in the text; when
  // either tag is missing, the XML is left whole.
  const std::size_t from = xml.find("<Date>"), to = xml.find("</Date>");
  if (from != std::string::npos && to != std::string::npos) xml.erase(from, to - from);
  return xml;
}

// "%.17g" gives enough digits to tell any two doubles apart, and the trailing blank keeps numbers
// apart when several are joined into one fingerprint.
std::string Number(double value) { return PrintNumber("%.17g ", value).str(); }

// Each writer's locale against each reader's: every pair the same as the first.
void ExpectLocaleFree(const Form& form) {
  SCOPED_TRACE(form.name);
  // Every file of every locale lives in this one temporary folder, removed when the check ends.
  TempDir dir;
  std::string firstWritten, firstRead;
  InEachLocale([&](const char* writer) {
    // Each writer locale writes its own file, so every reader reads exactly what that writer made.
    const std::string path = dir.File(form.name + "-" + writer);
    const std::string written = form.write(path);
    ASSERT_FALSE(written.empty());
    // The first locale's result is the reference that every later one must equal; an empty result
    // has already failed the ASSERT, which returns only from this lambda.
    if (firstWritten.empty()) firstWritten = written;
    EXPECT_EQ(firstWritten, written);
    // Every reader locale reads every writer's file: n locales give n times n reads, each compared
    // with the very first read.
    InEachLocale([&](const char*) {
      const std::string read = form.read(path);
      ASSERT_FALSE(read.empty());
      if (firstRead.empty()) firstRead = read;
      EXPECT_EQ(firstRead, read) << "written under " << writer;
    });
  });
}

std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A database's fingerprint is its binary block, so a text read and a binary read are compared by
// the records they took in, not by file bytes.
std::string BlockOf(IQorAbstractDB& db) { return Text(StoreBlock(db)); }

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Binary mode writes the bytes as they are, with no line-end translation.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A database kind of the sample folder: its file and how to make an empty one.
struct Kind {
  const char* file;
  std::function<std::unique_ptr<IQorAbstractDB>()> create;
};

template <typename DB>
Kind KindOf(const char* file) {
  // Each call of create gives a fresh, empty database of type DB, seen through the common
  // interface.
  return {file, [] { return std::unique_ptr<IQorAbstractDB>(std::make_unique<DB>()); }};
}

const std::vector<Kind>& Kinds() {
  // Built on the first call and shared by every later one; each file name is looked up in the
  // sample folder.
  static const std::vector<Kind> kinds = {
      KindOf<CQorCompDB>("QorDb$.jax"),  KindOf<CCompEffDB>("QorDb$.elf"), KindOf<CTrfDB>("QorDb$.trf"),
      KindOf<CErrorDB>("QorDb$.err"),    KindOf<CPowerLimDB>("QorDb$.pil"), KindOf<COptLimDB>("QorDb$.opl"),
  };
  return kinds;
}

std::unique_ptr<IQorAbstractDB> Sample(const Kind& kind) {
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  // EXPECT rather than ASSERT, since a function that returns a value cannot ASSERT; a failed read
  // still hands back the database.
  EXPECT_EQ(1, db->ReadBinary((std::string(QORDATA_SAMPLE_FOLDER) + "/" + kind.file).c_str())) << kind.file;
  EXPECT_GT(db->GetRecCount(), 0) << kind.file;
  return db;
}

TEST(LocaleTableTest, DatabasesInTextAndBinary) {
  for (const Kind& kind : Kinds()) {
    // Shared rather than unique because the writer lambdas hold it by copy, and std::function
    // needs a copyable callable.
    const std::shared_ptr<IQorAbstractDB> sample = Sample(kind);
    const auto readText = [&kind](const std::string& path) {
      std::unique_ptr<IQorAbstractDB> db = kind.create();
      EXPECT_EQ(1, db->Read(path.c_str())) << path;
      return BlockOf(*db);
    };
    const auto readBinary = [&kind](const std::string& path) {
      std::unique_ptr<IQorAbstractDB> db = kind.create();
      EXPECT_EQ(1, db->ReadBinary(path.c_str())) << path;
      return BlockOf(*db);
    };
    ExpectLocaleFree({std::string(kind.file) + " text",
                      [sample](const std::string& path) {
                        EXPECT_EQ(1, sample->Write(path.c_str()));
                        // The first line holds the time of writing, so only the rest can match
                        // across locales.
                        return WithoutFirstLine(TempDir::ReadFile(path));
                      },
                      readText});
    ExpectLocaleFree({std::string(kind.file) + " binary",
                      [sample](const std::string& path) {
                        // The binary form is the sample's block written straight to the file, and
                        // the file's bytes are what is compared.
                        WriteBytes(path, BlockOf(*sample));
                        return TempDir::ReadFile(path);
                      },
                      readBinary});
  }
}

TEST(LocaleTableTest, CapacitorList) {
  CCapacityDB sample;
  ASSERT_EQ(1, sample.Read((std::string(QORDATA_SAMPLE_FOLDER) + "/QorDb$.cap").c_str()));
  // The sample holds 43 records; one more, with the value 0.47, is added so that a decimal
  // fraction must survive every locale.
  ASSERT_EQ(43, sample.GetRecCount());
  ASSERT_EQ(1, sample.AddRecord(std::make_unique<CCapacityRecord>(0.47).get(), 1));
  ExpectLocaleFree({"capacitors",
                    [&sample](const std::string& path) {
                      EXPECT_EQ(1, sample.Write(path.c_str()));
                      return TempDir::ReadFile(path);
                    },
                    [](const std::string& path) {
                      CCapacityDB db;
                      EXPECT_EQ(1, db.Read(path.c_str()));
                      std::string values;
                      for (int i = 0; i < db.GetRecCount(); ++i) {
                        // The unique_ptr frees each record fetched, and the reader keeps only the
                        // values at full precision.
                        std::unique_ptr<IQorAbstractRecord> record(db.GetRecord(static_cast<unsigned>(i)));
                        values += Number(static_cast<CCapacityRecord*>(record.get())->m_dValue);
                      }
                      return values;
                    }});
}

// The template with values that need every decimal a column holds.
CUserRecDB& SampleDesign() {
  static CUserRecDB design;
  // The design is static, so it is filled from the template only on the first call, when it has no
  // records yet; later forms reuse the same values.
  if (design.GetRecCount() == 0) {
    EXPECT_TRUE(design.CopyRecords(LoadedTemplate()));
    EXPECT_EQ(1, design.SetValue("VO", 12.3456, 1));
    EXPECT_EQ(1, design.SetValue("VACMIN", 85.25, 1));
    EXPECT_EQ(1, design.SetValue(79, 412.5, 1));
  }
  return design;
}

std::string BinaryDesign(CUserRecDB& design) {
  return Text(ArchiveBytes([&design](CArchive& ar) { design.BinarySerialize(ar); }));
}

std::string ReadDesign(const std::string& path) {
  // The template is loaded before the design is read, as SampleDesign also does.
  LoadedTemplate();
  CUserRecDB design;
  EXPECT_EQ(1, design.Read(path.c_str())) << path;
  EXPECT_NEAR(12.3456, design.GetValue("VO"), 0.005);  // the XML form keeps the shown decimals
  // Every form is reduced to the same binary text, so the UDF, XML and binary reads compare alike.
  return BinaryDesign(design);
}

TEST(LocaleTableTest, DesignsInTheThreeForms) {
  // The UDF form opens with a line that holds the time of writing, and the udx form holds it in a
  // Date element; each of these parts is removed before comparing.
  for (const char* extension : {".UDF", ".udx"}) {
    ExpectLocaleFree({std::string("design") + extension,
                      [extension](const std::string& path) {
                        EXPECT_EQ(1, SampleDesign().Write((path + extension).c_str()));
                        const std::string bytes = TempDir::ReadFile(path + extension);
                        return std::string(extension) == ".UDF" ? WithoutFirstLine(bytes) : WithoutDate(bytes);
                      },
                      [extension](const std::string& path) { return ReadDesign(path + extension); }});
  }
  ExpectLocaleFree({"design binary",
                    [](const std::string& path) {
                      const std::string bytes = BinaryDesign(SampleDesign());
                      // The binary archive holds the number's text, so its point must not turn
                      // into a comma under a decimal-comma writer.
                      EXPECT_NE(std::string::npos, bytes.find("12.3456")) << "the value's text, with a point";
                      WriteBytes(path, bytes);
                      return bytes;
                    },
                    [](const std::string& path) {
                      // Reads the archive back by hand, then reduces the design to its binary text
                      // as the other forms are.
                      CFile file(path.c_str(), CFile::modeRead);
                      CArchive ar(&file, CArchive::load);
                      CUserRecDB design;
                      design.BinarySerialize(ar);
                      return BinaryDesign(design);
                    }});
}

// A store of its own at `path` and an application object whose profile lives there.
struct Profile {
  // Members are built in the order they are declared, so the store variable is set before the
  // application object exists and is put back only after that object is gone.
  explicit Profile(const std::string& path) : store("QORDATA_REGISTRY", path.c_str()), app("Zulmar") {
    app.SetRegistryKey("QorTest");
  }
  // One entry of the "Prefs" section, empty when it is missing, ended by a newline so that joined
  // entries stay apart.
  std::string Stored(const char* entry) { return app.GetProfileString("Prefs", entry, "").str() + "\n"; }

  ScopedEnv store;
  CWinApp app;
};

CCustomTrfRecord CustomCore() {
  // Values with decimals in several places, so a wrong separator in any of them would change what
  // is stored.
  CCustomTrfRecord core("Comma", 52.5, 57.8, 2400, 10.4, 38.3, 1500, 0.25, 0.6);
  core.m_nID = 990;
  return core;
}

TEST(LocaleTableTest, Preferences) {
  ExpectLocaleFree({"preferences",
                    [](const std::string& path) {
                      Profile profile(path);
                      CUserPrefs prefs;
                      prefs.m_bNonMargin = 0;
                      // Nine decimals, so any loss of precision in the stored text shows in the
                      // fingerprint.
                      prefs.m_dDefaultMargin = 0.123456789;
                      CPrefBiases::UserDefined.SetVoltage(13.5);
                      CPrefBiases::UserDefined.SetCurrent(0.0045);
                      EXPECT_TRUE(prefs.SaveToRegistry(&profile.app, "Prefs"));
                      return profile.Stored("DefaultMargin") + profile.Stored("BiasVoltage") +
                             profile.Stored("BiasCurrent");
                    },
                    [](const std::string& path) {
                      Profile profile(path);
                      qordata::InitPresets();
                      CUserPrefs prefs;
                      EXPECT_TRUE(prefs.LoadFromRegistry(&profile.app, "Prefs"));
                      return Number(prefs.m_dDefaultMargin) + Number(CPrefBiases::UserDefined.GetVoltage()) +
                             Number(CPrefBiases::UserDefined.GetCurrent());
                    }});
  qordata::InitPresets();
  // The custom cores' group, saved and loaded by a host on its own.
  ExpectLocaleFree({"custom cores",
                    [](const std::string& path) {
                      Profile profile(path);
                      CPrefTrans cores;
                      cores.GetCustomTrfDB().AddRecord(std::make_unique<CCustomTrfRecord>(CustomCore()).release(), 1);
                      EXPECT_TRUE(cores.SaveToRegistry(&profile.app, "Prefs"));
                      return profile.Stored("CustomTrans_0");
                    },
                    [](const std::string& path) {
                      Profile profile(path);
                      CPrefTrans cores;
                      EXPECT_TRUE(cores.LoadFromRegistry(&profile.app, "Prefs"));
                      const CTrfRecord* core = cores.GetCustomTrfDB().GetRecord(0);
                      EXPECT_NE(nullptr, core);
                      if (core == nullptr) return std::string();
                      // 52.5 is exact in binary, so plain equality holds whichever locale wrote or
                      // read it.
                      EXPECT_EQ(52.5, core->m_dAE);
                      return Number(core->m_dAE) + Number(core->m_dLE) + Number(core->m_dBW) + Number(core->m_dSF);
                    }});
}

using DoubleVar = CQorVarBase<double, double, 1>;
using TextVar = CQorVarBase<CString, const char*, 2>;

// Two numbers and a text (which a typed variable starts as a number's text).
struct HeldVariables {
  HeldVariables() {
    // Each variable is registered with the holder under its own number, so that one Serialize of
    // the holder writes or reads all three.
    vacmin.Register(1, &holder);
    cin.Register(30, &holder);
    core.Register(57, &holder);
  }
  CQorVarHolder holder{"Vars"};
  DoubleVar vacmin, cin;
  TextVar core;
};

TEST(LocaleTableTest, VariableHolderXml) {
  ExpectLocaleFree({"variables",
                    [](const std::string& path) {
                      HeldVariables held;
                      // The text variable is left as it starts, so its default text goes through
                      // the round trip as well.
                      held.vacmin.SetValue(85.5);
                      held.cin.SetValue(-3.25);
                      std::ostringstream out;
                      CXmlArchive ar(out, "Design");
                      held.holder.Serialize(ar);
                      EXPECT_TRUE(ar.SaveXmlFile());
                      // The XML goes both into the file the reader opens and into the returned
                      // fingerprint.
                      WriteBytes(path, out.str());
                      return out.str();
                    },
                    [](const std::string& path) {
                      HeldVariables held;
                      std::istringstream in(TempDir::ReadFile(path));
                      CXmlArchive ar(in, "Design");
                      ar.LoadXmlFile();
                      held.holder.Serialize(ar);
                      return Number(held.vacmin.GetValue()) + Number(held.cin.GetValue()) + held.core.GetValue().str();
                    }});
}

// The trace's snapshot is a user data file; its log lines carry the host's numbers.
TEST(LocaleTableTest, TraceLogAndSnapshot) {
  ExpectLocaleFree({"trace",
                    [](const std::string& path) {
                      ScopedEnv app("QORDATA_APP_DIR", path.c_str());
                      // The trace writes under the folder named by QORDATA_APP_DIR, so that folder
                      // must exist before the trace is made.
                      std::filesystem::create_directory(path);
                      CLogTrace trace(&SampleDesign());
                      EXPECT_EQ(0, trace.DebugCleanup());
                      trace.SetActive(1);
                      // "%5d" pads the number, and the log line keeps that padding in every
                      // locale.
                      EXPECT_EQ(1, trace.WriteLine("step %5d", 12));
                      EXPECT_EQ(1, trace.SaveDebug(1, 5));
                      const std::string log = TempDir::ReadFile(path + "/OptDebug.log");
                      // Adding 2 to the offset keeps the log's first line with its "\r\n", and the
                      // snapshot follows without its time line.
                      return log.substr(0, log.find("\r\n") + 2) +
                             WithoutFirstLine(TempDir::ReadFile(path + "/OptDebug/DebugPSSDT105tmp001.udf"));
                    },
                    [](const std::string& path) { return ReadDesign(path + "/OptDebug/DebugPSSDT105tmp001.udf"); }});
}

// What the user sees: the same digits, the user's separator.
TEST(LocaleTableTest, ShownNumbers) {
  // A float field with format "%6.2f" and the value 412.5, whose fraction shows the separator.
  CUDFRecord cma(79, "CMA", "", UDF_FLOAT, "%6.2f", 0, 1000, 0, 412.5, 0);
  InEachLocale([&](const char*) {
    CString out;
    // Shown gives the same digits with the user's separator; the three format requests below ask
    // for one, two and four decimals, as their expected texts show.
    EXPECT_EQ(Shown("2.5"), GetFormattedDouble(2.5, out, 0));
    EXPECT_EQ(Shown("2.50"), CQorLocale::DoubleToString(2.5, 2).str());
    EXPECT_EQ(Shown("412.5"), cma.GetFormattedString(13).str());
    EXPECT_EQ(Shown("412.50"), cma.GetFormattedString(101).str());
    EXPECT_EQ(Shown("412.5000"), cma.GetFormattedString(24).str());
    // The stored text keeps a point whatever the locale; only shown texts take the user's
    // separator.
    EXPECT_EQ("412.50", cma.GetStringValue().str());  // stored, not shown
  });
}

}  // namespace
