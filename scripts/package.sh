#!/usr/bin/env bash
# Every package a user installs, written into OUT (default build/packages): the
# Debian packages and the Python wheel (scripts/package_linux.sh) and the Windows
# installer (scripts/package_msi.sh), made from an installed Windows package:
# QORDATA_WINDOWS_PREFIX, else the one scripts/windows.sh left in
# build-windows/prefix, else one it builds, tests and installs now.
#
#   bash scripts/package.sh [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/packages}")
windows_prefix=${QORDATA_WINDOWS_PREFIX:-build-windows/prefix}

bash scripts/package_linux.sh "$out"
if [ ! -f "$windows_prefix/bin/qordata.exe" ]; then
  bash scripts/windows.sh "$windows_prefix"
fi
bash scripts/package_msi.sh "$windows_prefix" "$out" >/dev/null
echo "Made in $out:"
ls -1 "$out"
