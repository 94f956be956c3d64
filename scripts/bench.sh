#!/usr/bin/env bash
# Sets up the machine, builds the benchmarks in a Release build of their own (-O2),
# runs them with repetitions (randomly interleaved, so that both sides of a ratio
# meet the same load on the machine) and prints every ratio of the performance
# goals from the medians. QORDATA_BENCH_REPETITIONS (default 5) and
# QORDATA_BENCH_MIN_TIME (seconds per repetition, default 0.2) trade time for noise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${QORDATA_BENCH_BUILD_DIR:-build/bench}
repetitions=${QORDATA_BENCH_REPETITIONS:-5}
# The Python the set-up script installs numpy and pandas for, unless told otherwise.
python=${QORDATA_BENCH_PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}
min_time=${QORDATA_BENCH_MIN_TIME:-0.2}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DQORDATA_BUILD_TESTS=OFF -DQORDATA_BENCH=ON \
  -DQORDATA_PYTHON=ON -DPython3_EXECUTABLE="$python" >/dev/null
cmake --build "$build" --target qordata_benchmarks qordata_python -j"$(nproc)"
results="$build/bench/results"
mkdir -p "$results"
for program in cipher_bench db_load_bench design_bench startup_bench file_read_bench; do
  echo "running $program" >&2
  "$build/bench/$program" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_min_time="$min_time" --benchmark_out="$results/$program.json" --benchmark_out_format=json \
    >"$results/$program.txt"
done
echo "running python_bench" >&2
PYTHONPATH="$build/python" "$python" bench/python_bench.py "$build/bench/file_read_bench" "$results/python_bench.json" \
  "$repetitions"
python3 bench/report_ratios.py "$results"/*.json
