/*
 * Turns a Table into one of three printed forms. CellText renders each cell to text for the
 * aligned table and for CSV, while the JSON form keeps the cells typed through RowsAsJson and adds
 * them to the caller's document. WriteTable picks the form from an OutputFormat, and
 * ParseOutputFormat maps a --format name to one, falling back to the table.
 */
#include "services/output.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
bool IsNumeric(const Json& cell) { return cell.is_number(); }

std::string NumberText(const Json& cell) {
  // Integers print through dump, so 12 stays "12"; only other numbers reach to_chars, whose
  // shortest round-trip form prints 85.0 as "85" and 0.1 as "0.1".
  if (cell.is_number_integer()) return cell.dump();
  const double value = cell.get<double>();
  // Not-a-number and the infinities get named texts here, before they reach to_chars.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  // to_chars ignores the C locale: a point, always.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string CsvField(const std::string& text) {
  // Inside the quotes each double quote is doubled, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void WriteAligned(std::ostream& out, const Table& table) {
  std::vector<size_t> widths;
  for (const std::string& column : table.columns) widths.push_back(column.size());
  std::vector<std::vector<std::string>> texts;
  for (const auto& row : table.rows) {
    std::vector<std::string> line;
    // Cells past the last column are dropped, so a row never widens the table; a short row simply
    // ends early.
    for (size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      line.push_back(CellText(row[i]));
      widths[i] = std::max(widths[i], line.back().size());
    }
    texts.push_back(std::move(line));
  }
  auto emit = [&out, &widths](const std::vector<std::string>& cells, const std::vector<bool>& right) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
      // widths[i] already holds the maximum over the header and every row, so it is never smaller
      // than the cell and the subtraction cannot wrap.
      const std::string pad(widths[i] - cells[i].size(), ' ');
      // Numbers get their padding in front so that they align right; text gets it after, except in
      // the last cell, and trailing spaces are trimmed below anyway.
      line += right[i] ? pad + cells[i] : cells[i] + (i + 1 < cells.size() ? pad : "");
      if (i + 1 < cells.size()) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  };
  emit(table.columns, std::vector<bool>(table.columns.size(), false));
  for (size_t r = 0; r < texts.size(); ++r) {
    std::vector<bool> right;
    for (const auto& cell : table.rows[r]) right.push_back(IsNumeric(cell));
    // The flags come from the full row, so they are cut back to the cells kept above.
    right.resize(texts[r].size());
    emit(texts[r], right);
  }
}

void WriteCsv(std::ostream& out, const Table& table) {
  auto emit = [&out](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) out << (i ? "," : "") << CsvField(cells[i]);
    out << '\n';
  };
  emit(table.columns);
  for (const auto& row : table.rows) {
    std::vector<std::string> cells;
    for (const auto& cell : row) cells.push_back(CellText(cell));
    emit(cells);
  }
}
}  // namespace

const std::vector<std::string>& OutputFormatNames() {
  static const std::vector<std::string> names = {"table", "csv", "json"};
  return names;
}

OutputFormat ParseOutputFormat(const std::string& name) {
  if (name == "csv") return OutputFormat::kCsv;
  if (name == "json") return OutputFormat::kJson;
  return OutputFormat::kTable;
}

std::string CellText(const Json& cell) {
  if (cell.is_string()) return cell.get<std::string>();
  if (cell.is_boolean()) return cell.get<bool>() ? "yes" : "no";
  if (cell.is_number()) return NumberText(cell);
  if (cell.is_null()) return "-";
  // Arrays and objects print as compact JSON, with invalid UTF-8 replaced instead of raising an
  // exception.
  return cell.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json RowsAsJson(const Table& table) {
  Json rows = Json::array();
  for (const auto& row : table.rows) {
    Json object = Json::object();
    // A repeated column name leaves only the later cell under that key.
    for (size_t i = 0; i < row.size() && i < table.columns.size(); ++i) object[table.columns[i]] = row[i];
    rows.push_back(std::move(object));
  }
  return rows;
}

void WriteJson(std::ostream& out, const Json& document) {
  out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

void WriteTable(std::ostream& out, const Table& table, OutputFormat format, Json document,
                const char* rowsKey) {
  switch (format) {
    case OutputFormat::kTable:
      WriteAligned(out, table);
      break;
    case OutputFormat::kCsv:
      WriteCsv(out, table);
      break;
    case OutputFormat::kJson:
      // `document` is a copy, so adding the rows leaves the caller's object untouched.
      document[rowsKey] = RowsAsJson(table);
      WriteJson(out, document);
      break;
  }
}
