/*
 * Reads the rows of the limits table into gauges and draws each one as SVG. Each limit name is
 * split on '_' into tokens. Split takes out its MIN, MAX or NOM token, and what remains is the key
 * under which partner limits meet in one Gauge. VariableOf strips the generation and condition
 * tokens from the key to find the design variable, and Unjudged tests the condition tokens against
 * the design's VACMIN. Not-a-number marks every absent bound, target or value, and each later test
 * treats it as absent.
 */
#include "services/report/limit_gauges.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "design/user_rec_db.h"
#include "services/report/html_page.h"
#include "services/variable_units.h"

namespace {
// The absent marker: every comparison with it is false, so a test written as !(a < b) comes out
// true for it.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// Limits of the primary side that depend on the low line voltage.
constexpr double kLowLineVolts = 170;

enum class Role { kMin, kMax, kTarget };

// Splits on '_': "JAX2_VOR_MIN_LT170" gives JAX2, VOR, MIN, LT170. Two underscores in a row give
// an empty token; a trailing one adds none.
std::vector<std::string> Tokens(const std::string& name) {
  std::vector<std::string> tokens;
  std::istringstream words(name);
  for (std::string token; std::getline(words, token, '_');) tokens.push_back(token);
  return tokens;
}

std::string Joined(const std::vector<std::string>& tokens) {
  std::string joined;
  for (const std::string& token : tokens) joined += (joined.empty() ? "" : "_") + token;
  return joined;
}

// The limit's role and its name without the role token.
Role Split(const std::string& name, std::string& key) {
  // Only the first role token counts, and it is removed: "JAX2_VOR_MIN_LT170" gives kMin with key
  // "JAX2_VOR_LT170", which its MAX partner also gives, so both land in one gauge.
  std::vector<std::string> tokens = Tokens(name);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token != "MIN" && token != "MAX" && token != "NOM" && token != "NOMINAL") continue;
    const Role role = token == "MIN" ? Role::kMin : token == "MAX" ? Role::kMax : Role::kTarget;
    tokens.erase(tokens.begin() + static_cast<long>(i));
    key = Joined(tokens);
    return role;
  }
  // With no role token the whole name is the key and the limit is a target, as "DGOAL" is.
  key = name;
  return Role::kTarget;
}

// Tokens that set when a limit applies; any token beginning with "POINT" counts.
bool IsCondition(const std::string& token) {
  return token == "LT170" || token == "GT170" || token == "LTVOLIM" || token == "GTVOLIM" ||
         token.compare(0, 5, "POINT") == 0;
}

// The design variable a limit key bounds: the key without the device
// generation and the conditions, where the design has a number of that name.
std::string VariableOf(const std::string& key, CUserRecDB& design) {
  // Applied only to the whole stripped name: key "JAX2_NS" strips to "NS" and is looked up as
  // "NS1".
  static const std::pair<const char*, const char*> kRenamed[] = {{"NS", "NS1"}, {"DGOAL", "DMAX"}};
  std::vector<std::string> stem;
  for (const std::string& token : Tokens(key)) {
    if (token != "JAX1" && token != "JAX2" && !IsCondition(token)) stem.push_back(token);
  }
  std::string name = Joined(stem);
  for (const auto& [from, to] : kRenamed) {
    if (name == from) name = to;
  }
  const CUDFRecord* record = design.Find(name.c_str());
  // A text variable has no number to gauge, so it counts as none and the gauge goes unjudged.
  return record != nullptr && record->m_eType != UDF_TEXT ? name : std::string();
}

// Why a band does not apply to the design now, or cannot be judged here;
// empty when it applies.
std::string Unjudged(const std::string& key, CUserRecDB& design) {
  // The first token whose condition fails gives the reason: with VACMIN 120, "LT170" passes and
  // "GT170" returns its text. Because the tests are negated, a not-a-number VACMIN fails both
  // conditions.
  const double lowLine = design.GetValue("VACMIN");
  for (const std::string& token : Tokens(key)) {
    if (token == "LT170" && !(lowLine < kLowLineVolts)) return "applies while VACMIN is below 170 V";
    if (token == "GT170" && !(lowLine >= kLowLineVolts)) return "applies while VACMIN is 170 V or more";
    // These conditions have no design value to test here, so a band that carries them is never
    // judged.
    if (token == "LTVOLIM" || token == "GTVOLIM") return "applies by the output voltage limit, not judged here";
    if (token.compare(0, 5, "POINT") == 0) return "one point of a sliding scale, not judged here";
  }
  return std::string();
}

std::string Number(double value) { return std::isnan(value) ? std::string("-") : CellText(value); }
}  // namespace

// The comparisons are strict, so a value equal to a bound is inside; an absent bound limits
// nothing, and an unjudged gauge is never outside.
bool Gauge::Outside() const {
  return Judged() && !std::isnan(value) && ((!std::isnan(min) && value < min) || (!std::isnan(max) && value > max));
}

std::vector<Gauge> LimitGauges(const Table& limits, CUserRecDB& design) {
  std::vector<Gauge> gauges;
  for (const std::vector<Json>& row : limits.rows) {
    std::string key;
    // Column 0 is the limit name and column 2 its value; column 1, the ID, is not read. A value
    // that is not a number leaves that end absent.
    const Role role = Split(row[0].get<std::string>(), key);
    const double value = row[2].is_number() ? row[2].get<double>() : kNone;
    // A linear search keeps gauges in the order their first limit comes, and partners may come in
    // any order.
    auto found = std::find_if(gauges.begin(), gauges.end(), [&key](const Gauge& g) { return g.name == key; });
    if (found == gauges.end()) {
      // The fields are in declaration order: name, variable, min, max, target, value, unit,
      // unjudged.
      Gauge gauge{key, VariableOf(key, design), kNone, kNone, kNone, kNone, "", ""};
      // The value, unit and condition check come only with a variable; without one, the gauge has
      // no value and is unjudged.
      if (const CUDFRecord* record = gauge.variable.empty() ? nullptr : design.Find(gauge.variable.c_str())) {
        gauge.value = record->m_dValue;
        gauge.unit = VariableUnit(*record, false);
        gauge.unjudged = Unjudged(key, design);
      } else {
        gauge.unjudged = "the design has no variable this limit bounds";
      }
      found = gauges.insert(gauges.end(), gauge);
    }
    (role == Role::kMin ? found->min : role == Role::kMax ? found->max : found->target) = value;
  }
  for (Gauge& gauge : gauges) {
    // A judged gauge with neither end has nothing to be outside of, so it is marked unjudged and
    // its value is drawn grey.
    if (gauge.Judged() && std::isnan(gauge.min) && std::isnan(gauge.max)) gauge.unjudged = "a target, not a band";
  }
  return gauges;
}

std::string GaugeSvg(const Gauge& gauge) {
  constexpr double kWidth = 320, kLeft = 10, kRight = 310;
  // The scale spans whichever of min, max, target and value are present.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const double v : {gauge.min, gauge.max, gauge.target, gauge.value}) {
    if (std::isnan(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // With no value at all, lo stays infinite and hi minus infinite, so the scale falls back to
  // 0..1.
  if (!(lo <= hi)) lo = 0, hi = 1;
  // The margin is 15% on each side. Min 10, max 20, value 25 give lo 10, hi 25, pad 2.25, scale
  // 7.75..27.25, and at(10) = 10 + 2.25 / 19.5 * 300 ≈ 44.6. A single point such as 0 gets pad
  // max(0, 1) = 1 and scale -1..1, so hi - lo is never zero in at.
  const double pad = hi > lo ? (hi - lo) * 0.15 : std::max(std::fabs(hi) * 0.15, 1.0);
  lo -= pad;
  hi += pad;
  auto at = [&](double v) { return kLeft + (v - lo) / (hi - lo) * (kRight - kLeft); };
  std::ostringstream svg;
  svg << "<svg width=\"" << kWidth << "\" height=\"52\" viewBox=\"0 0 " << kWidth << " 52\" role=\"img\">"
      << "<rect x=\"" << kLeft << "\" y=\"18\" width=\"" << kRight - kLeft
      << "\" height=\"12\" fill=\"#eee\" stroke=\"#bbb\"/>";
  // An open end reaches the edge of the scale, and the width is at least 1 so that a band with min
  // equal to max still shows.
  const double bandFrom = std::isnan(gauge.min) ? kLeft : at(gauge.min);
  const double bandTo = std::isnan(gauge.max) ? kRight : at(gauge.max);
  if (!std::isnan(gauge.min) || !std::isnan(gauge.max)) {
    svg << "<rect class=\"band\" x=\"" << bandFrom << "\" y=\"18\" width=\"" << std::max(bandTo - bandFrom, 1.0)
        << "\" height=\"12\" fill=\"#9fd49f\"/>";
  }
  // Label text goes through HtmlEscape because it sits inside markup.
  auto label = [&svg](double x, double y, const std::string& text, const char* anchor) {
    svg << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"11\" text-anchor=\"" << anchor << "\">"
        << HtmlEscape(text) << "</text>";
  };
  if (!std::isnan(gauge.min)) label(bandFrom, 14, "min " + Number(gauge.min), "middle");
  if (!std::isnan(gauge.max)) label(bandTo, 14, "max " + Number(gauge.max), "middle");
  if (!std::isnan(gauge.target)) {
    svg << "<line x1=\"" << at(gauge.target) << "\" y1=\"16\" x2=\"" << at(gauge.target)
        << "\" y2=\"32\" stroke=\"#1f77b4\" stroke-width=\"2\" stroke-dasharray=\"3 2\"/>";
    // With a band, the min and max labels take the row above the bar, so the target shows only as
    // its dashed line; a target without a band is labelled.
    if (std::isnan(gauge.min) && std::isnan(gauge.max)) {
      label(at(gauge.target), 14, "target " + Number(gauge.target), "middle");
    }
  }
  if (!std::isnan(gauge.value)) {
    const double x = at(gauge.value);
    // Red outside the band, dark when judged and inside, grey when unjudged.
    const char* colour = gauge.Outside() ? "#c00" : gauge.Judged() ? "#222" : "#888";
    // A triangle under the bar with its tip at the bar's lower edge, and a line across the bar.
    svg << "<path d=\"M" << x << " 32 l-6 10 h12 z\" fill=\"" << colour << "\"/>"
        << "<line x1=\"" << x << "\" y1=\"16\" x2=\"" << x << "\" y2=\"32\" stroke=\"" << colour
        << "\" stroke-width=\"2\"/>";
  }
  svg << "</svg>";
  return svg.str();
}
