#!/usr/bin/env bash
# Runs every fuzz target of a build over its seed corpus and the inputs of past
# findings, then fuzzes it for a bounded time; two targets at a time. Fails when
# any target fails, and shows that target's report and the input it kept.
#
#   fuzz/smoke.sh <folder of the built *_fuzzer programs> [seconds per target]
set -euo pipefail
bin_dir=$1
seconds=${2:-15}
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_target() {
  local program=$1 name
  name=$(basename "$program" _fuzzer)
  mkdir -p "$work/$name/new"
  local inputs=("$work/$name/new" "$fuzz_dir/corpus/$name")
  [ -d "$fuzz_dir/regressions/$name" ] && inputs+=("$fuzz_dir/regressions/$name")
  # Every input runs in milliseconds; the generous timeout keeps a busy machine
  # from passing for a hang.
  if "$program" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -close_fd_mask=1 \
       -print_final_stats=1 -artifact_prefix="$work/$name/" "${inputs[@]}" >"$work/$name.log" 2>&1; then
    echo "$name: ok, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs," \
         "$(grep -o 'cov: [0-9]* ft: [0-9]*' "$work/$name.log" | tail -1)"
  else
    echo "$name: FAILED"
    tail -n 60 "$work/$name.log"
    for artifact in "$work/$name"/crash-* "$work/$name"/leak-* "$work/$name"/timeout-* "$work/$name"/oom-*; do
      [ -e "$artifact" ] && { echo "input $artifact:"; od -A d -c "$artifact" | head -n 20; }
    done
    return 1
  fi
}
export -f run_target
export work fuzz_dir seconds

programs=("$bin_dir"/*_fuzzer)
[ -x "${programs[0]}" ] || { echo "no fuzz targets in $bin_dir" >&2; exit 2; }
printf '%s\n' "${programs[@]}" | xargs -P 2 -I{} bash -c 'run_target "$@"' _ {}
