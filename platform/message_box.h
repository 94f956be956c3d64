// Message boxes. The module shows a handful of them (load failures, missing
// resources); they go to a handler that the host installs. The default handler
// writes the caption and text to standard error and answers IDOK; on Windows it
// shows the system's message box.
#pragma once

#include <functional>

#include "platform/export.h"

// The system's headers, when a Windows host includes them first, give the same
// values under the same names.
#ifndef MB_OK
enum : unsigned {
  MB_OK = 0x00,
  MB_ICONSTOP = 0x10,
  MB_ICONERROR = MB_ICONSTOP,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = MB_ICONEXCLAMATION,
  MB_ICONINFORMATION = 0x40,
};
#endif
#ifndef IDOK
enum : int { IDOK = 1 };
#endif

// Receives the caption, the text and the kind (MB_ flags); returns the button pressed.
using MessageBoxHandler = std::function<int(const char* caption, const char* text, unsigned type)>;

// Installs `handler` (an empty one restores the default); returns the previous one.
QORDATA_API MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The caption used by AfxMessageBox; the host may change it.
QORDATA_API void SetApplicationTitle(const char* title);
QORDATA_API const char* GetApplicationTitle();
