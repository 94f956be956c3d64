// Numbers shown to the user follow the locale in force, and the test programs run
// in the user's locale (user_locale_main.cpp): a test states a shown number as the
// C locale prints it and compares with what the user sees of it. Numbers in files
// must not depend on the locale at all: InEachLocale runs a check under both.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tests/support/temp_dir.h"

// `cText` with each point replaced by the decimal separator of the locale in force
// ("2.50" stays "2.50" under C and becomes "2,50" in a decimal-comma locale).
inline std::string Shown(const std::string& cText) {
  const std::string separator = std::localeconv()->decimal_point;
  std::string shown;
  for (char c : cText) shown += c == '.' ? separator : std::string(1, c);
  return shown;
}

// The two locales every locale-free check runs under: the classic one and one with
// a decimal comma (which the set-up script generates).
inline const char* const kTestLocales[] = {"C", "de_DE.UTF-8"};

// Runs `check(name)` with each of kTestLocales in force, and puts the process
// locale back afterwards.
template <class Check>
void InEachLocale(Check check) {
  for (const char* name : kTestLocales) {
    SCOPED_TRACE(testing::Message() << "locale " << name);
    ScopedLocale locale(name);
    ASSERT_TRUE(locale.Ok()) << "the set-up script generates " << name;
    check(name);
  }
}
