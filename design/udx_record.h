// A "Record" element of the XML design file as its child elements' texts, and how a
// design variable is loaded from them. Both readers of the XML form (the element
// archive and the reader of parser events) load through this one function, so a
// variable reads the same either way.
#pragma once

#include "platform/cstring.h"

class CUDFRecord;

struct UdxRecordTexts {
  // The children in the order they are looked for: the first one missing is the one
  // a failed read names.
  static constexpr const char* kNames[] = {"ID", "Name", "Type", "Value", "Frozen"};
  static constexpr int kCount = 5;
  CString text[kCount];
};

// ID, name, type (an empty text counts as floating), value and frozen flag from the
// texts; a number's text becomes its ValueText as well, blanks trimmed, and a text
// variable's text its value. Then the unit conversion for the ID. Every other field
// of `record` stays as it was.
void LoadUdxRecord(CUDFRecord& record, const UdxRecordTexts& texts);
