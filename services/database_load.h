// The database folder loaded as the application loads it, with the message boxes
// the module shows on the way kept for the tool to report in its own words.
#pragma once

#include <string>
#include <vector>

#include "framework/tool_texts.h"
#include "platform/cstring.h"
#include "platform/message_box.h"

// The folder the start-up load reads: `given`, or the application's database
// folder when it is empty (when that is missing, the sample folder installed with
// the program), ending in '/'. InputError unless it is a folder.
CString DatabaseFolder(const std::string& given);

struct ShownMessage {
  unsigned type;  // MB_ flags
  std::string text;
};

// "stop", "question", "warning", "information" or "message", by the icon of `type`.
const char* IconName(unsigned type);

// While it lives, every message box the module shows is kept here instead of
// reaching the default handler; the previous handler comes back at the end.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<ShownMessage>& Messages() const { return m_shown; }

 private:
  MessageBoxHandler m_previous;
  std::vector<ShownMessage> m_shown;
};

// What the start-up load of a database folder did: whether it loaded every
// database the application needs, and each message box it showed on the way.
struct CapturedLoad {
  bool loaded = false;
  std::vector<ShownMessage> messages;
};
// Loads `folder` (as DatabaseFolder gives it) as the application does at start-up.
CapturedLoad LoadFolderCapturing(const CString& folder);
