#!/usr/bin/env bash
# The Debian packages and the Python wheel, from one Release build of the library,
# the tool and the Python module (no tests), configured for /usr with Debian's
# hardening flags:
#
#   bash scripts/package_linux.sh [OUT]       # default build/packages
#
# OUT gets libqordataext<major>, libqordataext-dev, qordata and python3-qordata
# (.deb) and the wheel qordata-<version>-cp311-cp311-linux_x86_64.whl. The build
# stays in QORDATA_PACKAGE_BUILD_DIR (default build/package), so that the packages
# can be made again from it with another version (cpack -R).
set -euo pipefail
source "$(dirname "$0")/install_packages.sh"
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/packages}")
build=$(realpath -m "${QORDATA_PACKAGE_BUILD_DIR:-build/package}")
jobs=${QORDATA_JOBS:-$(nproc)}
python=/usr/bin/python3

install_packages clang mold cmake dpkg-dev file binutils patchelf pybind11-dev python3-dev \
  python3-build python3-wheel python3-setuptools libexpat1-dev libsqlite3-dev libcli11-dev nlohmann-json3-dev
# Only the packages of this build in OUT, never those of an earlier version.
mkdir -p "$out"
rm -f "$out"/libqordataext*.deb "$out"/qordata_*.deb "$out"/python3-qordata_*.deb "$out"/qordata-*.whl

# Debian's flags for what it builds (-O2, fortified, stack-protected, relocations
# read only), without the debug information a package strips again.
flags() { dpkg-buildflags --get "$1" | sed 's/\(^\| \)-g\( \|$\)/ /'; }
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
cxxflags="$(flags CPPFLAGS) $(flags CXXFLAGS)"
ldflags="-fuse-ld=mold $(DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow flags LDFLAGS)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_C_FLAGS=$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
  "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags" "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags" \
  -DQORDATA_PYTHON=ON -DPython3_EXECUTABLE=$python -DQORDATA_PYTHON_INSTALL_DIR:STRING=lib/python3/dist-packages >/dev/null
cmake --build "$build" -j"$jobs"

# The Debian packages, dependencies from dpkg-shlibdeps (cmake/Packaging.cmake).
bash scripts/package_debs.sh "$build" "$out"

# The wheel: the package the build made, with the shared libraries its compiled
# module needs beyond the C and C++ runtimes beside it (found there through an
# $ORIGIN search path), and their copyright files.
stage=$(mktemp -d "${TMPDIR:-/tmp}/qordata-wheel-XXXXXX")
trap 'rm -rf "$stage"' EXIT
cp "$build/python/pyproject.toml" "$build/python/setup.py" "$stage/"
mkdir "$stage/qordata"
cp "$build"/python/qordata/{__init__.py,__init__.pyi,py.typed,_core.*.so} "$stage/qordata/"
module=$(echo "$stage"/qordata/_core.*.so)
strip --strip-unneeded "$module"
bundle_libraries() {
  local module=$1 folder name path package
  folder=$(dirname "$module")
  mkdir -p "$folder/licences"
  while read -r name path; do
    case $name in
      linux-vdso.so.* | ld-linux-*.so.* | libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.*) continue ;;
    esac
    cp -L "$path" "$folder/$name"
    patchelf --set-rpath '$ORIGIN' "$folder/$name"
    package=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")")
    cp "/usr/share/doc/${package%%:*}/copyright" "$folder/licences/$name.copyright"
  done < <(ldd "$module" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }')
  patchelf --set-rpath '$ORIGIN' "$module"
}
bundle_libraries "$module"
"$python" -m build --no-isolation --wheel --outdir "$out" "$stage" >/dev/null
