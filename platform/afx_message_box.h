// The message boxes the module shows, through the handler of platform/message_box.h.
#pragma once

#include "platform/message_box.h"

namespace qordata {
// The framework's message box, captioned with the application's title.
int AfxMessageBox(const char* text, unsigned type = MB_OK);
// The operating system's message box with an explicit caption.
int MessageBox(const char* text, const char* caption, unsigned type = MB_OK);
}  // namespace qordata
