#!/usr/bin/env bash
# Sets up the machine, builds the module, the tool, the sample database folder and
# the sample designs, then walks the road a host walks: load the databases, read a
# design, ask the limits table for it, pick a device and a core and save, export
# the design's pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${QORDATA_RUN_BUILD_DIR:-build/run}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQORDATA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
qordata="$build/cli/qordata"
design="$build/cli/designs/adapter_12v.UDF"
road="$build/road"
mkdir -p "$road"

step() { printf '\n== %s\n' "$*"; }
step "The database folder, loaded as the application loads it"
"$qordata" info "$build/cli/QorData"
step "A sample design: what its designer set and reads (every variable: $qordata design show $design)"
"$qordata" design summary "$design"
step "The power interval and the optimization limits the limits table holds for it"
"$qordata" design limits "$design"
step "The next larger device and core picked, and the design saved"
"$qordata" design select "$design" --device 108 --core 11 "$road/adapter_12v_picked.udx"
step "The pictures the application shows for it"
"$qordata" design pictures "$design" "$road/pictures"
