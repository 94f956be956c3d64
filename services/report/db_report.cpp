/*
 * Loads databases for the report and builds its page. LoadFolderForReport reads each database
 * kind's file from a folder, keeping a row of problems for a file that is missing or fails to
 * load, then runs the folder check; LoadFileForReport loads one file of a kind resolved from an
 * option. MakeDbReport lists any check findings, every file's problems, a contents table, and
 * then, for each loaded file, a section with a kind-specific plot and its records table. The
 * LoadedFolder owns the databases that its ReportedDatabase entries point into.
 */
#include "services/report/db_report.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "components/comp_db.h"
#include "components/eff_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "framework/enumeration_names.h"
#include "framework/fs_exist.h"
#include "framework/locale_guard.h"
#include "services/db_check.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/report/html_page.h"

namespace {
// Efficiency against output power: a plot for each input and output voltage, a
// line for each device group, so that a point off its line shows.
void EfficiencyPlots(HtmlPage& page, IQorAbstractDB& db) {
  // The voltage pair keys the plot, so plots come in ascending voltage order; the group keys the
  // line, so lines come in ascending group order.
  std::map<std::pair<double, double>, std::map<int, PlotSeries>> plots;
  FindDbKind("elf")->forEach(db, [&](const IQorAbstractRecord& base) {
    // The cast takes the records that forEach gives for the elf kind to be efficiency records.
    const auto& point = static_cast<const CQorCompEffRec&>(base);
    PlotSeries& line = plots[{point.m_dVACMin, point.m_dVOut}][point.m_nGID];
    line.label = "group " + std::to_string(point.m_nGID);
    // Points join their line in database order.
    line.points.emplace_back(point.m_dPOut, point.m_dEfficiency);
  });
  for (auto& [voltages, lines] : plots) {
    PlotData plot{"efficiency at " + EfficiencyConditions(voltages.first, voltages.second), "output power (W)",
                  "efficiency (%)", true, {}, {}};
    for (auto& entry : lines) plot.series.push_back(std::move(entry.second));
    page.Plot(plot);
  }
}

void CorePlot(HtmlPage& page, IQorAbstractDB& db) {
  // A single series holds every core, one point at its AW and AE.
  PlotData plot{"cores: effective area against winding area", "AW", "AE", false, {{"cores", {}}}, {}};
  FindDbKind("trf")->forEach(db, [&](const IQorAbstractRecord& base) {
    const auto& core = static_cast<const CTrfRecord&>(base);
    plot.series[0].points.emplace_back(core.m_dAW, core.m_dAE);
  });
  page.Plot(plot);
}

void DevicePlot(HtmlPage& page, IQorAbstractDB& db) {
  PlotData plot{"devices: current limits against voltage rating", "BVDSS (V)", "current limit (A)", false,
                {{"ILimitMin", {}}, {"ILimitMax", {}}}, {}};
  FindDbKind("jax")->forEach(db, [&](const IQorAbstractRecord& base) {
    const auto& device = static_cast<const CQorCompRec&>(base);
    // Each device adds one point to each series, so its two limits stand over the same voltage
    // rating.
    plot.series[0].points.emplace_back(device.m_dBVDSS, device.m_dILimitMin);
    plot.series[1].points.emplace_back(device.m_dBVDSS, device.m_dILimitMax);
  });
  page.Plot(plot);
}

// Each family and optimization's intervals as steps: interval n spans its
// power range at height n, so a gap, an overlap or a step back shows.
void IntervalPlot(HtmlPage& page, IQorAbstractDB& db) {
  std::map<std::pair<int, int>, PlotSeries> bands;
  FindDbKind("pil")->forEach(db, [&](const IQorAbstractRecord& base) {
    const auto& interval = static_cast<const CPilRecord&>(base);
    // Bands are keyed by the numeric family and optimization values, so they are ordered by those
    // numbers, not by their labels.
    PlotSeries& band = bands[{interval.m_eFamily, interval.m_eOptim}];
    const CString family = GetFamilyString(interval.m_eFamily);
    // A family with no name string is labelled by its number.
    band.label = (family.IsEmpty() ? std::to_string(interval.m_eFamily) : family.str()) + ", optimization " +
                 std::to_string(interval.m_eOptim);
    // Two points at the same height draw the interval's span: interval 3 from 10 W to 20 W gives a
    // step at height 3 from 10 to 20.
    band.points.emplace_back(interval.m_dPMin, interval.m_nPilID);
    band.points.emplace_back(interval.m_dPMax, interval.m_nPilID);
  });
  PlotData plot{"power intervals by family and optimization", "output power (W)", "interval", true, {}, {}};
  for (auto& entry : bands) plot.series.push_back(std::move(entry.second));
  page.Plot(plot);
}

void AddPlots(HtmlPage& page, const ReportedDatabase& database) {
  static const std::map<std::string, void (*)(HtmlPage&, IQorAbstractDB&)> kPlots = {
      {"elf", EfficiencyPlots}, {"trf", CorePlot}, {"jax", DevicePlot}, {"pil", IntervalPlot}};
  const auto plot = kPlots.find(database.kind->name);
  // A kind with no plot function, or a database with no records, gets no plot.
  if (plot != kPlots.end() && database.db->GetRecCount() > 0) plot->second(page, *database.db);
}

// The anchor of the record a finding names: findings join a key's fields by '/'.
std::string FindingAnchor(const qordata::SFolderFinding& finding) {
  // A finding about a whole file links to its kind's section, which MakeDbReport gives the kind's
  // name as its id; for a record, '/' becomes '-', so record "12/3" of elf gives "elf-12-3".
  if (finding.record.empty()) return finding.kind;
  std::string key = finding.record;
  std::replace(key.begin(), key.end(), '/', '-');
  return finding.kind + "-" + key;
}

// The folder check's findings, each a link to its record's row, or to its
// file's section when it is about the whole file.
void FindingsList(HtmlPage& page, const FolderCheck& check) {
  if (check.findings.empty()) {
    page.Paragraph("The folder check finds the files agree with one another.", "summary");
    return;
  }
  const int errors = FailingErrors(check);
  // Every finding not counted as an error is counted as another one: 5 findings with 2 errors read
  // "2 errors, 3 other findings".
  const size_t others = check.findings.size() - static_cast<size_t>(errors);
  page.Paragraph("The folder check: " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                     std::to_string(others) + (others == 1 ? " other finding" : " other findings") +
                     "; each links to its record.",
                 errors > 0 ? "summary bad" : "summary");
  std::string list = "<ul class=\"findings\">\n";
  for (const CheckedFinding& checked : check.findings) {
    const qordata::SFolderFinding& finding = checked.finding;
    // The severity name becomes the list item's class; the link and the text are escaped because
    // the list goes into the page raw.
    list += std::string("<li class=\"") + SeverityName(finding.severity) + "\"><a href=\"" +
            HtmlEscape(AnchorLink(FindingAnchor(finding))) + "\">" + HtmlEscape(FindingText(checked)) + "</a></li>\n";
  }
  page.Raw(list + "</ul>\n");
}

std::vector<std::string> Findings(const DbKind& kind, const InputFile& file) {
  // Problems are the lines PrintFindings prints, so each one reads exactly as the check prints it.
  std::ostringstream lines;
  PrintFindings(lines, file.Name(), CheckDatabase(kind, file));
  std::vector<std::string> findings;
  std::istringstream in(lines.str());
  for (std::string line; std::getline(in, line);) findings.push_back(line);
  return findings;
}

void Load(LoadedFolder& loaded, const DbKind& kind, const InputFile& file) {
  LoadOutcome outcome;
  // Ownership moves into `loaded` before the entry takes its raw pointer; since the owner is a
  // unique_ptr, that pointer stays valid as `owned` grows.
  loaded.owned.push_back(LoadDatabase(kind, file, outcome));
  ReportedDatabase database{&kind, file.Name(), loaded.owned.back().get(), Findings(kind, file)};
  const std::string partial = PartialText(file.Name(), outcome);
  // The partial-load text is added only when the check found nothing, so a file lists either its
  // findings or that text.
  if (database.problems.empty() && !partial.empty()) database.problems.push_back(partial);
  loaded.databases.push_back(std::move(database));
}
}  // namespace

std::string EfficiencyConditions(double vacMin, double vOut) {
  // For example, 85.0 and 5.0 give "85 V AC in, 5 V out".
  return CellText(vacMin) + " V AC in, " + CellText(vOut) + " V out";
}

std::string MakeDbReport(const std::string& what, const std::vector<ReportedDatabase>& databases,
                         const FolderCheck* check) {
  CQorCLocale cLocale;
  HtmlPage page("Database report: " + what);
  if (check != nullptr) FindingsList(page, *check);
  std::vector<std::string> problems;
  for (const ReportedDatabase& database : databases) {
    problems.insert(problems.end(), database.problems.begin(), database.problems.end());
  }
  const std::string count = std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems");
  // The bad summary class marks the page as soon as any file reports a problem.
  page.Paragraph(problems.empty() ? "Every record of every file was taken."
                                  : count + "; the records taken are shown below.",
                 problems.empty() ? "summary" : "summary bad");
  if (!problems.empty()) page.List(problems, "problems");
  Table contents{{"file", "kind", "records"}, {}};
  for (const ReportedDatabase& database : databases) {
    // A file that did not load has no database, so its record count is null and prints as "-".
    contents.rows.push_back({database.file, database.kind->description,
                             database.db != nullptr ? Json(database.db->GetRecCount()) : Json()});
  }
  page.TableOf(contents);
  for (const ReportedDatabase& database : databases) {
    // Files that did not load get no section; their problems are already listed above.
    if (database.db == nullptr) continue;
    page.Section(database.kind->name, std::string(database.kind->description) + ": " + database.file);
    AddPlots(page, database);
    page.DataTable(RecordsTable(*database.kind, *database.db), "", database.kind->name, database.kind->keyFields);
  }
  return page.Html();
}

LoadedFolder LoadFolderForReport(const std::string& folder) {
  RequireFolder(folder);
  // The prefix ends in exactly one slash, so "data" and "data/" both give "data/" followed by the
  // file name.
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  LoadedFolder loaded;
  bool any = false;
  for (const DbKind& kind : GetDbKinds()) {
    const std::string path = prefix + KindFileName(kind);
    // A missing file gets a row with no database and a "missing" problem, and it does not count as
    // found.
    if (!CQorFSExist::FileExists(path.c_str())) {
      loaded.databases.push_back({&kind, path, nullptr, {path + ": missing"}});
      continue;
    }
    any = true;
    try {
      Load(loaded, kind, InputFile(path));
    } catch (const InputError& e) {
      loaded.databases.push_back({&kind, path, nullptr, {e.what()}});
    }
  }
  // The throw comes only when no kind's file exists; if every file exists but fails to load, a
  // report is still built.
  if (!any) throw InputError(folder, "holds no database file");
  // The folder check runs only after every file has been attempted.
  loaded.check = std::make_unique<FolderCheck>(CheckFolder(folder));
  return loaded;
}

LoadedFolder LoadFileForReport(const std::string& file, const std::string& kindOption) {
  const InputFile input(file);
  LoadedFolder loaded;
  // A single file gets no folder check, so `check` stays unset.
  Load(loaded, ResolveKind(input, kindOption), input);
  return loaded;
}
