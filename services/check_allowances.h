// The findings a maintainer accepts, kept in the very JSON `db check FOLDER
// --format json` writes: a known exception then stops failing the check while
// its rule goes on checking every other record. An allowance matches a finding
// by rule and record, and by file and kind when it names them; the other
// members of a finding (found, expected, ...) are read past, so a listing can
// be cut down to the accepted findings and handed back as it is.
#pragma once

#include <string>
#include <vector>

#include "services/folder_check.h"

class InputFile;

struct Allowance {
  int entry = 0;  // its place in the list, from 1
  std::string rule;
  std::string record;  // empty: a finding about a whole file
  std::string file;    // empty: any file
  std::string kind;    // empty: any kind
};

// The allowances of the file: a JSON list of objects, each with a "rule"
// string and a "record" string (or null), and "file" and "kind" strings where
// it narrows them. InputError naming the file and the entry at fault.
std::vector<Allowance> ReadAllowances(const InputFile& file);

// Marks each finding an allowance matches as allowed; gives back the
// allowances that matched none, which are stale: what they allowed is gone.
std::vector<Allowance> ApplyAllowances(const std::vector<Allowance>& allowances, FolderCheck& check);

// "allowance 3 (rule R, record X) matches no finding", for a stale one.
std::string StaleText(const Allowance& allowance);
