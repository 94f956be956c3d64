#!/usr/bin/env bash
# The Windows package, cross-built on Debian: installs the cross compiler and Wine,
# builds expat and GoogleTest from Debian's sources, builds the library, the tool
# and the tests, runs every test under Wine, and installs the package into PREFIX
# (default build-windows/prefix).
#
#   bash scripts/windows.sh [PREFIX]
#
# QORDATA_LINUX_TOOL names a Linux qordata: the sample folder and designs it
# writes are then compared byte for byte with what the Windows tool writes.
set -euo pipefail
source "$(dirname "$0")/install_packages.sh"
source "$(dirname "$0")/leg_times.sh"
cd "$(dirname "$0")/.."
root=$PWD
out=${QORDATA_WINDOWS_BUILD_DIR:-$root/build-windows}
prefix=$(realpath -m "${1:-$out/prefix}")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${QORDATA_JOBS:-2}

packages=(g++-mingw-w64-x86-64-posix wine wine64 cmake dpkg-dev googletest libcli11-dev nlohmann-json3-dev
          python3 python3-clang-14)
install_packages "${packages[@]}"
end_leg "Windows: packages"

# expat is built from Debian's source package of the version Debian ships; apt
# fetches it from the archive the machine's binary packages come from.
deps=$out/deps
if [ ! -f "$deps/.expat-built" ]; then
  src_list=/etc/apt/sources.list.d/qordata-deb-src.sources
  if ! apt-get source --print-uris -qq expat >/dev/null 2>&1; then
    echo "Adding the source entries of the machine's Debian archive ($src_list)"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$src_list"
    apt-get update -qq
  fi
  rm -rf "$out/expat-src" && mkdir -p "$out/expat-src"
  # The newest source version first; one the archive's mirror lacks gives way to the next.
  fetched=
  for version in $(apt-cache showsrc expat | sed -n 's/^Version: //p' | sort -rV); do
    if (cd "$out/expat-src" && apt-get source -qq "expat=$version" >/dev/null 2>&1); then fetched=$version; break; fi
  done
  [ -n "$fetched" ] || { echo "Debian's expat sources cannot be fetched" >&2; exit 1; }
  echo "expat $fetched from Debian's sources"
  expat_dir=$(find "$out/expat-src" -mindepth 3 -maxdepth 3 -path '*/expat/CMakeLists.txt' -printf '%h\n' | head -1)
  cmake -S "$expat_dir" -B "$out/expat-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
  # Debian's security patches test "XML_DTD == 1", as its configure script defines
  # it; the CMake build defines it empty.
  sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$out/expat-build/expat_config.h"
  cmake --build "$out/expat-build" -j"$jobs" >/dev/null
  cmake --install "$out/expat-build" >/dev/null
  touch "$deps/.expat-built"
fi
# CLI11 and nlohmann-json are header-only: Debian's headers and package files,
# copied into the Windows prefix so the cross build never sees the machine's
# own include folder.
if [ ! -f "$deps/.headers-copied" ]; then
  mkdir -p "$deps/include" "$deps/share/cmake"
  cp -r /usr/include/CLI /usr/include/nlohmann "$deps/include/"
  cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
  touch "$deps/.headers-copied"
fi
# GoogleTest from the sources Debian's googletest package installs.
if [ ! -f "$deps/.gtest-built" ]; then
  cmake -S /usr/src/googletest -B "$out/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$out/gtest-build" -j"$jobs" >/dev/null
  cmake --install "$out/gtest-build" >/dev/null
  touch "$deps/.gtest-built"
fi
end_leg "Windows: expat and GoogleTest"

# The library, the tool and the tests, cross-built; a lean build (no sanitizers
# exist for this target), warnings as errors as in the Linux test build.
build=$out/build
# Debian's Python, which has the headers' parser the link probe reads them with.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$deps" \
  -DQORDATA_BUILD_TESTS=ON -DQORDATA_WERROR=ON -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$build" -j"$jobs"
end_leg "Windows: build"

# Every test under Wine, in a Wine prefix of its own that goes away at the end.
# The programs carry their runtime: nothing of the cross compiler is on Wine's path.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/qordata-wine-XXXXXX")
export WINEPREFIX WINEDEBUG=-all
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# One server for every test program, so each start does not pay for a new one.
wineserver -p
wineboot --init >/dev/null 2>&1 || true
# The tests that failed without writing a single line: Wine did not start the
# program at all (seen now and then on a loaded machine), so the test never ran.
tests_that_never_started() {
  awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3; silent = 0 }
       /^Output:$/ { getline; getline; silent = ($0 == "<end of output>") }
       /^Test Failed\.$/ && silent { print name }' "$build/Testing/Temporary/LastTest.log"
}
if ! (cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 300); then
  # Those are run once more; a test that ran and failed fails the leg as it is.
  failed=$(cut -d: -f2- "$build/Testing/Temporary/LastTestsFailed.log" | sort)
  never_started=$(tests_that_never_started | sort)
  if [ -z "$never_started" ] || [ "$failed" != "$never_started" ]; then
    exit 1
  fi
  echo "Windows: Wine did not start these tests; running them once more:" $never_started >&2
  (cd "$build" && ctest --rerun-failed --output-on-failure --timeout 300)
fi
end_leg "Windows: tests under Wine"

# The build's own prefix starts empty, so that what an earlier build installed
# (the sample folder where it used to go) never reaches the comparison or the
# installer; a prefix the caller names is theirs and is left as it is.
[ -n "${1:-}" ] || rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
echo "Installed the Windows package into $prefix"

# The same bytes from both tools: the sample folder packed and the sample designs
# converted to every form, by the Linux tool and by the Windows tool.
if [ -n "${QORDATA_LINUX_TOOL:-}" ]; then
  bash scripts/compare_tools.sh "$QORDATA_LINUX_TOOL" "$prefix/bin/qordata.exe"
  end_leg "Windows: install and comparison with Linux"
fi

# The installer of the package just installed, installed, used, upgraded and
# removed under Wine.
bash scripts/msi_test.sh "$prefix"
end_leg "Windows: installer"
print_legs
