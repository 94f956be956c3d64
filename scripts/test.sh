#!/usr/bin/env bash
# Sets up the machine and compiles the sources once, with clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's instrumentation: that one build runs
# every test once in the C locale and once in a decimal-comma locale (the test
# programs take the locale from the environment, as a host does), and its fuzz
# targets run each briefly. Last the Windows package under Wine (scripts/windows.sh).
set -euo pipefail
source "$(dirname "$0")/leg_times.sh"
source "$(dirname "$0")/test_build.sh"
cd "$(dirname "$0")/.."
bash scripts/setup.sh
end_leg "set-up"
build=${QORDATA_BUILD_DIR:-build/test}
configure_test_build "$build"
cmake --build "$build" -j"$(nproc)"
end_leg "Linux build (sanitizers, tests, fuzz targets)"
for locale in "${test_locales[@]}"; do
  echo "Tests under LC_ALL=$locale"
  (cd "$build" && LC_ALL=$locale ctest --output-on-failure -j"$(nproc)")
  end_leg "Linux tests, LC_ALL=$locale"
done

# Each fuzz target runs over its seed corpus and past findings, then fuzzes briefly.
bash fuzz/smoke.sh "$build/fuzz" 20
end_leg "fuzz runs"

# The Debian packages and the wheel, from a Release build of their own.
bash scripts/package_test.sh
end_leg "Linux packages and wheel (build, install, upgrade, remove)"

# The Windows package, cross-built and tested under Wine; its tool writes the same
# bytes as the Linux tool just built.
QORDATA_LINUX_TOOL=$(realpath "$build/cli/qordata") bash scripts/windows.sh
end_leg "Windows package (build, tests, comparison)"
print_legs
