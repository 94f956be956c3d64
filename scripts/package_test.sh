#!/usr/bin/env bash
# The Debian packages and the wheel as a user meets them (scripts/package_linux.sh
# makes them into OUT, default build/packages):
#
#   bash scripts/package_test.sh [OUT]
#
# lintian finds no error in the packages; apt installs them with what they depend
# on; the installed tool loads the installed sample folder when given none; a host
# builds against the -dev package through find_package and through pkg-config,
# and runs; Debian's Python imports the module; the same binaries packed under a
# higher patch version install over them; apt purges them, and nothing they
# installed is left. Then the wheel goes into a new virtual environment without a
# network and the Python tests run against it. What was installed is removed even
# when a step fails.
set -euo pipefail
source "$(dirname "$0")/install_packages.sh"
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-build/packages}")
build=$(realpath -m "${QORDATA_PACKAGE_BUILD_DIR:-build/package}")
install_packages lintian pkg-config g++ cmake python3-venv python3-pip python3-pytest
bash scripts/package_linux.sh "$out"

debs=("$out"/libqordataext*.deb "$out"/qordata_*.deb "$out"/python3-qordata_*.deb)
names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb -f "$deb" Package)"); done
version=$(dpkg-deb -f "${debs[0]}" Version)
raised=${version%.*}.$((${version##*.} + 1))
work=$(mktemp -d "${TMPDIR:-/tmp}/qordata-package-test-XXXXXX")
cleanup() {
  local name installed=()
  for name in "${names[@]}"; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'installed' && installed+=("$name")
  done
  [ ${#installed[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${installed[@]}" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "Packages: $*" >&2; exit 1; }

# Errors fail; the warnings are listed, and docs/install.md says why each stays.
lintian --fail-on error --tag-display-limit 0 "${debs[@]}" || fail "lintian found errors"

# What the packages put on the system that was not there before: all of it must
# go with the purge.
for deb in "${debs[@]}"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\.||; s|/$||' | grep -v '^$'
done | sort -u | while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || echo "$path"
done >"$work/new-paths"

apt_install() { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null || fail "apt-get install $* failed"; }
apt_install "${debs[@]}"

# The installed tool, anywhere, with no folder and no application folder.
info=$(cd "$work" && env -u QORDATA_APP_DIR qordata info) || fail "qordata info failed: $info"
grep -qxF "folder: /usr/share/qordata/QorData/" <<<"$info" || fail "qordata info loaded another folder: $info"

# A host against the -dev package, with a scratch copy of the sample folder as its
# application folder (its trace log is written there).
mkdir -p "$work/app"
cp -r /usr/share/qordata/QorData "$work/app/"
host_options=("-DAPP_DIR=$work/app" "-DDESIGN=$root/data/designs/adapter_12v.UDF" "-DVERSION=$version")
ctest --build-and-test tests/consumer "$work/consumer" --build-generator "Unix Makefiles" \
  --build-options "${host_options[@]}" --test-command ctest --output-on-failure >"$work/consumer.log" 2>&1 ||
  { cat "$work/consumer.log"; fail "a host built with find_package failed"; }
cmake -DSTAGE=/usr -DLIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" -DSOURCES="$root/tests/consumer" \
  -DOUT="$work/pkg-config" -DCXX=c++ -DSANITIZE=OFF "${host_options[@]}" \
  -P tests/consumer/build_with_pkg_config.cmake || fail "a host built with pkg-config failed"

# Debian's Python finds the module where Debian's packages put it, and its default
# folder is the installed sample folder too.
(cd "$work" && /usr/bin/python3 - <<'PY') || fail "Debian's Python cannot use the installed module"
import qordata
assert qordata.__file__.startswith("/usr/lib/python3/dist-packages/qordata/"), qordata.__file__
cores = qordata.open_database("/usr/share/qordata/QorData/QorDb$.trf")
assert len(cores) > 0
assert qordata.load_folder().loaded
PY

# The same binaries as a higher patch version install over the packages.
bash scripts/package_debs.sh "$build" "$work/raised" "$raised"
apt_install "$work"/raised/*.deb
for name in "${names[@]}"; do
  [ "$(dpkg-query -W -f='${Version}' "$name")" = "$raised" ] || fail "$name was not upgraded to $raised"
done
qordata --version >/dev/null || fail "the upgraded tool does not run"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${names[@]}" >/dev/null || fail "apt-get purge failed"
left=$(while read -r path; do if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi; done <"$work/new-paths")
[ -z "$left" ] || fail "the purge left: $left"

# The wheel in a new virtual environment (the interpreter's own packages, pytest
# and the optional pandas and matplotlib among them, seen from it), without a
# network; the compiled module finds what it needs inside the installed package.
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install -q --no-index "$out"/qordata-*.whl || fail "pip cannot install the wheel"
package=$("$work/venv/bin/python" -c 'import os, qordata; print(os.path.dirname(qordata.__file__))')
[[ $package == "$work/venv/"* ]] || fail "qordata is imported from $package, not from the virtual environment"
for bundled in "$package"/*.so.*; do
  ldd "$package"/_core.*.so | grep -qF "${bundled##*/} => $bundled " || fail "the compiled module does not load ${bundled##*/} from its package"
done
(cd "$work" && QORDATA_TOOL="$build/cli/qordata" QORDATA_SAMPLE_DIR="$build/cli/QorData" QORDATA_SOURCE_DIR="$root" \
  PYTHONDONTWRITEBYTECODE=1 "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$root/python/tests") ||
  fail "the Python tests failed against the installed wheel"
echo "Packages $version: linted, installed, used, upgraded to $raised and purged; the wheel installed and tested"
