#include "services/db_csv.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>

#include "platform/filesystem.h"
#include "services/db_json.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"

namespace {
const char kByteOrderMark[] = "\xEF\xBB\xBF";

struct CsvRow {
  int number = 0;  // from 1, the header row included, as a spreadsheet counts them
  int line = 0;    // the line it starts on: a quoted line break makes a row span lines
  std::vector<std::string> cells;
};

// How many lines the text from `from` to `to` ends: LF, CR LF and a lone CR each end one.
int LineEnds(const std::string& text, size_t from, size_t to) {
  int ends = 0;
  for (size_t at = from; at < to; ++at) {
    ends += text[at] == '\n' || (text[at] == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'));
  }
  return ends;
}

std::string At(int row, size_t column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

bool EndsCell(char c) { return c == ',' || c == '\n' || c == '\r'; }

// One cell from `at`, which it leaves at the comma or line end after it.
std::string ReadCell(const std::string& text, size_t& at, const std::string& name, int row, size_t column) {
  std::string cell;
  if (at >= text.size() || text[at] != '"') {
    while (at < text.size() && !EndsCell(text[at])) cell += text[at++];
    return cell;
  }
  for (++at;; ++at) {
    if (at >= text.size()) throw InputError(name, At(row, column) + ": the quoted cell is never closed");
    if (text[at] != '"') {
      cell += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == '"') {
      cell += '"';
      ++at;
    } else {
      break;
    }
  }
  ++at;
  if (at < text.size() && !EndsCell(text[at])) {
    throw InputError(name, At(row, column) + ": text after the closing quote of the cell");
  }
  return cell;
}

// The rows of a CSV text, blank rows left out. `limit` stops after that many rows.
std::vector<CsvRow> SplitRows(const std::string& text, const std::string& name, size_t limit = SIZE_MAX) {
  std::vector<CsvRow> rows;
  size_t at = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  int line = 1;
  for (int number = 1; at < text.size() && rows.size() < limit; ++number) {
    CsvRow row{number, line, {}};
    const size_t start = at;
    for (;;) {
      row.cells.push_back(ReadCell(text, at, name, number, row.cells.size() + 1));
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      if (at < text.size() && text[at] == '\r') ++at;
      if (at < text.size() && text[at] == '\n') ++at;
      break;
    }
    line += LineEnds(text, start, at);
    const bool blank = row.cells.size() == 1 && row.cells[0].empty();
    if (!blank) rows.push_back(std::move(row));
  }
  return rows;
}

int FieldIndex(const DbKind& kind, const std::string& name) {
  for (size_t i = 0; i < kind.fields.size(); ++i) {
    if (name == kind.fields[i].name) return static_cast<int>(i);
  }
  return -1;
}

std::string FieldNames(const DbKind& kind) {
  std::string names;
  for (const SDbField& field : kind.fields) names += (names.empty() ? "" : ", ") + std::string(field.name);
  return names;
}

// For each column of the header row, the field it holds.
std::vector<const SDbField*> ColumnFields(const DbKind& kind, const CsvRow& header, const std::string& name) {
  std::vector<const SDbField*> columns;
  std::map<int, size_t> columnOfField;
  for (const std::string& cell : header.cells) {
    const size_t column = columns.size() + 1;
    const int index = FieldIndex(kind, cell);
    if (index < 0) {
      throw InputError(name, At(header.number, column) + ": no field \"" + cell + "\" in a record of " +
                                 kind.description + " (its fields: " + FieldNames(kind) + ")");
    }
    if (columnOfField.count(index) != 0) {
      throw InputError(name, At(header.number, column) + ": the field \"" + cell + "\" has column " +
                                 std::to_string(columnOfField[index]) + " already");
    }
    columnOfField[index] = column;
    columns.push_back(&kind.fields[static_cast<size_t>(index)]);
  }
  for (size_t i = 0; i < kind.fields.size(); ++i) {
    if (columnOfField.count(static_cast<int>(i)) == 0) {
      throw InputError(name, "row " + std::to_string(header.number) + ": no column for the field \"" +
                                 kind.fields[i].name + "\" (every field needs one)");
    }
  }
  return columns;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Throws std::invalid_argument, saying what the cell should hold, unless
// `read` took all of `text`.
void RequireWhole(const std::from_chars_result& read, const std::string& text, const std::string& cell,
                  bool wholeNumber) {
  if (read.ec == std::errc::result_out_of_range) {
    throw std::invalid_argument("\"" + cell + "\" is beyond the range of " +
                                (wholeNumber ? "a 64-bit integer" : "a double"));
  }
  if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size()) {
    throw std::invalid_argument("\"" + cell + "\" is not " +
                                (wholeNumber ? "a whole number" : "a number with a point (or nan, inf, -inf)"));
  }
}

// The cell as the value its field takes, of the type the field gives a new
// record: a text, a whole number or a number (the C form: the locale's own
// never counts). std::invalid_argument when it is none.
Json CellValue(const std::string& cell, const Json& typeOf) {
  if (typeOf.is_string()) return cell;
  const std::string text = Trimmed(cell);
  const char* end = text.data() + text.size();
  if (typeOf.is_number_integer()) {
    int64_t whole = 0;
    RequireWhole(std::from_chars(text.data(), end, whole), text, cell, true);
    return whole;
  }
  double number = 0.0;
  RequireWhole(std::from_chars(text.data(), end, number), text, cell, false);
  return number;
}

// The cells of the file's first row; none when it has no row a CSV can have.
// The cells of the first row, from the file's first bytes; none when they hold
// no row.
std::vector<std::string> FirstRowCells(const InputFile& file) {
  const std::string& prefix = file.Prefix();
  const std::string first = prefix.substr(0, prefix.find('\n'));
  try {
    std::vector<CsvRow> rows = SplitRows(first, file.Name(), 1);
    return rows.empty() ? std::vector<std::string>() : std::move(rows[0].cells);
  } catch (const InputError&) {
    return {};
  }
}

bool NamesOnlyFieldsOf(const DbKind& kind, const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) {
    if (FieldIndex(kind, cell) < 0) return false;
  }
  return !cells.empty();
}
}  // namespace

bool IsCsvSource(const DbKind& kind, const InputFile& file) {
  return LowerExtension(file.Name()) == "csv" || NamesOnlyFieldsOf(kind, FirstRowCells(file));
}

const DbKind* KindOfCsvSource(const InputFile& file) {
  const std::vector<std::string> cells = FirstRowCells(file);
  for (const DbKind& kind : GetDbKinds()) {
    if (cells.size() == kind.fields.size() && NamesOnlyFieldsOf(kind, cells)) return &kind;
  }
  return nullptr;
}

void ReadCsvSource(const DbKind& kind, IQorAbstractDB& db, const InputFile& file, const RefusalVisitor& refused,
                   const SourceLineVisitor& made) {
  const std::string& name = file.Name();
  const std::vector<CsvRow> rows = SplitRows(file.Read(), name);
  if (rows.empty()) throw InputError(name, "no header row: not a CSV of " + std::string(kind.description));
  const std::vector<const SDbField*> columns = ColumnFields(kind, rows[0], name);
  const std::unique_ptr<IQorAbstractRecord> blank = kind.newRecord();
  db.Clear();
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    if (row.cells.size() != columns.size()) {
      throw InputError(name, "row " + std::to_string(row.number) + ": " + std::to_string(row.cells.size()) +
                                 " cells, the header row has " + std::to_string(columns.size()));
    }
    std::unique_ptr<IQorAbstractRecord> record = kind.newRecord();
    for (size_t c = 0; c < columns.size(); ++c) {
      const SDbField& field = *columns[c];
      const std::string where = name + ": " + At(row.number, c + 1);
      Json value;
      try {
        value = CellValue(row.cells[c], FieldJson(field, *blank));
      } catch (const std::invalid_argument& e) {
        throw InputError(where, std::string("field \"") + field.name + "\": " + e.what());
      }
      SetField(field, *record, value, where);
    }
    if (made) made(row.line, *record);
    if (!kind.add(db, record)) refused("row " + std::to_string(row.number), *record);
  }
}
