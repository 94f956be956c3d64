// The process's standard streams as a command-line program uses them: bytes in
// and out unchanged (no line-end translation on Windows), the reason of a failed
// write kept, the output captured for a while, and the program's arguments.
// Failures give errno values.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qordata {

// Makes the standard streams pass bytes unchanged (Windows translates line ends in
// text mode; Linux never does), so a program's output and messages are the same
// bytes on both.
void SetStandardStreamsBinary();

// Writes the bytes to standard output's descriptor itself, bypassing the C
// library's buffer; false with *error set when a write fails.
bool WriteStandardOutput(const char* data, size_t size, int* error);

// Every byte of standard input; false with *error set when a read fails.
bool ReadStandardInput(std::string* bytes, int* error);

// Whether `path` names the very file standard output writes to.
bool IsStandardOutputFile(const char* path);

// What `run` writes to standard output through the C library, captured in a
// temporary file; false with *error set when it cannot be captured.
bool CaptureStandardOutput(const std::function<void()>& run, std::string* text, int* error);

// The program's arguments in UTF-8: argv as it is on Linux, the command line the
// system keeps in UTF-16 on Windows (argv there is in the ANSI code page).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace qordata
