/*
 * Writes a database in its text form through Write or its binary form through Serialize, and turns
 * a failure into an InputError naming the output, with the database's own error text. The text
 * form is judged by Write's result; the binary form, inside WriteArchiveFile, by the error code
 * left after Serialize.
 */
#include "services/db_write.h"

#include "platform/archive.h"
#include "services/db_kind.h"
#include "services/file_args.h"
#include "services/input_error.h"

void WriteDatabaseText(IQorAbstractDB& db, const std::string& path, const std::string& name) {
  // Cleared first so that the text read after a failure belongs to this write and not to an
  // earlier call.
  db.ClearLastError();
  if (db.Write(path.c_str())) return;
  int code = 0;
  const std::string text = LastErrorText(db, code);
  throw InputError(name, "cannot be written" + (text.empty() ? std::string() : ": " + text));
}

void WriteDatabaseBinary(IQorAbstractDB& db, const std::string& path, const std::string& name) {
  WriteArchiveFile(path, name, [&db, &name](CArchive& ar) {
    db.ClearLastError();
    db.Serialize(ar);
    int code = 0;
    const std::string text = LastErrorText(db, code);
    // Here the code alone decides failure: a nonzero code throws even when the text is empty.
    if (code != 0) throw InputError(name, "cannot be written: " + text);
  });
}
