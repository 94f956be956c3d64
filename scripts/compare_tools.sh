#!/usr/bin/env bash
# The same bytes from the Linux and the Windows build: the sample database folder
# packed, unpacked and reported on, the sample designs converted to every form and
# reported on, the generated headers and the pictures, written by each tool into a
# folder of its own, then compared file by file. The XML design form differs only in its time of writing.
#
#   bash scripts/compare_tools.sh LINUX_QORDATA WINDOWS_QORDATA_EXE
#
# The Windows tool runs under Wine (WINEPREFIX as the caller set it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux_tool=$(realpath "$1")
windows_tool=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/qordata-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Writes every output with one tool into the current folder, by relative names
# (a generated header names itself).
write_all() {
  local -a tool=("$@")
  local json kind design name form
  for json in "$root"/data/QorDb\$.*.json; do
    kind=${json%.json}; kind=${kind##*.}
    "${tool[@]}" -q db pack "$json" "QorDb\$.$kind"
    "${tool[@]}" -q db unpack "QorDb\$.$kind" "QorDb\$.$kind.txt"
    "${tool[@]}" -q db report "QorDb\$.$kind" "QorDb\$.$kind.html"
  done
  for design in "$root"/data/designs/*.UDF "$root"/data/designs/*.udx; do
    name=$(basename "$design"); name=${name%%.*}
    for form in udf udx qdb; do
      "${tool[@]}" -q design convert --to "$form" "$design" "$name.$form"
    done
    "${tool[@]}" -q design report "$design" "$name.html"
  done
  "${tool[@]}" -q header vars vars.h
  "${tool[@]}" -q header limits "QorDb\$.opl" limits.h
  "${tool[@]}" -q pictures export pictures >/dev/null
}

mkdir -p "$work/linux" "$work/windows"
(cd "$work/linux" && write_all env -u QORDATA_CIPHER_KEY "$linux_tool")
(cd "$work/windows" && write_all env -u QORDATA_CIPHER_KEY wine "$windows_tool")

# The time of writing is what may differ: the XML form's date, the text forms'
# header lines and the generated headers' line that say when they were written.
for f in "$work"/linux/* "$work"/windows/*; do
  [ -f "$f" ] || continue
  case $f in
    *.udx) sed -i 's|<Date>[^<]*</Date>|<Date></Date>|' "$f" ;;
    *.txt) sed -i '1s|[0-9][0-9]/[0-9][0-9]/[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]|(time)|' "$f" ;;
    *.h) sed -i 's|^// Created .*|// Created (time)|' "$f" ;;
  esac
done
files=$(cd "$work/linux" && find . -type f | sort)
[ -n "$files" ] || { echo "no files were written" >&2; exit 1; }
diff -r "$work/linux" "$work/windows"
echo "Linux and Windows tools wrote the same bytes: $(echo "$files" | wc -l) files"
