// Outputs as named on the command line: a file, anything else the system can
// write (a pipe, a device, or a link to one, written in place by the library),
// or "-" for standard output.
#pragma once

#include <functional>
#include <string>

// True for "-" and for a name of the file standard output goes to
// ("/dev/stdout"): such output is written to standard output as it is.
bool IsStandardOutput(const std::string& target);

// The output as messages name it: the target, "(standard output)" for "-".
std::string OutputName(const std::string& target);

// Writes the file at the library path it is given, all or nothing; failures
// name the output by the name it is given.
using OutputWriter = std::function<void(const std::string& path, const std::string& name)>;

// Writes `target` through `write`. For standard output, and for any target when `viaCopy`
// (the library would choose the form by a name the target lacks), `write`
// writes a file named `copyName` in a private temporary folder, which is then
// copied to standard output or, all or nothing, to the target.
void WriteOutput(const std::string& target, const std::string& copyName, const OutputWriter& write,
                 bool viaCopy = false);

// Writes `bytes` to `target` as WriteOutput writes a file named `copyName`.
void WriteBytesOutput(const std::string& target, const std::string& copyName, const std::string& bytes);

// Makes std::cout write straight to standard output's file descriptor and keep
// the reason of the first write that fails: the first step of every run.
void CheckStandardOutput();

// InputError naming standard output, with the reason, when anything written to
// it was lost (a full disk, a closed pipe): the last step of every command.
void FinishStandardOutput();
