/*
 * Carries out the check's shared plumbing: picking the check's own database by kind name, turning
 * a rule's finding into an SFolderFinding for the reporter, and the text forms findings use.
 * Report stamps each finding with the rule last passed to Begin, so Begin must come first.
 */
#include "module/folder_check_context.h"

#include <cstring>
#include <string>

#include "framework/column_codec.h"
#include "framework/enumeration_names.h"
#include "platform/code_page.h"
#include "platform/string_table.h"

namespace qordata {

IQorAbstractDB& SFolderDatabases::Of(const char* kind) {
  if (std::strcmp(kind, "err") == 0) return messages;
  if (std::strcmp(kind, "cap") == 0) return capacitors;
  if (std::strcmp(kind, "jax") == 0) return devices;
  if (std::strcmp(kind, "elf") == 0) return efficiency;
  if (std::strcmp(kind, "trf") == 0) return cores;
  if (std::strcmp(kind, "opl") == 0) return limits;
  // Any name not matched above, "pil" included, falls through to the interval database.
  return intervals;
}

void CFolderCheck::Report(const char* kind, const std::string& record, const std::string& field,
                          const std::string& found, const std::string& expected) {
  // kind must name a row of the kinds table; the finding's file name is that row's string resource
  // in UTF-8.
  const SDbKind* dbKind = FindDbKind(kind);
  SFolderFinding finding{FileText(ResourceString(dbKind->fileNameString)),
                         dbKind->name,
                         record,
                         field,
                         found,
                         expected,
                         m_rule->name,
                         m_rule->severity};
  // Only errors are counted; warnings reach the reporter but leave Errors() unchanged.
  if (finding.severity == EFindingSeverity::kError) ++m_errors;
  m_reporter.Report(finding);
}

std::string RecordName(const SDbKind& kind, const IQorAbstractRecord& record) {
  std::string name;
  // Only the first keyFields fields form the name, joined by '/': one integer key 101 gives "101",
  // three integer keys 14, 256 and 3 give "14/256/3".
  for (size_t i = 0; i < kind.keyFields; ++i) {
    const SDbValue value = kind.fields[i].get(record);
    if (i > 0) name += '/';
    name += value.type == SDbValue::eInteger  ? std::to_string(value.integer)
            : value.type == SDbValue::eNumber ? NumberText(value.number)
                                              : HostToUtf8(value.text);
  }
  return name;
}

std::string NumberText(double value) { return PrintNumber("%g", value).str(); }

std::string FileText(const CString& text) { return HostToUtf8(text.str()); }

std::string IntervalKeyText(const PilKey& key) {
  return std::to_string(key.m_eFamily) + "/" + std::to_string(key.m_eOptim) + "/" + std::to_string(key.m_nPilID);
}

std::string FamilyAndTypeText(EFamilyType family, EOptimType optim) {
  return "family " + std::to_string(family) + " (" + FileText(GetFamilyString(family)) + "), optimization type " +
         std::to_string(optim) + " (" + FileText(GetOptimString(optim)) + ")";
}

}  // namespace qordata
