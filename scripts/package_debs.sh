#!/usr/bin/env bash
# The Debian packages of a Release build configured for /usr (scripts/package_linux.sh
# makes one), written into OUT; VERSION packs the same binaries under another
# version, as the upgrade test does.
#
#   bash scripts/package_debs.sh BUILD OUT [VERSION]
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
version=${3:-}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qordata-cpack-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$scratch" ${version:+-R "$version"} >/dev/null)
mv "$scratch"/*.deb "$out/"
