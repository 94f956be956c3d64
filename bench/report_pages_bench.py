#!/usr/bin/env python3
"""The report pages at catalogue scale, against their floor.

For 1,000, 10,000 and 100,000 generated devices this writes the `db report`
page of the device file and the `db diff --report` page of that file against a
changed copy, and for each the floor: a page that holds the same records as
JSON (the records' compact JSON; for the diff, the compact JSON of
`db diff --format json`) and parses them, nothing else. It prints each page's
size against that JSON's and the time headless Chromium takes from its start
to the screenshot (`--screenshot`, which waits for the load, so for the
scripts that draw the plots and the first rows) less a blank page's, against
the floor's. The goals: at most 1.5 times the JSON's size, within 3 times the
floor's time. Each time is the least of the runs: the run that other work on
the machine disturbed least; each run takes the blank page, the page and its
floor in turn. A ratio of times under 50 ms is not printed: it is noise.

Usage: report_pages_bench.py QORDATA [WORK_FOLDER] [--sizes 1000,10000,100000] [--runs 3]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SAMPLE_DEVICES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "QorDb$.jax.json")
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-sync",
                  "--disable-background-networking", "--disable-component-update", "--hide-scrollbars",
                  "--window-size=1280,900"]


def run_tool(tool, *args):
    done = subprocess.run([tool] + list(args), capture_output=True, text=True)
    if done.returncode not in (0, 1):
        raise RuntimeError("qordata %s: %s" % (" ".join(args), done.stderr))
    return done.stdout


def devices(count, changed=False):
    """`count` devices made from the sample ones, record n the same at any
    count; a changed copy changes every 10th, drops every 50th and adds 1 %."""
    with open(SAMPLE_DEVICES, encoding="utf-8") as source:
        samples = json.load(source)["records"]
    records = []
    for n in range(count + (count // 100 if changed else 0)):
        if changed and n < count and n % 50 == 0:
            continue
        record = dict(samples[n % len(samples)], ID=n, Name="D%07d" % n)
        record["ILimitMin"] = round(record["ILimitMin"] * (1 + (n % 97) / 1000.0), 6)
        record["BVDSS"] = record["BVDSS"] + (n % 13) * 10
        if changed and n % 10 == 0:
            record["ILimitMax"] = round(record["ILimitMax"] + 0.01, 6)
        records.append(record)
    return {"kind": "jax", "records": records}


def packed(tool, work, name, document):
    source = os.path.join(work, name + ".json")
    with open(source, "w", encoding="utf-8") as out:
        json.dump(document, out)
    target = os.path.join(work, name)
    run_tool(tool, "db", "pack", source, target)
    return target


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def floor_page(path, json_text):
    """The data in a page, parsed by it and counted, and nothing else."""
    safe = json_text.replace("<", "\\u003c")
    with open(path, "w", encoding="utf-8") as out:
        out.write('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>floor</title></head><body><p>floor</p>'
                  '<script type="application/json" id="data">' + safe + '</script><script>'
                  "const data = JSON.parse(document.getElementById('data').textContent);"
                  "document.querySelector('p').textContent = JSON.stringify(data).length + ' characters';"
                  "</script></body></html>\n")


def screenshot_time(chromium, page):
    profile = tempfile.mkdtemp(prefix="qordata-bench-chromium-")
    shot = os.path.join(profile, "shot.png")
    try:
        start = time.monotonic()
        subprocess.run([chromium] + CHROMIUM_FLAGS + ["--user-data-dir=" + profile, "--screenshot=" + shot,
                                                     "file://" + os.path.abspath(page)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900, check=True)
        elapsed = time.monotonic() - start
        if not os.path.exists(shot):
            raise RuntimeError("no screenshot of " + page)
        return elapsed
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def least_times(chromium, pages, runs):
    """The least time of each page over the runs, the pages taken in turn in
    each run, so that every page meets the same load on the machine."""
    best = [None] * len(pages)
    for _ in range(runs):
        for i, page in enumerate(pages):
            elapsed = screenshot_time(chromium, page)
            best[i] = elapsed if best[i] is None else min(best[i], elapsed)
    return best


def ratio(a, b):
    return "%6.2f" % (a / b) if b > 0.05 else "     -"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool")
    parser.add_argument("work", nargs="?", default=None)
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if chromium is None:
        print("no chromium installed")
        return 1
    work = options.work or tempfile.mkdtemp(prefix="qordata-report-bench-")
    os.makedirs(work, exist_ok=True)
    blank = os.path.join(work, "blank.html")
    with open(blank, "w") as out:
        out.write("<!DOCTYPE html>\n<html><body></body></html>\n")
    print("%-7s %-6s %9s %9s %6s %8s %8s %8s %6s" % ("devices", "page", "page MB", "JSON MB", "size", "blank s",
                                                     "page s", "floor s", "time"))
    for count in (int(size) for size in options.sizes.split(",")):
        old = packed(options.tool, work, "devices-%d.jax" % count, devices(count))
        new = packed(options.tool, work, "changed-%d.jax" % count, devices(count, changed=True))
        report = os.path.join(work, "report-%d.html" % count)
        run_tool(options.tool, "db", "report", old, report)
        records = json.loads(run_tool(options.tool, "db", "dump", old, "--format", "json"))["records"]
        diff = os.path.join(work, "diff-%d.html" % count)
        run_tool(options.tool, "db", "diff", old, new, "--report", diff)
        differences = json.loads(run_tool(options.tool, "db", "diff", old, new, "--format", "json"))
        for name, page, data in (("report", report, compact(records)), ("diff", diff, compact(differences))):
            floor = os.path.join(work, "%s-%d-floor.html" % (name, count))
            floor_page(floor, data)
            page_bytes, json_bytes = os.path.getsize(page), len(data.encode("utf-8"))
            blank_time, page_time, floor_time = least_times(chromium, [blank, page, floor], options.runs)
            page_time -= blank_time
            floor_time -= blank_time
            print("%-7d %-6s %9.2f %9.2f %6.2f %8.2f %8.2f %8.2f %s" % (
                count, name, page_bytes / 1e6, json_bytes / 1e6, page_bytes / json_bytes, blank_time, page_time,
                floor_time, ratio(page_time, floor_time)), flush=True)
    print("pages in " + work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
