#!/usr/bin/env bash
# The inner loop: builds, in the test command's build (build/test; configured here
# when missing), only what the tests of one source folder need, and runs those
# tests in every locale the test command runs them in.
#
#   bash scripts/test_folder.sh FOLDER      e.g. components, design, services, cli, fuzz, python
set -euo pipefail
source "$(dirname "$0")/test_build.sh"
cd "$(dirname "$0")/.."
folder=${1:?usage: scripts/test_folder.sh FOLDER}
folder=${folder%/}
build=${QORDATA_BUILD_DIR:-build/test}
[ -f "$build/CMakeCache.txt" ] || configure_test_build "$build"

# The CTest names of the GoogleTest suites in FILES (a pattern that matched no file
# is passed over): a parameterized suite's carry a prefix, a typed suite's a type
# number, a piece of a large suite its number after "#" (cmake/TestPrograms.cmake).
suite_tests() {
  local files=() file suites
  for file in "$@"; do [ -f "$file" ] && files+=("$file"); done
  suites=$(grep -ohE '^(TYPED_)?TEST(_F|_P)?\( *[A-Za-z0-9_]+' "${files[@]}" | sed 's/.*( *//' | sort -u | paste -sd'|')
  echo "^([A-Za-z0-9_]+/)?($suites)(/[0-9]+)?(#[0-9]+)?$"
}
# Tests of every folder read the sample database folder and designs the tool makes.
samples=(sample_data sample_designs)
case $folder in
  cli)
    targets=(qordata_cli_tests "${samples[@]}")
    pattern=$(suite_tests cli/*_test.cpp cli/report/*_test.cpp) ;;
  services)
    # The report pages in the browser are the tool's pages of the sample files.
    targets=(qordata_services_tests qordata "${samples[@]}")
    pattern="$(suite_tests services/*_test.cpp services/report/*_test.cpp)|^report_pages_in_browser$" ;;
  fuzz)
    targets=(qordata_fuzz_regressions)
    pattern=$(suite_tests fuzz/*_test.cpp) ;;
  python)
    targets=(qordata_python "${samples[@]}")
    pattern='^python_module$' ;;
  *)
    compgen -G "$folder/*_test.cpp" >/dev/null || { echo "no tests in $folder/" >&2; exit 2; }
    targets=(qordata_tests "${samples[@]}")
    pattern=$(suite_tests "$folder"/*_test.cpp) ;;
esac
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)"
for locale in "${test_locales[@]}"; do
  echo "Tests of $folder/ under LC_ALL=$locale"
  (cd "$build" && LC_ALL=$locale ctest --output-on-failure -j"$(nproc)" -R "$pattern")
done
