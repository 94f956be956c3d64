/*
 * Builds self-contained HTML pages: HtmlPage gathers section markup in a stream, and Html wraps it
 * with the embedded styles and scripts and a content policy that loads nothing from outside.
 * Tables come in two forms. TableOf writes its rows as markup, while DataTable writes only the
 * head and hands the rows to the page script as JSON, as Plot does for charts. Text placed in
 * markup goes through HtmlEscape, JSON inside script elements through ScriptJson, and fragment
 * links and pictures through AnchorLink and DataUri.
 */
#include "services/report/html_page.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/embedded_resource.h"
#include "services/output_file.h"

namespace {
// The files the build embeds into the tool for every page.
std::string Embedded(const char* name) {
  const qordata::EmbeddedResource* file = qordata::FindEmbeddedResource(name);
  // An unknown resource name gives an empty string, so the page is still written without that
  // resource.
  return file != nullptr ? std::string(reinterpret_cast<const char*>(file->data), file->size) : std::string();
}

// Nothing but what the page carries may load: inline styles and scripts and
// pictures written as data.
constexpr char kPolicy[] =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:";

Json PointsJson(const std::vector<std::pair<double, double>>& points) {
  Json list = Json::array();
  for (const auto& [x, y] : points) {
    // JSON has no not-a-number: such a point is left out rather than drawn at zero.
    if (std::isfinite(x) && std::isfinite(y)) list.push_back({x, y});
  }
  return list;
}

// The rows as lists of cells, and which columns hold doubles: the script
// shows those as the tool prints a double (100000.0 as "1e+05", where the
// whole number 100000 stays "100000"), which the parsed value no longer tells.
Json TableData(const Table& table) {
  Json doubles = Json::array();
  for (size_t c = 0; c < table.columns.size(); ++c) {
    // A column is marked as double when any row holds a float there; short rows are skipped rather
    // than read past their end.
    doubles.push_back(std::any_of(table.rows.begin(), table.rows.end(), [c](const std::vector<Json>& row) {
      return c < row.size() && row[c].is_number_float();
    }));
  }
  Json rows = Json::array();
  for (const std::vector<Json>& row : table.rows) rows.push_back(row);
  // Produces the shape {"doubles": [false, true], "rows": [[...], ...]}, with one flag per column
  // head.
  return {{"doubles", std::move(doubles)}, {"rows", std::move(rows)}};
}

// The class attribute of a cell of the column, empty when it has no class.
std::string ClassAttribute(const std::vector<std::string>& columnClasses, size_t column, bool number) {
  std::string classes = column < columnClasses.size() ? columnClasses[column] : std::string();
  // For example, the class "si-only" on a numeric cell becomes class="si-only num"; no class and
  // no number give no attribute at all.
  if (number) classes += classes.empty() ? "num" : " num";
  return classes.empty() ? std::string() : " class=\"" + classes + "\"";
}

std::string HeadRow(const std::vector<std::string>& columns, const std::vector<std::string>& columnClasses) {
  std::string head = "<thead><tr>";
  for (size_t c = 0; c < columns.size(); ++c) {
    head += "<th" + ClassAttribute(columnClasses, c, false) + ">" + HtmlEscape(columns[c]) + "</th>";
  }
  return head + "</tr></thead>";
}

Json SeriesJson(const std::vector<PlotSeries>& series) {
  Json list = Json::array();
  for (const PlotSeries& s : series) list.push_back({{"label", s.label}, {"points", PointsJson(s.points)}});
  return list;
}
}  // namespace

// Escapes the five characters that matter in text and in quoted attributes, so the result can go
// into either.
std::string HtmlEscape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string ScriptJson(const Json& value) {
  // An indent of -1 gives compact output; invalid UTF-8 in a string is replaced rather than making
  // dump throw.
  const std::string json = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string safe;
  safe.reserve(json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    // Escaping <, > and & keeps a string such as "</script>" from ending the script element early,
    // and the escapes parse back to the same JSON.
    if (c == '<') {
      safe += "\\u003c";
    } else if (c == '>') {
      safe += "\\u003e";
    } else if (c == '&') {
      safe += "\\u0026";
    } else if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
               (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
      safe += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      safe += c;
    }
  }
  return safe;
}

std::string AnchorLink(const std::string& id) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string link = "#";
  for (const char c : id) {
    const auto byte = static_cast<unsigned char>(c);
    // Letters, digits and -._~/ pass through; every other byte, including each byte of a
    // multi-byte character, becomes %XX, so "a b" gives "#a%20b".
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       std::strchr("-._~/", byte) != nullptr;
    // strchr also matches the string's terminating zero, so without this test a zero byte would
    // count as plain.
    if (plain && byte != 0) {
      link += c;
    } else {
      link += '%';
      link += kHex[byte >> 4];
      link += kHex[byte & 15];
    }
  }
  return link;
}

std::string DataUri(const std::string& mediaType, const std::vector<unsigned char>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string uri = "data:" + mediaType + ";base64,";
  // Each group of three bytes makes four digits, and a short final group pads with '='; 4 bytes
  // give 8 digits, the last two being "==".
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    // Positions past the end are taken as 0 and are never indexed.
    const unsigned group = (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    uri += kDigits[(group >> 18) & 63];
    uri += kDigits[(group >> 12) & 63];
    uri += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    uri += left > 2 ? kDigits[group & 63] : '=';
  }
  return uri;
}

HtmlPage::HtmlPage(std::string title) : m_title(std::move(title)) {}

HtmlPage& HtmlPage::Raw(const std::string& markup) {
  m_body << markup;
  return *this;
}

HtmlPage& HtmlPage::Section(const std::string& id, const std::string& title) {
  m_body << "<h2 id=\"" << HtmlEscape(id) << "\">" << HtmlEscape(title) << "</h2>\n";
  return *this;
}

HtmlPage& HtmlPage::Paragraph(const std::string& text, const char* cssClass) {
  // cssClass is written unescaped, so it must be plain class text.
  m_body << "<p class=\"" << cssClass << "\">" << HtmlEscape(text) << "</p>\n";
  return *this;
}

HtmlPage& HtmlPage::List(const std::vector<std::string>& items, const char* cssClass) {
  m_body << "<ul class=\"" << cssClass << "\">\n";
  for (const std::string& item : items) m_body << "<li>" << HtmlEscape(item) << "</li>\n";
  m_body << "</ul>\n";
  return *this;
}

HtmlPage& HtmlPage::TableOf(const Table& table, const std::string& caption,
                            const std::vector<std::string>& columnClasses) {
  m_body << "<table class=\"records\">";
  if (!caption.empty()) m_body << "<caption>" << HtmlEscape(caption) << "</caption>";
  // A list of labels and values has no column heads to show.
  const bool headed =
      std::any_of(table.columns.begin(), table.columns.end(), [](const std::string& c) { return !c.empty(); });
  if (headed) m_body << "\n" << HeadRow(table.columns, columnClasses);
  m_body << "\n<tbody>\n";
  for (const std::vector<Json>& row : table.rows) {
    m_body << "<tr>";
    for (size_t c = 0; c < row.size(); ++c) {
      // Numeric cells get the num class, and every cell is shown through CellText and then
      // escaped.
      m_body << "<td" << ClassAttribute(columnClasses, c, row[c].is_number()) << ">" << HtmlEscape(CellText(row[c]))
             << "</td>";
    }
    m_body << "</tr>\n";
  }
  m_body << "</tbody></table>\n";
  return *this;
}

HtmlPage& HtmlPage::DataTable(const Table& table, const std::string& caption, const std::string& anchor,
                              size_t keyColumns) {
  m_body << "<div class=\"data-table\"";
  // data-anchor and data-keys are added to the wrapper only when an anchor is given; keyColumns
  // says how many leading columns form a row's key.
  if (!anchor.empty()) m_body << " data-anchor=\"" << HtmlEscape(anchor) << "\" data-keys=\"" << keyColumns << "\"";
  m_body << ">\n<input class=\"filter\" type=\"search\" placeholder=\"filter rows\">\n<div class=\"view\">"
         << "<table class=\"records sortable\">";
  if (!caption.empty()) m_body << "<caption>" << HtmlEscape(caption) << "</caption>";
  // The tbody is left empty because the rows travel in the JSON block that follows the table.
  m_body << HeadRow(table.columns, {}) << "<tbody></tbody></table></div>\n"
         << "<script type=\"application/json\">" << ScriptJson(TableData(table)) << "</script></div>\n";
  return *this;
}

HtmlPage& HtmlPage::Plot(const PlotData& plot) {
  const Json chart = {{"title", plot.title}, {"x", plot.xLabel},           {"y", plot.yLabel},
                     {"lines", plot.lines}, {"series", SeriesJson(plot.series)}, {"marks", SeriesJson(plot.marks)}};
  // Plots are numbered per page starting at 1, giving ids plot-1, plot-2 and so on.
  m_body << "<div class=\"plot\" id=\"plot-" << ++m_plots << "\"><script type=\"application/json\">"
         << ScriptJson(chart) << "</script></div>\n";
  return *this;
}

std::string HtmlPage::Html() const {
  std::ostringstream page;
  // The plotting library and the report script come after the body, so they run once its markup
  // and JSON blocks exist.
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<meta http-equiv=\"Content-Security-Policy\" content=\"" << kPolicy << "\">\n"
       << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
       << "<title>" << HtmlEscape(m_title) << "</title>\n"
       << "<style>\n" << Embedded("uPlot.min.css") << "\n" << Embedded("report.css") << "</style>\n"
       << "</head>\n<body>\n<h1>" << HtmlEscape(m_title) << "</h1>\n"
       << m_body.str()
       << "<script>\n" << Embedded("uPlot.iife.min.js") << "\n</script>\n"
       << "<script>\n" << Embedded("report.js") << "</script>\n</body>\n</html>\n";
  return page.str();
}

void WriteHtmlPage(const std::string& html, const std::string& target) { WriteBytesOutput(target, "report.html", html); }
