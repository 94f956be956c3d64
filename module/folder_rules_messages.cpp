// The message database against the diagnostics: the messages the design checks
// raise by name must be there, and every message must have a section the
// diagnostics can show (a message without one makes AddWarning fail).
#include <set>
#include <string>

#include "diagnostics/design_diags.h"
#include "diagnostics/design_messages.h"
#include "module/folder_rules.h"

namespace qordata {

void CheckRaisedMessages(CFolderCheck& check) {
  std::set<std::string> names;
  EachRecord<CErrRecord>(check.Databases().messages, "err",
                         [&](const CErrRecord& message) { names.insert(message.m_strName.str()); });
  for (const char* name : RaisedMessageNames()) {
    if (names.count(name) != 0) continue;
    check.Report("err", "", "Name", std::string("no message ") + name,
                 std::string("a message named ") + name + ", which the design checks raise");
  }
}

void CheckMessageSections(CFolderCheck& check) {
  EachRecord<CErrRecord>(check.Databases().messages, "err", [&](const CErrRecord& message) {
    CString info, warning, failure, fix;
    if (CDesignDiags::ParseWarningText(message.m_strText, info, warning, failure, fix)) return;
    check.Report("err", std::to_string(message.m_nID), "Text", "no section in \"" + FileText(message.m_strText) + "\"",
                 "a text with an Info:, Warn:, Fail: or Fix: section");
  });
}

}  // namespace qordata
