// One self-contained HTML page: its styles, scripts, data and pictures are
// written inside it, and its content-security policy lets no request leave it,
// so that it opens from a file on a machine without a network. The charting
// library and the page's own script are compiled into the tool.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "services/output.h"

// `text` with &, <, >, " and ' written as character references, for element
// content and quoted attribute values alike.
std::string HtmlEscape(const std::string& text);

// `value` as JSON that may stand inside a <script> element: <, >, & and the
// line and paragraph separators U+2028 and U+2029 are written as \u escapes,
// so no text in it can end the script or start markup; invalid UTF-8 replaced.
std::string ScriptJson(const Json& value);

// What a plot shows. Each series is a list of (x, y) points; `lines` joins them
// in x order, else each point stands alone; marks are single points drawn
// large (a design's operating point).
struct PlotSeries {
  std::string label;
  std::vector<std::pair<double, double>> points;
};
struct PlotData {
  std::string title;
  std::string xLabel;
  std::string yLabel;
  bool lines = true;
  std::vector<PlotSeries> series;
  std::vector<PlotSeries> marks;
};

// A link to the anchor `id` in the same page, as an href value: "#" and the id
// with every byte but letters, digits and -._~/ percent-encoded (escape it
// with HtmlEscape inside an attribute).
std::string AnchorLink(const std::string& id);

// The bytes as a data: address of the given media type, for pictures inside a page.
std::string DataUri(const std::string& mediaType, const std::vector<unsigned char>& bytes);

class HtmlPage {
 public:
  explicit HtmlPage(std::string title);

  // Appends markup as it is: the caller has escaped every text in it.
  HtmlPage& Raw(const std::string& markup);
  // A heading of level 2 with an anchor `id`.
  HtmlPage& Section(const std::string& id, const std::string& title);
  // A paragraph of text, escaped.
  HtmlPage& Paragraph(const std::string& text, const char* cssClass = "");
  // A list of texts, escaped.
  HtmlPage& List(const std::vector<std::string>& items, const char* cssClass = "");
  // The table with every cell escaped, drawn whole. `columnClasses`, when
  // given, holds a CSS class for each column's cells.
  HtmlPage& TableOf(const Table& table, const std::string& caption = std::string(),
                    const std::vector<std::string>& columnClasses = {});
  // The table as data in the page, which its script draws: a click on a column
  // head sorts it, a filter box keeps the rows that hold its text, and a long
  // table draws only the rows in view. With an `anchor`, the link
  // "#<anchor>-<key>" reaches a row, its key being the cells of its first
  // `keyColumns` columns as the table shows them, joined by '-'
  // ("#jax-12", "#pil-14-1-3").
  HtmlPage& DataTable(const Table& table, const std::string& caption = std::string(),
                      const std::string& anchor = std::string(), size_t keyColumns = 0);
  // A plot drawn by the charting library when the page opens.
  HtmlPage& Plot(const PlotData& plot);

  // What was added so far, for placing inside another page.
  std::string Body() const { return m_body.str(); }
  // The whole page.
  std::string Html() const;

 private:
  std::string m_title;
  std::ostringstream m_body;
  int m_plots = 0;
};

// Writes the page to `target` as every output of the tool is written: "-" is
// standard output, a regular file is replaced only once all of it was written.
void WriteHtmlPage(const std::string& html, const std::string& target);
