#!/usr/bin/env python3
"""Prints the ratios of the performance goals from Google Benchmark JSON files.

Every time is the median CPU time of the repetitions of one benchmark (CPU time,
not wall time, so that other work on the machine does not count against either
side). The noise column is the larger coefficient of variation of the two sides
of a ratio, over their repetitions.
"""
import json
import statistics
import sys

SIZES = (1000, 10000, 100000)
KINDS = ("jax", "elf", "trf", "err", "pil", "opl")


class Runs:
    """Per-repetition CPU times and counters of every benchmark, by name."""

    def __init__(self, paths):
        self.times = {}
        self.wall = {}
        self.counters = {}
        self.pandas = True
        for path in paths:
            with open(path) as f:
                document = json.load(f)
            self.pandas = self.pandas and document.get("context", {}).get("pandas", True)
            for run in document["benchmarks"]:
                if run.get("run_type") != "iteration" or run.get("error_occurred"):
                    continue
                name = run["run_name"]
                unit = UNIT[run["time_unit"]]
                self.times.setdefault(name, []).append(run["cpu_time"] * unit)
                self.wall.setdefault(name, []).append(run["real_time"] * unit)
                self.counters[name] = run

    def median(self, name):
        return statistics.median(self.times[name]) if name in self.times else None

    def least_wall(self, name):
        return min(self.wall[name]) if name in self.wall else None

    def cv(self, name):
        values = self.times.get(name, [])
        if len(values) < 2:
            return None
        return statistics.stdev(values) / statistics.mean(values)

    def counter(self, name, key):
        return self.counters.get(name, {}).get(key)


UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


class Table:
    def __init__(self, runs):
        self.runs = runs
        self.rows = []
        self.failed = 0

    def section(self, title):
        self.rows.append((title,))

    def ratio(self, label, top, bottom, goal=None, note=""):
        """top/bottom of median CPU times; `goal` is (text, test on the ratio)."""
        a, b = self.runs.median(top), self.runs.median(bottom)
        if a is None or b is None or b == 0:
            self.rows.append((label, "missing", goal[0] if goal else "", "", "", note))
            self.failed += goal is not None
            return
        self.value(label, a / b, goal, self.noise(top, bottom), note)

    def value(self, label, value, goal=None, noise="", note=""):
        met = ""
        if goal is not None:
            met = "yes" if goal[1](value) else "NO"
            self.failed += met == "NO"
        self.rows.append((label, f"{value:.2f}", goal[0] if goal else "", met, noise, note))

    def noise(self, *names):
        cvs = [self.runs.cv(n) for n in names]
        cvs = [c for c in cvs if c is not None]
        return f"{100 * max(cvs):.0f}%" if cvs else ""

    def print(self):
        header = ("measure", "ratio", "goal", "met", "noise", "note")
        widths = [len(h) for h in header]
        for row in self.rows:
            if len(row) > 1:
                widths = [max(w, len(str(c))) for w, c in zip(widths, row)]
        line = "  ".join(h.ljust(w) for h, w in zip(header, widths))
        print(line.rstrip())
        print("-" * len(line.rstrip()))
        for row in self.rows:
            if len(row) == 1:
                print(f"\n{row[0]}")
            else:
                print("  ".join(str(c).ljust(w) for c, w in zip(row, widths)).rstrip())


def at_least(x):
    return (f">= {x:g}", lambda r: r >= x)


def at_most(x):
    return (f"<= {x:g}", lambda r: r <= x)


def below(x):
    return (f"< {x:g}", lambda r: r < x)


def cipher(t):
    t.section("Cipher: EncryptBlock throughput / memcpy throughput")
    for size, label in ((4096, "4 KiB"), (65536, "64 KiB"), (1048576, "1 MiB")):
        goal = at_least(0.5) if size >= 65536 else None
        t.ratio(f"  {label}", f"cipher/memcpy/{size}", f"cipher/encrypt/{size}", goal)


def kept_note(runs, name, size):
    kept = runs.counter(name, "kept")
    if kept is None or int(kept) == size:
        return ""
    return f"{size} lines, {int(kept)} kept: the text form repeats IDs"


def loads(t):
    runs = t.runs
    for kind in KINDS:
        t.section(f"Database load '{kind}': NDJSON parse / load, and growth 10k -> 100k")
        for size in SIZES:
            t.ratio(f"  {size:>6} binary: ndjson / ReadBinary", f"load/{kind}/ndjson/{size}",
                    f"load/{kind}/binary/{size}", at_least(5))
        for size in SIZES:
            text = f"load/{kind}/text/{size}"
            note = kept_note(runs, text, size)
            # A text form that cannot hold the records does not load the same records.
            t.ratio(f"  {size:>6} text: ndjson / Read", f"load/{kind}/ndjson/{size}", text,
                    None if note else at_least(1), note)
        for form in ("binary", "text", "ndjson"):
            big, small = f"load/{kind}/{form}/100000", f"load/{kind}/{form}/10000"
            note = kept_note(runs, big, 100000) or kept_note(runs, small, 10000)
            goal = at_most(12) if form != "ndjson" else None
            # The interval load ends at its first refused line: not every line is read.
            if kind == "pil" and note:
                note = note + "; the load ends at the first"
            t.ratio(f"  {form} time 100k / 10k", big, small, goal, note)


# A read's goal against the bare parse: the XML read does the parse itself, the
# other two forms must cost about what the parse alone costs.
DESIGN_READ_GOALS = {"udx": 2, "udf": 1.2, "binary": 1.2}


def design(t):
    t.section("Design files: time / bare expat parse of the .udx bytes")
    for op in ("read", "write"):
        for form in ("udf", "udx", "binary"):
            goal = at_most(DESIGN_READ_GOALS[form]) if op == "read" else None
            t.ratio(f"  {op} {form}", f"design/{op}/{form}", "design/read/expat_bare", goal)
    t.ratio("  copy of the template", "design/copy/template", "design/read/expat_bare")
    t.ratio("  read udf / read udx", "design/read/udf", "design/read/udx", below(1))


def startup(t):
    runs = t.runs
    t.section("Start-up: LoadAllDB peak memory / records' data")
    for folder in ("sample", "100k"):
        name = f"startup/{folder}"
        data = runs.counter(name, "data_bytes")
        heap = runs.counter(name, "peak_heap_growth_bytes")
        rss = runs.counter(name, "resident_growth_bytes")
        if not data or heap is None:
            t.rows.append((f"  {folder}", "missing", "<= 3", "", "", ""))
            t.failed += 1
            continue
        mib = data / 2**20
        t.value(f"  {folder}: peak heap growth / data", heap / data, at_most(3), note=f"data {mib:.2f} MiB")
        t.value(f"  {folder}: resident growth / data", rss / data, note="ru_maxrss, for comparison")
    t.ratio("  time 100k folder / sample folder", "startup/100k", "startup/sample")
    t.section("Folder check / start-up load of the same folder")
    for folder in ("sample", "100k"):
        t.ratio(f"  {folder}", f"folder_check/{folder}", f"startup/{folder}", at_most(2))


def file_reads(t):
    runs = t.runs
    size = 100000
    t.section(f"One file of {size} device records: the library, the tool and Python")
    t.ratio("  ReadBinary / floor", f"read/ReadBinary/{size}", f"read/floor/{size}", at_most(2),
            "floor: bytes read, deciphered, a record with its name allocated per record")
    # Benchmarks timed by wall clock carry "/real_time" in their names.
    info, read, version = (runs.least_wall(n) for n in
                           (f"tool/db_info/{size}/real_time", f"read/ReadBinary/{size}", "tool/version/real_time"))
    if None in (info, read, version):
        t.rows.append(("  db info / (ReadBinary + tool start)", "missing", "<= 1.3", "", "", ""))
        t.failed += 1
    else:
        t.value("  db info / (ReadBinary + tool start)", info / (read + version), at_most(1.3),
                note=f"least wall times: db info {1e3 * info:.1f} ms, ReadBinary {1e3 * read:.1f}, "
                     f"--version {1e3 * version:.1f}")
    opened, frame, peer = (f"python/{n}/{size}" for n in ("open_database", "to_dataframe", "pandas_read_json"))
    t.ratio("  open_database / ReadBinary", opened, f"read/ReadBinary/{size}", at_most(1.5))
    if not runs.pandas:
        t.rows.append(("  read_json / (open_database + to_dataframe)", "missing", ">= 10", "", "",
                       "pandas is not installed: to_dataframe and the peer were not timed"))
        t.failed += 1
        return
    a, b, c = (runs.median(n) for n in (peer, opened, frame))
    if None in (a, b, c):
        t.rows.append(("  read_json / (open_database + to_dataframe)", "missing", ">= 10", "", "", ""))
        t.failed += 1
        return
    t.value("  read_json / (open_database + to_dataframe)", a / (b + c), at_least(10), t.noise(peer, opened, frame),
            f"medians: read_json {1e3 * a:.0f} ms, open_database {1e3 * b:.0f}, to_dataframe {1e3 * c:.0f}")


def main(paths):
    table = Table(Runs(paths))
    for part in (cipher, loads, design, startup, file_reads):
        part(table)
    table.print()
    print(f"\n{table.failed} goal(s) not met." if table.failed else "\nEvery goal met.")


if __name__ == "__main__":
    main(sys.argv[1:])
