// The preference groups' access to the host's application profile (win_app.h).
// A null application object reads as an empty profile and ignores writes, so no
// preference operation depends on the host having one.
#pragma once

#include "platform/cstring.h"

class CWinApp;

// The number stored as `entry`, as a signed 32-bit number (a stored 0xFFFFFFFF is
// -1); `def` when it is missing or not a number.
int ReadProfileNumber(const CWinApp* app, const char* section, const char* entry, int def);
// The text stored as `entry`; `def` (null: empty) when it is missing.
CString ReadProfileText(const CWinApp* app, const char* section, const char* entry, const char* def);
void WriteProfileNumber(CWinApp* app, const char* section, const char* entry, int value);
void WriteProfileText(CWinApp* app, const char* section, const char* entry, const char* text);

// The decimal number that `text` begins with (blanks before it skipped), read the
// same in every locale; 0 when it begins with none, or with one that is not
// finite or out of the range of a double.
double LeadingNumber(const char* text);
