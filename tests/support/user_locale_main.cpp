// The main of every test program. A host runs in its user's locale, so the tests do
// too: the process takes its locale from the environment before any test starts.
// The test command runs the whole suite once under LC_ALL=C and once under a
// decimal-comma locale, and files and stored numbers must come out the same in both.
#include <gtest/gtest.h>

#include "platform/locale.h"

int main(int argc, char** argv) {
  qordata::SetProcessLocale("");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
