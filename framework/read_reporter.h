// What a database's read loops drop, told to whoever wants to know. The loops
// keep going past a refused line or record as they always did; a reporter only
// learns, piece by piece, what did not make it into the database and why.
#pragma once

#include <cstdint>

#include "platform/cstring.h"
#include "platform/export.h"

// What became of one line of a text file offered to a database.
enum class ELineVerdict {
  kTaken,       // parsed and added
  kNotARecord,  // the record class does not take the line
  kRefused,     // parsed, but the database refused the record
  kHeld,        // parsed, but the database holds it already (no error is set)
  kNotRead,     // not offered: the load had already ended at an earlier refusal
};

enum class EReadDrop {
  kNotARecord,     // a text line the record class does not take
  kRefusedLine,    // a text line whose record the database refused
  kLineNotRead,    // a text line past the refusal that ended the load
  kLinesNotRead,   // the lines after an empty one, which ends every text read
  kRefusedRecord,  // a record of a binary block the database refused
  kBytesNotRead,   // the rest of a binary block: a damaged or unmarked record
};

struct QORDATA_API SReadDrop {
  EReadDrop what = EReadDrop::kNotARecord;
  // The 1-based line of a text file (the header is line 1; for kLinesNotRead the
  // empty line) or record of a binary block.
  int number = 0;
  // Where the piece starts, counted from the start of the text file or of the
  // deciphered binary block, and how long it is.
  uint64_t offset = 0;
  uint64_t bytes = 0;
  // kLinesNotRead: how many lines were never read.
  int lines = 0;
  // For refusals, the database's error code and text then (0 and empty when it
  // refused without a reason, as for a key it already holds); for kBytesNotRead,
  // what stopped the load.
  int code = 0;
  CString text;
};

class QORDATA_API IQorReadReporter {
 public:
  virtual ~IQorReadReporter();
  virtual void Dropped(const SReadDrop& drop) = 0;
};
