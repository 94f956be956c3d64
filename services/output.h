// The three output forms of qordata's listings: an aligned table for reading,
// CSV and JSON for scripts. Every number is printed with a decimal point,
// whatever the user's locale.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

enum class OutputFormat { kTable, kCsv, kJson };

// The names the --format options accept: "table", "csv", "json".
const std::vector<std::string>& OutputFormatNames();
// The format of one of those names; anything else is the table.
OutputFormat ParseOutputFormat(const std::string& name);

// JSON that keeps its keys in the order they were added, so that objects read
// in the order of the columns.
using Json = nlohmann::ordered_json;

// Rows of cells under named columns. A cell is a JSON number, string, boolean or
// null, so that JSON keeps the types while the table and CSV print them alike.
struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<Json>> rows;
};

// A cell as the table and CSV print it: numbers in their shortest form that
// reads back exactly, booleans "yes"/"no", null as "-", strings as they are.
std::string CellText(const Json& cell);

// The rows as JSON objects keyed by column name.
Json RowsAsJson(const Table& table);

// Writes the table in `format`. The table form has a header line and columns
// padded to their widest cell; CSV has a header line and quotes a cell only when
// it holds a comma, a double quote or a line break; JSON is `document` with the
// rows (RowsAsJson) under `rowsKey`, indented, invalid UTF-8 replaced.
void WriteTable(std::ostream& out, const Table& table, OutputFormat format, Json document,
                const char* rowsKey);

// `document` indented by two, invalid UTF-8 bytes replaced, and a line end.
void WriteJson(std::ostream& out, const Json& document);
