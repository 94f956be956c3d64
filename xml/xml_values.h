// The numbers and flags of XML element text, read and printed as in the C locale (a
// point as decimal separator) without switching the process locale, so the caller's
// locale neither leaks in nor gets changed. Every reader of XML values converts with
// these, so a value means the same whichever way its document is read.
#pragma once

#include <string>

#include "platform/cstring.h"

// printf of one double as the C locale prints it. A format that cannot print exactly
// one double (any other conversion, '*', a length other than 'l', more than three
// digits of width or precision, the grouping flag) is not used: the value is then
// printed in its shortest form that reads back exactly.
std::string PrintXmlDouble(const std::string& format, double value);

// strtod as in the C locale: 0 for a non-number, +-HUGE_VAL beyond the range.
double XmlTextToDouble(const std::string& text);

// atoi, but a number beyond int saturates at INT_MIN / INT_MAX.
int XmlTextToInt(const std::string& text);

// True when the text equals "TRUE" ignoring case (no blanks allowed around it).
bool XmlTextIsTrue(const CString& text);
