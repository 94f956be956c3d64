/*
 * Turns each variable of a design into a DiffItem keyed by its ID, with every field as a JSON
 * value and the unit beside the numeric ones, and compares two such lists with CompareItems.
 * DiffDesignFiles loads two files and writes the differences as one JSON document or as
 * PrintDifferences' lines and a closing count. WarnOfLosses writes a design in the target form to
 * a temporary file, reads it back through the same loader, and warns field by field of what
 * changed. Both sides always come from DesignItems, so their fields match name for name.
 */
#include "services/design_diff.h"

#include <iostream>

#include "design/user_rec_db.h"
#include "platform/code_page.h"
#include "services/input_file.h"
#include "services/messages.h"
#include "services/temp_folder.h"
#include "services/variable_units.h"

namespace {
// A number, or the text of a text variable, which is its value.
Json NumberOrText(const CUDFRecord& record, double number, const CString& text) {
  // For a text variable the text is the value and the number passed in is ignored; the text is
  // converted from the host code page to UTF-8.
  if (record.m_eType == UDF_TEXT) return qordata::HostToUtf8(text.str());
  return number;
}

DiffItem VariableItem(const CUDFRecord& record) {
  DiffItem item;
  // Only the ID keys the item, so a variable whose name changed is a change of its Name field, not
  // one variable removed and another added.
  item.key = {{"ID", record.m_nID}};
  item.label = std::to_string(record.m_nID) + " " + qordata::HostToUtf8(record.m_strName.str());
  item.fields = {{"Name", qordata::HostToUtf8(record.m_strName.str())},
                 {"Description", qordata::HostToUtf8(record.m_strDescription.str())},
                 {"Type", std::string(1, record.GetCharVType())},
                 {"Format", qordata::HostToUtf8(record.m_strFormatUS.str())},
                 {"Value", NumberOrText(record, record.m_dValue, record.m_strValueText)},
                 {"Min", record.m_dMin},
                 {"Max", record.m_dMax},
                 {"Default", NumberOrText(record, record.m_dDefault, record.m_strDefaultText)},
                 {"Output", record.m_bIsOutput != 0},
                 {"Aux", record.m_bAuxFlag != 0},
                 {"Frozen", record.m_bUserSet != 0}};
  const std::string unit = VariableUnit(record, false);
  // Units go only on the four numeric fields, and never on a text variable's fields, whose Value
  // and Default are text.
  if (!unit.empty() && record.m_eType != UDF_TEXT) {
    for (const char* field : {"Value", "Min", "Max", "Default"}) item.units[field] = unit;
  }
  return item;
}

// What the form keeps of a design, for the line that closes the warnings.
const char* WhatTheFormKeeps(DesignForm form) {
  // There is no default case: kBinary breaks out to the return after the switch, which also
  // answers for any value outside the three.
  switch (form) {
    case DesignForm::kXml:
      return "an XML design file keeps each value as its display format prints it and takes everything else "
             "from the default template";
    case DesignForm::kBinary:
      break;
    case DesignForm::kUserData:
      return "a user data file keeps variables 1 to 180 with values to four decimals and takes everything else "
             "from the default template";
  }
  return "a binary design archive keeps every field";
}
}  // namespace

std::vector<DiffItem> DesignItems(const CUserRecDB& design) {
  std::vector<DiffItem> items;
  CUserRecDB::RecordIterator it;
  // GetNextRecord returns null after the last record; an empty design gives an empty list.
  for (const CUDFRecord* record = design.GetFirstRecord(it); record != nullptr; record = design.GetNextRecord(it)) {
    items.push_back(VariableItem(*record));
  }
  return items;
}

bool DiffDesignFiles(const InputFile& file1, const InputFile& file2, OutputFormat format) {
  CUserRecDB design1, design2;
  LoadDesign(design1, file1);
  LoadDesign(design2, file2);
  const std::vector<DiffItem> before = DesignItems(design1), after = DesignItems(design2);
  const Differences differences = CompareItems(before, after);
  // update merges the members DifferencesJson returns into the document after "old", "new" and
  // "equal"; a member of the same name would replace them.
  if (format == OutputFormat::kJson) {
    Json document = {{"old", file1.Name()}, {"new", file2.Name()}, {"equal", differences.Empty()}};
    document.update(DifferencesJson(differences));
    WriteJson(std::cout, document);
    // True only when the two lists compare equal, the same answer in both formats.
    return differences.Empty();
  }
  PrintDifferences(std::cout, differences);
  // With no differences this reads, for example, "a.UDF and b.UDF: the same 180 variables", the
  // count being the first file's.
  std::cout << file1.Name() << " and " << file2.Name() << ": "
            << (differences.Empty() ? "the same " + std::to_string(before.size()) + " variables"
                                    : DifferenceCounts(differences) + " variables")
            << '\n';
  return differences.Empty();
}

void WarnOfLosses(const std::vector<DiffItem>& before, CUserRecDB& design, DesignForm form, const std::string& name) {
  TempFolder folder;
  // Read back as the written file will be: the copy has the form's own name.
  const std::string copy = folder.NewFile(std::string("check.") + DesignExtension(form));
  // The copy's name carries the form's extension, so the extension WriteDesign goes by agrees with
  // `form`.
  WriteDesign(design, form, copy);
  CUserRecDB back;
  // The copy is read through LoadDesign, so a text or XML copy is read on top of the default
  // template, which is how a variable the design lacked can come back as added.
  LoadDesign(back, InputFile(copy));
  const std::vector<DiffItem> after = DesignItems(back);
  const Differences differences = CompareItems(before, after);
  // Removed items are those of `before` that the read-back lacks.
  for (const DiffItem* item : differences.removed) Warn(name + ": variable " + item->label + " is not kept");
  for (const DiffItem* item : differences.added) {
    Warn(name + ": variable " + item->label + " comes back from the default template");
  }
  for (const ItemChange& change : differences.changed) {
    for (const FieldChange& field : change.fields) {
      Warn(name + ": variable " + change.before->label + ": " + field.field + " " + ExactText(field.before) +
           " reads back as " + ExactText(field.after) + (field.unit.empty() ? "" : " " + field.unit));
    }
  }
  // A write that keeps everything warns of nothing, not even the closing line.
  if (differences.Empty()) return;
  // Each variable counts once however many of its fields changed: 2 removed, 0 added and 3 changed
  // gives "5 variables are not kept as they are".
  Warn(name + ": " + std::to_string(differences.removed.size() + differences.added.size() + differences.changed.size()) +
       " variables are not kept as they are: " + WhatTheFormKeeps(form));
}
