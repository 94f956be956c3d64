#!/usr/bin/env bash
# Sets up the machine, builds the module, the tool and the sample database folder,
# then shows what a host would load: the databases, and the default design.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${QORDATA_RUN_BUILD_DIR:-build/run}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQORDATA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
"$build/cli/qordata" info "$build/cli/QorData"
"$build/cli/qordata" design show
