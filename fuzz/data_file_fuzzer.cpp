// The text data file every database reads through: lines cut at CR LF, one
// leading and one trailing double quote removed, an empty line ending the file.
#include <string>

#include "framework/data_file.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

QORDATA_FUZZ_TARGET(data_file) {
  const std::string path = WriteFuzzFile("data.txt", data, size);
  CQorDataFile file;
  FuzzCheck(file.SetFileName(path.c_str()) == 1, "the scratch name is refused");
  if (!file.OpenFileRead()) return;
  FuzzCheck(file.GetFileSize() == size, "the size is not the file's");
  size_t lines = 0, bytes = 0;
  CString line;
  while (file.ReadString(line)) {
    FuzzCheck(line.str().find("\r\n") == std::string::npos, "a line holds its line end");
    bytes += static_cast<size_t>(line.GetLength());
    ++lines;
  }
  // Every line but the last ends with its CR LF in the file.
  FuzzCheck(lines == 0 || bytes + 2 * (lines - 1) <= size, "the lines hold more than the file");
  // Reading again from the top gives the same first line.
  CString first, again;
  file.SeekTop();
  file.SaveFilePos();
  file.RestoreFilePos();
  file.CloseFile();
  file.OpenFileRead();
  const int had = file.ReadString(first);
  file.CloseFile();
  file.OpenFileRead();
  FuzzCheck(file.ReadString(again) == had && first == again, "reading twice differs");
  file.CloseFile();
}
