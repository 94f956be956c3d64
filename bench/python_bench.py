#!/usr/bin/env python3
"""The Python module against the route a Python user would take instead.

    python_bench.py FILE_READ_BENCH OUT.json REPETITIONS

Writes 100,000 device records as a binary file and as NDJSON (through
FILE_READ_BENCH --write_files), then times, REPETITIONS times each and
interleaved: qordata.open_database of the binary file, to_dataframe() of the
database, and pandas.read_json(lines=True) of the NDJSON. The times are CPU
times of this process (time.process_time), written in Google Benchmark's JSON
form so that report_ratios.py reads them beside the others. The qordata
package must be on PYTHONPATH; without pandas only open_database is timed.
"""
import json
import subprocess
import sys
import tempfile
import time

import qordata

try:
    import pandas
except ImportError:
    pandas = None

RECORDS = 100000


def timed(action):
    start = time.process_time()
    action()
    return time.process_time() - start


def main(file_read_bench, out, repetitions):
    times = {}
    with tempfile.TemporaryDirectory(prefix="qordata-bench-python-") as folder:
        subprocess.run([file_read_bench, "--write_files=" + folder], check=True)
        binary, ndjson = folder + "/devices.bin", folder + "/devices.ndjson"
        database = qordata.open_database(binary, kind="jax")
        if len(database) != RECORDS:
            sys.exit("python_bench: open_database read %d records" % len(database))
        actions = {"python/open_database/%d" % RECORDS: lambda: qordata.open_database(binary, kind="jax")}
        if pandas is not None:
            actions["python/to_dataframe/%d" % RECORDS] = database.to_dataframe
            actions["python/pandas_read_json/%d" % RECORDS] = lambda: pandas.read_json(ndjson, lines=True)
        for _ in range(repetitions):
            for name, action in actions.items():
                times.setdefault(name, []).append(timed(action))
    runs = [{"run_name": name, "run_type": "iteration", "cpu_time": t, "real_time": t, "time_unit": "s"}
            for name, values in times.items() for t in values]
    with open(out, "w") as f:
        json.dump({"context": {"pandas": pandas is not None}, "benchmarks": runs}, f, indent=1)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
