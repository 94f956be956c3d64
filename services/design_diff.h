// Designs compared variable by variable, on every field a variable has (the
// value as stored, in US units, with the unit beside it): what `design diff`
// prints, and what `design convert` warns of when the form it writes cannot
// hold a design as it is.
#pragma once

#include <string>
#include <vector>

#include "services/design_file.h"
#include "services/item_diff.h"
#include "services/output.h"

class CUserRecDB;
class InputFile;

// Every variable of the design as a diff item keyed by its ID.
std::vector<DiffItem> DesignItems(const CUserRecDB& design);

// Writes the differences of two design files to standard output in `format`
// (table: the lines of PrintDifferences and a closing line with the counts);
// true when there are none.
bool DiffDesignFiles(const InputFile& file1, const InputFile& file2, OutputFormat format);

// Warns, variable by variable, of what the design whose variables were
// `before` loses when written in `form` and read back, as the target `name`
// will be.
void WarnOfLosses(const std::vector<DiffItem>& before, CUserRecDB& design, DesignForm form, const std::string& name);
