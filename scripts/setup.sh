#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, and the
# decimal-comma locale the formatting tests run under. Safe to run again.
set -euo pipefail
source "$(dirname "$0")/install_packages.sh"

packages=(build-essential cmake pkg-config clang libclang-rt-14-dev mold python3-clang-14 doxygen
          libexpat1-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
          libcli11-dev nlohmann-json3-dev locales python3
          pybind11-dev python3-dev python3-pytest python3-pandas python3-matplotlib python3-pil python3-jsonschema
          chromium)

install_packages "${packages[@]}"

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
