#!/usr/bin/env bash
# The Windows installer (MSI) of an installed Windows package (scripts/windows.sh
# installs one), made on Linux with Debian's wixl:
#
#   bash scripts/package_msi.sh PREFIX OUT [VERSION]
#
# writes OUT/QorData-VERSION-x64.msi; VERSION is the library's, read from the
# installed header, unless given (the upgrade test packs the same files as a newer
# version). The installer puts everything under Program Files\QorData: the
# feature Runtime (bin: the DLL and qordata.exe; share\qordata: the sample folder
# and designs), Development (include, lib: headers, import library, CMake
# package) and PathEntry (bin on the system's PATH); the last two when chosen,
# and again by a newer installer:
#
#   msiexec /i QorData-6.0.0-x64.msi DEVELOPMENT=1 PATHENTRY=1
set -euo pipefail
source "$(dirname "$0")/install_packages.sh"
cd "$(dirname "$0")/.."
root=$PWD
prefix=$(realpath "$1")
out=$(realpath -m "$2")
install_packages wixl msitools

version=${3:-}
if [ -z "$version" ]; then
  for part in MAJOR MINOR PATCH; do
    number=$(sed -n "s/^#define QORDATA_VERSION_$part \([0-9]*\)$/\1/p" "$prefix/include/qordata/framework/library_version.h")
    version=${version:+$version.}$number
  done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qordata-msi-XXXXXX")
trap 'rm -rf "$work"' EXIT
# One component group per feature, over the files of its folders.
component_group() {
  local group=$1; shift
  (cd "$prefix" && find "$@" -type f | LC_ALL=C sort) | sed "s|^|$prefix/|" |
    wixl-heat -p "$prefix/" --component-group "$group" --var var.Prefix --directory-ref INSTALLDIR --win64 \
    > "$work/$group.wxs"
}
component_group Runtime bin share/qordata
component_group Development include lib

mkdir -p "$out"
msi=$out/QorData-$version-x64.msi
# wixl takes the files by paths relative to the folder it runs in.
(cd "$prefix" && wixl -a x64 -D "Version=$version" -D Prefix=. -D Win64=yes -o "$msi" \
  "$root/packaging/windows/qordata.wxs" "$work/Runtime.wxs" "$work/Development.wxs")

# The PATH entry: appended to the system's PATH at install ("=" set, "*" the
# system's variable, "[~];" after what is there) and taken out again when the
# component goes ("-"), leaving the rest of the PATH as it was.
msibuild "$msi" \
  -q 'CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)' \
  -q "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`) VALUES ('PathEntry', '=-*PATH', '[~];[INSTALLDIR]bin', 'PathEntry')" \
  -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)" \
  -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)"
# A feature chosen by its property (given, or found in the registry where the
# install before remembered it) is installed: level 1 instead of 2.
msibuild "$msi" \
  -q 'CREATE TABLE `Condition` (`Feature_` CHAR(38) NOT NULL, `Level` INT NOT NULL, `Condition` CHAR(255) PRIMARY KEY `Feature_`, `Level`)' \
  -q "INSERT INTO \`Condition\` (\`Feature_\`, \`Level\`, \`Condition\`) VALUES ('Development', 1, 'DEVELOPMENT')" \
  -q "INSERT INTO \`Condition\` (\`Feature_\`, \`Level\`, \`Condition\`) VALUES ('PathEntry', 1, 'PATHENTRY')"
# Every folder of the install goes at removal once it is empty, the folders that
# hold only folders too.
folders=$(msiinfo export "$msi" Directory | awk -F'\t' 'NR > 3 && $1 != "TARGETDIR" && $1 != "ProgramFiles64Folder" { print $1 }')
for folder in $folders; do
  msibuild "$msi" -q "INSERT INTO \`RemoveFile\` (\`FileKey\`, \`Component_\`, \`DirProperty\`, \`InstallMode\`) VALUES ('Remove$folder', 'InstallFolder', '$folder', 2)"
done
echo "$msi"
