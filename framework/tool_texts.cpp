/*
 * Turns texts from the database libraries and the read-drop reports of a load into single-line
 * UTF-8 messages. DropText picks the wording by the kind of drop, DropPlace says where it
 * happened, and IsLineDrop tells the kinds counted by line apart from those counted by record or
 * byte.
 */
#include "framework/tool_texts.h"

#include <sstream>

#include "platform/code_page.h"

// Trims spaces, tabs and carriage returns at both ends of each line, skips blank lines and joins
// the rest with one space, so "  a \r\n\n b" becomes "a b".
std::string OneLine(const std::string& text) {
  std::istringstream lines(text);
  std::string joined;
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) continue;
    const size_t end = line.find_last_not_of(" \t\r");
    if (!joined.empty()) joined += ' ';
    joined += line.substr(start, end - start + 1);
  }
  return joined;
}

// Joined into one line first, then converted from the host code page to UTF-8.
std::string LibraryText(const CString& text) { return qordata::HostToUtf8(OneLine(text.str())); }

std::string RefusalText(int code, const std::string& text) {
  // A database that refuses without a reason does so for a value or key it holds.
  if (code == 0 && text.empty()) return "refused: already held";
  return "refused, code " + std::to_string(code) + ": " + (text.empty() ? "(no text)" : text);
}

bool IsLineDrop(const SReadDrop& drop) {
  // Refused records and unread bytes are placed by byte offsets; the other kinds by line number.
  return drop.what != EReadDrop::kRefusedRecord && drop.what != EReadDrop::kBytesNotRead;
}

std::string DropPlace(const SReadDrop& drop) {
  if (drop.what == EReadDrop::kRefusedRecord) {
    // The end of the range is offset + bytes, so 10 bytes at offset 20 read "bytes 20 to 30".
    return "record " + std::to_string(drop.number) + " of the block (bytes " + std::to_string(drop.offset) + " to " +
           std::to_string(drop.offset + drop.bytes) + ")";
  }
  if (drop.what == EReadDrop::kBytesNotRead) return "binary block";
  return "line " + std::to_string(drop.number);
}

std::string DropText(const SReadDrop& drop) {
  const std::string text = LibraryText(drop.text);
  switch (drop.what) {
    case EReadDrop::kNotARecord:
      return "not a record: the database's reader does not take this line (" + std::to_string(drop.bytes) + " bytes)";
    case EReadDrop::kRefusedLine:
    case EReadDrop::kRefusedRecord:
      return RefusalText(drop.code, text);
    case EReadDrop::kLineNotRead:
      return "not read: the database's reader ended its load at an earlier refusal";
    case EReadDrop::kLinesNotRead:
      return "empty line: the database's reader stops here, the " + std::to_string(drop.lines) +
             " lines after it are never read";
    case EReadDrop::kBytesNotRead:
      return "bytes " + std::to_string(drop.offset) + " to " + std::to_string(drop.offset + drop.bytes) +
             " never read (" + text + ")";
  }
  // Reached only for a kind not handled above; the converted library text is returned as it is.
  return text;
}
