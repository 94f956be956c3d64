#!/usr/bin/env bash
# Sets up the machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test once in the C locale and once in a decimal-comma locale (the test
# programs take the locale from the environment, as a host does), then builds the
# fuzz targets and runs each briefly, and last the Windows package under Wine
# (scripts/windows.sh).
set -euo pipefail
source "$(dirname "$0")/leg_times.sh"
cd "$(dirname "$0")/.."
bash scripts/setup.sh
end_leg "set-up"
build=${QORDATA_BUILD_DIR:-build/test}
# The Python module is built for Debian's interpreter, which has the packages setup.sh installs.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQORDATA_SANITIZE=ON -DQORDATA_BUILD_TESTS=ON -DQORDATA_WERROR=ON \
  -DQORDATA_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$build" -j"$(nproc)"
end_leg "Linux build (sanitizers)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for locale in C de_DE.UTF-8; do
  echo "Tests under LC_ALL=$locale"
  (cd "$build" && LC_ALL=$locale ctest --output-on-failure -j"$(nproc)")
  end_leg "Linux tests, LC_ALL=$locale"
done

# The fuzz targets, built with clang and libFuzzer in a build of their own: each
# runs over its seed corpus and past findings, then fuzzes briefly.
fuzz_build=${QORDATA_FUZZ_BUILD_DIR:-build/fuzz}
cmake -S . -B "$fuzz_build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQORDATA_FUZZ=ON -DQORDATA_WERROR=ON >/dev/null
cmake --build "$fuzz_build" --target qordata_fuzz_targets -j"$(nproc)"
bash fuzz/smoke.sh "$fuzz_build/fuzz" 20
end_leg "fuzz build and runs"

# The Windows package, cross-built and tested under Wine; its tool writes the same
# bytes as the Linux tool just built.
QORDATA_LINUX_TOOL=$(realpath "$build/cli/qordata") bash scripts/windows.sh
end_leg "Windows package (build, tests, comparison)"
print_legs
