#!/usr/bin/env bash
# A fuzzing campaign: every target of a build (or the named ones) fuzzes for a
# time or a number of runs, whichever ends first, two at a time, in fork mode so
# that a finding does not end the run. Working corpora, findings and logs go to
# the work folder; the seed corpora in the repository are only read.
#
#   fuzz/campaign.sh <folder of the built *_fuzzer programs> <work folder> [seconds] [runs] [target...]
set -euo pipefail
bin_dir=$1
work=$2
seconds=${3:-600}
runs=${4:-5000000}
shift $(( $# < 4 ? $# : 4 ))
fuzz_dir=$(cd "$(dirname "$0")" && pwd)

fuzz_target() {
  local name=$1
  mkdir -p "$work/corpus/$name" "$work/findings/$name"
  cp -n "$fuzz_dir/corpus/$name"/* "$work/corpus/$name"/ 2>/dev/null || true
  "$bin_dir/${name}_fuzzer" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -runs="$runs" -timeout=20 -rss_limit_mb=2048 -close_fd_mask=1 \
    -artifact_prefix="$work/findings/$name/" "$work/corpus/$name" >"$work/$name.log" 2>&1 || true
  echo "$name: $(grep -E '^#[0-9]+: cov' "$work/$name.log" | tail -n 1)"
}
export -f fuzz_target
export bin_dir work seconds runs fuzz_dir

mkdir -p "$work"
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for program in "$bin_dir"/*_fuzzer; do targets+=("$(basename "$program" _fuzzer)"); done
fi
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'fuzz_target "$@"' _ {}
