/*
 * Compares two database files of one kind by writing each in a text form on disk and running
 * CompareDatabases over the two paths. TextFormOf loads each file and returns its own path when it
 * is already native text; otherwise it writes a copy into a TempFolder that lives for the whole
 * comparison. CompareDatabases prints through the C library's standard output, so CaptureStdout
 * collects that text, and ReplaceAll swaps the temporary paths in it for the names the user gave.
 * RecordLines then counts each side, so that files of different lengths are not reported equal.
 */
#include "services/db_compare.h"

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>

#include "framework/data_file.h"
#include "module/startup_load.h"
#include "platform/filesystem.h"
#include "platform/standard_streams.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/temp_folder.h"

namespace {
// The text form of a database file: the file itself, or a temporary text file
// (see db_compare.h).
void WriteTextForm(IQorAbstractDB& db, const std::string& path, const std::string& copy) {
  if (db.Write(copy.c_str())) return;
  int code = 0;
  throw InputError(path, "cannot be unpacked for comparing: " + LastErrorText(db, code));
}

std::string TextFormOf(const DbKind& kind, const InputFile& file, TempFolder& temp, int number) {
  const std::string& path = file.Name();
  LoadOutcome outcome;
  std::unique_ptr<IQorAbstractDB> db = LoadDatabase(kind, file, outcome);
  const std::string copy = temp.NewFile(std::to_string(number) + "-" + BaseName(file.Path()));
  // A kind without a binary form has no header line. Its values (the file itself, or a text
  // written from a non-text load) are copied after a placeholder "(list of …)" header, so the
  // first value line is compared too.
  if (!kind.hasBinary) {
    std::string values = file.Path();
    if (outcome.file.form != DbForm::kText) {
      values = temp.NewFile(std::to_string(number) + "-values-" + BaseName(file.Path()));
      WriteTextForm(*db, path, values);
    }
    std::ifstream in(qordata::NativePath(values), std::ios::binary);
    std::ofstream out(qordata::NativePath(copy), std::ios::binary);
    out << "(list of " << kind.description << ")\r\n" << in.rdbuf();
    if (!out) throw InputError(copy, "cannot be written");
    return copy;
  }
  // A text file compares as it is when its lines are scrambled as the kind
  // writes them; a binary file, a JSON source, or text in the other form, is
  // written anew.
  const bool native = outcome.file.form == DbForm::kText && outcome.file.scrambled == (db->IsEncrypted() != 0);
  if (native) return file.Path();
  WriteTextForm(*db, path, copy);
  return copy;
}

// What `run` writes to the process's standard output through the C library.
std::string CaptureStdout(const std::function<void()>& run) {
  // Flushing cout first keeps earlier C++ output out of the captured text.
  std::cout.flush();
  std::string text;
  int error = 0;
  if (!qordata::CaptureStandardOutput(run, &text, &error)) {
    throw InputError("(standard output)", "cannot be captured: " + std::string(std::strerror(error)));
  }
  return text;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty() || from == to) return;
  // Each search restarts past the inserted text, so a `to` that contains `from` is not replaced
  // again. The early return keeps an empty `from` from looping forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Record lines as the data file hands them out, the header not counted.
int RecordLines(const std::string& path) {
  CQorDataFile file;
  if (!file.SetFileName(path.c_str()) || !file.OpenFileRead()) return 0;
  CString line;
  // Starting at -1 leaves the header line, the first one read, uncounted. A file that cannot be
  // opened, or an empty one, gives 0.
  int count = -1;
  while (file.ReadString(line)) ++count;
  file.CloseFile();
  return count < 0 ? 0 : count;
}
}  // namespace

bool CompareDatabaseFiles(const DbKind& kind, const InputFile& input1, const InputFile& input2, bool deciphered) {
  TempFolder temp;
  const std::string text1 = TextFormOf(kind, input1, temp, 1);
  const std::string text2 = TextFormOf(kind, input2, temp, 2);
  const std::string& file1 = input1.Name();
  const std::string& file2 = input2.Name();
  int equal = 0;
  std::string output = CaptureStdout([&] { equal = CompareDatabases(text1.c_str(), text2.c_str(), deciphered); });
  // The padding differs on purpose: three spaces follow the first file's name and two the
  // second's, as in CompareDatabases' header lines.
  ReplaceAll(output, "****\t" + text1 + "   ****", "****\t" + file1 + "   ****");
  ReplaceAll(output, "****\t" + text2 + "  ****", "****\t" + file2 + "  ****");
  ReplaceAll(output, "could not read file: " + text2, "could not read file: " + file2);
  const int lines1 = RecordLines(text1), lines2 = RecordLines(text2);
  // A length mismatch overrides what CompareDatabases said, because it stops at the end of the
  // first file.
  if (lines1 != lines2) {
    equal = 0;
    output += "\nrecord lines: " + file1 + " has " + std::to_string(lines1) + ", " + file2 + " has " +
              std::to_string(lines2);
  }
  if (!output.empty() && output.back() != '\n') output += '\n';
  std::cout << output << file1 << " and " << file2 << ": their text lines "
            << (equal ? "are equal (fields the text form does not hold are not compared; 'qordata db diff' compares "
                        "every field)"
                      : "differ")
            << '\n';
  return equal != 0;
}
