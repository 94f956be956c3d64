# Sourced by scripts/test.sh and scripts/test_folder.sh: the build the test command
# runs and how its tests run.

# The locales every test runs under: the test programs take theirs from the
# environment, as a host does, and one of them writes numbers with a decimal comma.
test_locales=(C de_DE.UTF-8)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# configure_test_build DIR: clang with the sanitizers and libFuzzer's
# instrumentation, so that one compile serves the tests and the fuzz targets;
# the tests and the Python module, warnings as errors, linked by mold.
configure_test_build() {
  local mold=-fuse-ld=mold
  # The Python module is built for Debian's interpreter, which has the packages setup.sh installs.
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_EXE_LINKER_FLAGS=$mold -DCMAKE_SHARED_LINKER_FLAGS=$mold -DCMAKE_MODULE_LINKER_FLAGS=$mold \
    -DQORDATA_FUZZ=ON -DQORDATA_SANITIZE=ON -DQORDATA_BUILD_TESTS=ON -DQORDATA_WERROR=ON \
    -DQORDATA_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
}
