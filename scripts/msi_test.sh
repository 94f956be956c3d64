#!/usr/bin/env bash
# The Windows installer under Wine, as an administrator uses it, in a Wine prefix
# of its own that goes away at the end: the installer of an installed Windows
# package (PREFIX, as scripts/windows.sh installs it) installs with every feature;
# the installed qordata.exe loads the installed sample folder; the examples build
# against the installed headers and CMake package and run; an installer of a
# higher patch version upgrades it in place; then it is removed, and the install
# folder and the PATH entry are gone while a file the user made is as it was.
# Whatever was installed is removed even when a step fails.
#
#   bash scripts/msi_test.sh PREFIX
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/qordata-msi-test-XXXXXX")
# Neither the .NET nor the HTML engine is of use here: the prefix is made without them.
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
installed=
cleanup() {
  [ -z "$installed" ] || wine msiexec /x "$(winepath -w "$installed")" /qn >/dev/null 2>&1 || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "Windows installer: $*" >&2; exit 1; }

msi=$(bash scripts/package_msi.sh "$prefix" "$work/msi" | tail -1)
version=${msi##*/QorData-}; version=${version%-x64.msi}
raised=${version%.*}.$((${version##*.} + 1))
raised_msi=$(bash scripts/package_msi.sh "$prefix" "$work/msi" "$raised" | tail -1)

wineboot --init >/dev/null 2>&1 || true
app=$WINEPREFIX/drive_c/Program\ Files/QorData
app_windows='C:\Program Files\QorData'
msiexec() { wine msiexec "$1" "$(winepath -w "$2")" /qn "${@:3}" >/dev/null 2>&1 || fail "msiexec $1 ${2##*/} failed ($?)"; }
# The system's PATH, one folder a line.
system_path() {
  wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *PATH *REG_[A-Z_]* *//p' | tr ';' '\n'
}
# The version of each installed product named QorData, one a line.
installed_versions() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ { name = ""; version = "" }
         $1 == "DisplayName" { name = $3 } $1 == "DisplayVersion" { version = $3 }
         name == "QorData" && version != "" { print version; name = "" }'
}
on_path() { system_path | grep -cxF "$app_windows\\bin" || true; }

installed=$msi
msiexec /i "$msi" DEVELOPMENT=1 PATHENTRY=1
[ "$(installed_versions)" = "$version" ] || fail "after installing $version the installed versions are: $(installed_versions)"
[ "$(on_path)" = 1 ] || fail "the bin folder is not on the PATH once"

# The installed tool loads the installed sample folder when given none.
info=$(cd "$work" && env -u QORDATA_APP_DIR wine "$app/bin/qordata.exe" info) || fail "qordata.exe info failed: $info"
grep -qxF "folder: $app_windows\\share\\qordata\\QorData\\" <<<"$(tr -d '\r' <<<"$info")" || fail "qordata.exe info loaded another folder: $info"

# The examples, built as a host developer builds them against the install.
WINEPATH="$app_windows\\bin" ctest --build-and-test "$root/tests/examples" "$work/examples" \
  --build-generator "Unix Makefiles" \
  --build-options -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_PREFIX_PATH=$app" -DEXAMPLES="$root/examples" "-DAPP_DIR=$app/share/qordata" \
    -DDESIGN="$root/data/designs/adapter_12v.UDF" \
  --test-command ctest --output-on-failure >"$work/examples.log" 2>&1 || { cat "$work/examples.log"; fail "the examples failed"; }

# A file of the user's own, which neither the upgrade nor the removal may touch.
own=$WINEPREFIX/drive_c/users/Public/QorData\ notes/my\ limits.txt
mkdir -p "${own%/*}"
printf 'my own limits\r\n' >"$own"
own_sum=$(sha256sum <"$own")

installed=$raised_msi
msiexec /i "$raised_msi"
[ "$(installed_versions)" = "$raised" ] || fail "after the upgrade to $raised the installed versions are: $(installed_versions)"
[ -f "$app/bin/qordata.exe" ] && [ -f "$app/include/qordata/QorDataExt.h" ] || fail "the upgrade lost files or features"
[ "$(on_path)" = 1 ] || fail "after the upgrade the bin folder is not on the PATH once"

msiexec /x "$raised_msi"
installed=
[ ! -e "$app" ] || fail "the install folder is left after the removal: $(find "$app" | head)"
[ -z "$(installed_versions)" ] || fail "a product QorData is still installed: $(installed_versions)"
[ "$(on_path)" = 0 ] || fail "the bin folder is still on the PATH"
[ "$(sha256sum <"$own")" = "$own_sum" ] || fail "the user's own file changed"
echo "Windows installer $version: installed, used, upgraded to $raised and removed"
