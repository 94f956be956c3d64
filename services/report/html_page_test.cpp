// The escaping every text from a file goes through on its way into a page.
#include "services/report/html_page.h"

#include <gtest/gtest.h>

namespace {
// Each character is escaped with no shortcut for existing references: "&amp;" becomes "&amp;amp;",
// so text must pass through HtmlEscape exactly once.
TEST(HtmlPageTest, MarkupInTextIsShownNotRun) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain", "plain"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a & b", "a &amp; b"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
      {"&amp;", "&amp;amp;"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.escaped, HtmlEscape(c.text)) << c.text;
}

TEST(HtmlPageTest, JsonInAScriptCannotEndIt) {
  const struct {
    const char* text;
    const char* json;
  } cases[] = {
      {"</script><script>alert(1)</script>",
       "\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
      {"<!-- a & b -->", "\"\\u003c!-- a \\u0026 b --\\u003e\""},
      {"line\xE2\x80\xA8sep\xE2\x80\xA9", "\"line\\u2028sep\\u2029\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
      // A byte that is no UTF-8 is replaced rather than failing the page.
      {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.json, ScriptJson(Json(c.text))) << c.text;
}

// The title and a table cell both carry markup, and the search for "<img src=x" shows that no
// unescaped copy reaches the page.
TEST(HtmlPageTest, APageLetsNoRequestLeaveIt) {
  HtmlPage page("<title>");
  page.TableOf({{"<a>"}, {{"<img src=x onerror=alert(1)>"}}});
  const std::string html = page.Html();
  EXPECT_NE(std::string::npos, html.find("Content-Security-Policy\" content=\"default-src 'none';"));
  EXPECT_NE(std::string::npos, html.find("<title>&lt;title&gt;</title>"));
  EXPECT_NE(std::string::npos, html.find("<td>&lt;img src=x onerror=alert(1)&gt;</td>"));
  EXPECT_EQ(std::string::npos, html.find("<img src=x"));
  // The charting library and the page's script are inside it.
  EXPECT_NE(std::string::npos, html.find("uPlot"));
  EXPECT_NE(std::string::npos, html.find("data-drawn"));
}

// A quote in the anchor is escaped inside data-anchor, keyColumns 1 becomes data-keys="1", a null
// cell becomes null, and the rows sit in a JSON script whose text cannot end it.
TEST(HtmlPageTest, ADataTableCarriesItsRowsAsJsonThatCannotEndItsScript) {
  HtmlPage page("");
  page.DataTable({{"<ID>", "value", "name"}, {{1, 2.5, "</script><b>"}, {2, 100000.0, Json()}}}, "", "j\"ax", 1);
  const std::string html = page.Body();
  EXPECT_NE(std::string::npos, html.find("<div class=\"data-table\" data-anchor=\"j&quot;ax\" data-keys=\"1\">"));
  EXPECT_NE(std::string::npos, html.find("<th>&lt;ID&gt;</th><th>value</th>"));
  // Which columns hold doubles tells 100000.0 from the whole number 100000,
  // which the parsed value no longer does.
  EXPECT_NE(std::string::npos,
            html.find("<script type=\"application/json\">{\"doubles\":[false,true,false],\"rows\":"
                      "[[1,2.5,\"\\u003c/script\\u003e\\u003cb\\u003e\"],[2,100000.0,null]]}</script>"))
      << html;
}

// This is standard base64 padding: one byte gives two characters and "==", two bytes give three
// and "=", three give four and none, and no bytes give the bare prefix.
TEST(HtmlPageTest, DataAddressesAreBase64) {
  const struct {
    std::vector<unsigned char> bytes;
    const char* uri;
  } cases[] = {{{}, "data:x/y;base64,"},
               {{'M'}, "data:x/y;base64,TQ=="},
               {{'M', 'a'}, "data:x/y;base64,TWE="},
               {{'M', 'a', 'n'}, "data:x/y;base64,TWFu"},
               {{0xFF, 0xFE, 0x00, 0x01}, "data:x/y;base64,//4AAQ=="}};
  // The media type is written as it is given.
  for (const auto& c : cases) EXPECT_EQ(c.uri, DataUri("x/y", c.bytes));
}
}  // namespace
