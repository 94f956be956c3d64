/*
 * Reads a JSON list of accepted findings and marks the matching findings of a folder check as
 * allowed. ReadAllowances validates each entry through Member and numbers the entries from 1.
 * ApplyAllowances compares every allowance with every finding and returns the allowances that
 * matched none. StaleText turns each of those into a one-line message.
 */
#include "services/check_allowances.h"

#include "services/db_json.h"
#include "services/input_error.h"
#include "services/input_file.h"

namespace {
// What an entry must say of a member: a text, a text or null (a record is
// null for a whole file), or nothing at all.
enum class Presence { kText, kTextOrNull, kOptional };

// The member as a text, empty for null or a missing optional one.
std::string Member(const Json& entry, const char* name, Presence presence, const std::string& where) {
  const auto value = entry.find(name);
  // A missing member fails unless it is optional. A null becomes empty only for kTextOrNull and
  // kOptional; a null "rule" falls through to the string test and is reported as not a string.
  if (value == entry.end() && presence != Presence::kOptional) {
    throw InputError(where, std::string("lacks \"") + name + "\": an allowance names the rule and the record");
  }
  if (value == entry.end() || (value->is_null() && presence != Presence::kText)) return std::string();
  if (!value->is_string()) throw InputError(where, std::string("\"") + name + "\" is not a string");
  return value->get<std::string>();
}

bool Matches(const Allowance& allowance, const qordata::SFolderFinding& finding) {
  // Rule and record compare exactly, so an empty record from a null matches only findings about a
  // whole file. An empty file or kind matches any.
  return allowance.rule == finding.rule && allowance.record == finding.record &&
         (allowance.file.empty() || allowance.file == finding.file) &&
         (allowance.kind.empty() || allowance.kind == finding.kind);
}
}  // namespace

std::vector<Allowance> ReadAllowances(const InputFile& file) {
  const Json document = ReadJsonDocument(file);
  if (!document.is_array()) {
    throw InputError(file.Name(), "not a list of findings as 'qordata db check FOLDER --format json' writes it");
  }
  std::vector<Allowance> allowances;
  for (const Json& entry : document) {
    // Every pass either appends one entry or throws, so size() + 1 is this entry's place in the
    // list, as in "allow.json: entry 3".
    const int number = static_cast<int>(allowances.size()) + 1;
    const std::string where = file.Name() + ": entry " + std::to_string(number);
    if (!entry.is_object()) throw InputError(where, "not an object with a rule and a record");
    // A braced list is evaluated left to right, so when several members are at fault, the rule's
    // error is the one reported.
    allowances.push_back({number, Member(entry, "rule", Presence::kText, where),
                          Member(entry, "record", Presence::kTextOrNull, where),
                          Member(entry, "file", Presence::kOptional, where),
                          Member(entry, "kind", Presence::kOptional, where)});
  }
  return allowances;
}

std::vector<Allowance> ApplyAllowances(const std::vector<Allowance>& allowances, FolderCheck& check) {
  std::vector<Allowance> stale;
  for (const Allowance& allowance : allowances) {
    bool used = false;
    // The loop does not stop at the first match. One allowance can allow many findings, and a
    // finding several allowances match makes each of them used.
    for (CheckedFinding& checked : check.findings) {
      if (!Matches(allowance, checked.finding)) continue;
      checked.allowed = true;
      used = true;
    }
    if (!used) stale.push_back(allowance);
  }
  return stale;
}

std::string StaleText(const Allowance& allowance) {
  std::string text = "allowance " + std::to_string(allowance.entry) + " (rule " + allowance.rule;
  // The kind is left out of the text. An allowance with an empty record reads as ", a whole file".
  text += allowance.record.empty() ? ", a whole file" : ", record " + allowance.record;
  if (!allowance.file.empty()) text += ", file " + allowance.file;
  return text + ") matches no finding";
}
