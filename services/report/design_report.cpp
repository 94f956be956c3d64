/*
 * Builds the HTML report of one design from the databases already loaded. MakeDesignReport asks
 * for the design's limits, turns them into gauges, and fills a body page section by section:
 * facts, settings, device and core, limits, diagnostics, efficiency and pictures. The top of the
 * page is written only after the body, because AddPictures can still add warnings, and the top
 * counts values outside their band and lists every warning. The design object is shared by all
 * sections, and SiText briefly changes its unit setting.
 */
#include "services/report/design_report.h"

#include <cmath>
#include <map>

#include "components/comp_db.h"
#include "components/eff_db.h"
#include "components/picture_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "framework/locale_guard.h"
#include "platform/bitmap.h"
#include "platform/bmp_codec.h"
#include "services/db_kind.h"
#include "services/design_road.h"
#include "services/report/design_checks.h"
#include "services/report/html_page.h"
#include "services/report/limit_gauges.h"
#include "services/variable_units.h"

namespace {
// Index of the variable name in each summary row; both AddSettings and Names read it.
constexpr int kVariableColumn = 1;

// The value as the design shows it in SI units, its own choice kept.
std::string SiText(CUserRecDB& design, const CUDFRecord& record) {
  const int shown = design.IsSIUnits();
  design.SetSIUnits(1);
  const std::string text = record.GetFormattedString(101).str();
  design.SetSIUnits(shown);
  return text;
}

// The summary's table with the SI value and unit beside the US ones; a click
// on the page's units switch shows one pair or the other.
void AddSettings(HtmlPage& page, CUserRecDB& design, const Table& summary) {
  // Summary rows carry role, variable, value, unit, frozen and description in columns 0 to 5; the
  // SI pair is placed right after the US value and unit.
  Table table{{"role", "variable", "value", "unit", "SI value", "SI unit", "frozen", "description"}, {}};
  for (const std::vector<Json>& row : summary.rows) {
    const CUDFRecord* record = design.Find(row[kVariableColumn].get<std::string>().c_str());
    // A variable with no SI unit gets a null cell rather than an empty string.
    const std::string siUnit = VariableUnit(*record, true);
    table.rows.push_back({row[0], row[1], row[2], row[3], SiText(design, *record),
                          siUnit.empty() ? Json() : Json(siUnit), row[4], row[5]});
  }
  // The us-only and si-only column classes are what the page's units switch hides or shows; the
  // other columns always stay visible.
  page.Section("settings", "Settings and results")
      .Raw("<p><label><input type=\"checkbox\" class=\"si-toggle\"> show SI units</label></p>\n")
      .TableOf(table, "", {"", "", "us-only", "us-only", "si-only", "si-only", "", ""});
}

// Makes one row per field of the kind, in the kind's field order, with each value as FieldJson
// renders it; the kind name must be one FindDbKind knows.
Table FieldsOf(const char* kindName, const IQorAbstractRecord& record) {
  const DbKind& kind = *FindDbKind(kindName);
  Table table{{"field", "value"}, {}};
  for (const SDbField& field : kind.fields) table.rows.push_back({field.name, FieldJson(field, record)});
  return table;
}

void AddComponents(HtmlPage& page, CUserRecDB& design) {
  page.Section("components", "Device and core");
  // Each lookup first checks that its database is loaded, so an unloaded database reads the same
  // as an ID the database does not hold.
  const CQorCompRec* device = GetCompDB() != nullptr ? GetCompDB()->Find(design.GetJAXID()) : nullptr;
  const CTrfRecord* core = GetTransDB() != nullptr ? GetTransDB()->Find(design.GetTransID()) : nullptr;
  // The device table and the core table sit side by side in two cells of one gauges row.
  page.Raw("<div class=\"gauges\"><div>\n");
  if (device != nullptr) {
    page.TableOf(FieldsOf("jax", *device), "device " + std::to_string(design.GetJAXID()));
  } else {
    page.Paragraph("device " + std::to_string(design.GetJAXID()) + " is not in the device database", "problem");
  }
  page.Raw("</div><div>\n");
  if (core != nullptr) {
    page.TableOf(FieldsOf("trf", *core), "core " + std::to_string(design.GetTransID()));
  } else {
    page.Paragraph("core " + std::to_string(design.GetTransID()) + " is not in the core database", "problem");
  }
  page.Raw("</div></div>\n");
}

void AddGauge(HtmlPage& page, const Gauge& gauge) {
  std::string heading = gauge.name;
  if (!gauge.variable.empty()) {
    heading += ": " + gauge.variable + " = " + CellText(gauge.value) + (gauge.unit.empty() ? "" : " " + gauge.unit);
  }
  // A gauge outside its band gets the outside class so the page can mark it.
  page.Raw(std::string("<div class=\"gauge") + (gauge.Outside() ? " outside" : "") + "\"><div class=\"name\">" +
           HtmlEscape(heading) + "</div>" + GaugeSvg(gauge));
  // An unjudged gauge shows its reason as a note under the drawing.
  if (!gauge.Judged()) page.Raw("<div class=\"note\">" + HtmlEscape(gauge.unjudged) + "</div>");
  page.Raw("</div>\n");
}

void AddLimits(HtmlPage& page, const DesignLimits& limits, const std::vector<Gauge>& gauges) {
  page.Section("limits", "Power interval and optimization limits");
  // Without an interval there is no band to draw and no limits to list, so the section holds only
  // the problem line.
  if (limits.interval == nullptr) {
    page.Paragraph("No power interval holds the design's output power of " + CellText(limits.power) + " W.",
                   "problem");
    return;
  }
  const CPilRecord& interval = *limits.interval;
  // The output power becomes a gauge of its own whose band runs from the interval's minimum to its
  // maximum power, for example 10 to 50 W around a 30 W design; it is drawn first.
  Gauge power{"interval " + std::to_string(interval.m_nPilID), "PO", interval.m_dPMin, interval.m_dPMax,
              std::nan(""), limits.power, "W", ""};
  page.Raw("<div class=\"gauges\">\n");
  AddGauge(page, power);
  page.Raw("</div>\n<p>power points " + HtmlEscape(CellText(limits.lower)) + " W and " +
           HtmlEscape(CellText(limits.upper)) + " W</p>\n<div class=\"gauges\">\n");
  for (const Gauge& gauge : gauges) AddGauge(page, gauge);
  // Every limit of the interval goes into the sortable, filterable table, not only the limits made
  // into gauges.
  page.Raw("</div>\n").DataTable(limits.limits, "every limit of the interval");
}

void AddDiagnostics(HtmlPage& page, const std::vector<DiagnosticLine>& lines) {
  page.Section("diagnostics", "Diagnostics");
  if (lines.empty()) {
    page.Paragraph("The checks found nothing to report.");
    return;
  }
  page.Raw("<ul class=\"diagnostics\">\n");
  for (const DiagnosticLine& line : lines) {
    // Each line reads like "warn VOR (VOR_HIGH): text [extra] Fix: tip", with "design" standing in
    // for an empty variable; the severity also becomes the list item's class.
    std::string text = line.severity + " " + (line.variable.empty() ? std::string("design") : line.variable) +
                       " (" + line.message + "): " + line.text;
    if (!line.extra.empty()) text += " [" + line.extra + "]";
    if (!line.tip.empty()) text += " Fix: " + line.tip;
    page.Raw("<li class=\"" + line.severity + "\">" + HtmlEscape(text) + "</li>\n");
  }
  page.Raw("</ul>\n");
}

std::string Volts(double value) { return CellText(value) + " V"; }

// The device group's points, a line for each input and output voltage, and the
// design's output power and efficiency estimate as its operating point.
void AddEfficiency(HtmlPage& page, CUserRecDB& design) {
  page.Section("efficiency", "Efficiency of the device");
  const CQorCompRec* device = GetCompDB() != nullptr ? GetCompDB()->Find(design.GetJAXID()) : nullptr;
  if (device == nullptr || GetEffDB() == nullptr) {
    page.Paragraph("The design's device is not in the device database.", "problem");
    return;
  }
  // Keyed by input and output voltage, the map orders the lines by ascending VAC and then VOut,
  // and each line keeps its points in database order.
  std::map<std::pair<double, double>, PlotSeries> lines;
  FindDbKind("elf")->forEach(*GetEffDB(), [&](const IQorAbstractRecord& base) {
    const auto& point = static_cast<const CQorCompEffRec&>(base);
    // Only points of the design device's group are drawn.
    if (point.m_nGID != device->m_nGID) return;
    PlotSeries& line = lines[{point.m_dVACMin, point.m_dVOut}];
    // Every point of a line writes the same label, built from its key.
    line.label = Volts(point.m_dVACMin) + " AC in, " + Volts(point.m_dVOut) + " out";
    line.points.emplace_back(point.m_dPOut, point.m_dEfficiency);
  });
  if (lines.empty()) {
    page.Paragraph("The efficiency database has no point of device group " + std::to_string(device->m_nGID) + ".",
                   "problem");
    return;
  }
  PlotData plot{"device group " + std::to_string(device->m_nGID) + " (" + device->m_strName.str() + ")",
                "output power (W)", "efficiency (%)", true, {}, {}};
  for (auto& entry : lines) plot.series.push_back(std::move(entry.second));
  // The design's own output power and efficiency are drawn as one extra point over the curves.
  plot.marks.push_back({"this design", {{design.GetValue("PO"), design.GetValue("N")}}});
  page.Plot(plot);
}

void AddPictures(HtmlPage& page, CUserRecDB& design, std::vector<std::string>& warnings) {
  page.Section("pictures", "Pictures");
  // Loading the picture databases may add warnings, and those reach the top of the page.
  LoadPictureDatabases(warnings);
  const std::pair<const char*, const QorBitmap*> pictures[] = {
      {"schematic", qordata::PictureOf(GetDesignBitmap(&design))},
      {"package", qordata::PictureOf(GetComponentBitmap(&design))}};
  page.Raw("<div class=\"pictures\">\n");
  for (const auto& [what, bitmap] : pictures) {
    if (bitmap == nullptr) {
      page.Paragraph(std::string("The module has no ") + what + " picture for this design.", "problem");
      continue;
    }
    // The picture is encoded as an 8-bit BMP inside a data URI, the only form of picture the
    // page's content policy lets load.
    const std::string source = DataUri("image/bmp", qordata::EncodeBmp8(*bitmap));
    page.Raw(std::string("<figure><img alt=\"") + what + "\" src=\"" + source + "\" width=\"" + std::to_string(bitmap->width) + "\" height=\"" + std::to_string(bitmap->height) +
             "\"><figcaption>" + what + "</figcaption></figure>\n");
  }
  page.Raw("</div>\n");
}

std::vector<std::string> Names(const Table& summary) {
  std::vector<std::string> names;
  for (const std::vector<Json>& row : summary.rows) names.push_back(row[kVariableColumn].get<std::string>());
  return names;
}

// The count of values outside their band and what the load and look-ups
// showed, above everything else.
std::string TopOfPage(int outside, const std::vector<std::string>& warnings) {
  // An untitled page serves only as a builder; just its body markup is kept.
  HtmlPage top("");
  // With 1 the text is "1 value is outside their band.", and with 3 it is "3 values are outside
  // their band."; any count above 0 adds the bad class.
  const std::string count = outside == 0 ? std::string("No value is outside its band.")
                                         : std::to_string(outside) + (outside == 1 ? " value is" : " values are") +
                                               " outside their band.";
  top.Paragraph(count, outside == 0 ? "summary" : "summary bad");
  if (!warnings.empty()) top.List(warnings, "problems");
  return top.Body();
}
}  // namespace

DesignReport MakeDesignReport(CUserRecDB& design, const std::string& file, DesignForm form,
                              std::vector<std::string> warnings) {
  // Warnings from the limits lookup join those of the load here, before the pictures add theirs.
  const DesignLimits limits = AskDesignLimits(design, file);
  warnings.insert(warnings.end(), limits.warnings.begin(), limits.warnings.end());
  // Numbers are shown with a decimal point, whatever the user's locale.
  CQorCLocale cLocale;
  // The locale guard above lives until the function returns, so the gauges, tables and every text
  // built below use it.
  const std::vector<Gauge> gauges = LimitGauges(limits.limits, design);
  const Table summary = DesignSummaryTable(design);

  // The body is built apart so that the top, which depends on warnings still to come from
  // AddPictures, can be placed in front of it.
  HtmlPage body("");
  Table about{{"", ""}, {}};
  for (const Fact& fact : DesignSummaryFacts(design, file, form)) {
    // Facts with an empty label are left out of the table.
    if (!fact.label.empty()) about.rows.push_back({fact.label, fact.text});
  }
  body.TableOf(about);
  AddSettings(body, design, summary);
  AddComponents(body, design);
  AddLimits(body, limits, gauges);
  AddDiagnostics(body, CheckDesign(design, gauges, Names(summary), limits.interval != nullptr));
  AddEfficiency(body, design);
  AddPictures(body, design, warnings);

  DesignReport report;
  // Counts each gauge outside its band; the power gauge built in AddLimits is not among gauges and
  // is not counted.
  for (const Gauge& gauge : gauges) report.outside += gauge.Outside() ? 1 : 0;
  report.hasInterval = limits.interval != nullptr;
  HtmlPage page("Design report: " + file);
  page.Raw(TopOfPage(report.outside, warnings)).Raw(body.Body());
  report.html = page.Html();
  // The warnings are moved only at the end, after TopOfPage has listed them.
  report.warnings = std::move(warnings);
  return report;
}
