/*
 * Gives the read reporter interface's virtual destructor its one defaulted, out-of-line
 * definition.
 */
#include "framework/read_reporter.h"

IQorReadReporter::~IQorReadReporter() = default;
