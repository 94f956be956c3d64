"""The report pages in a real browser: for each sample design and for the
sample database folder, the page qordata writes is opened in headless Chromium
over the DevTools protocol (on a pipe, no port) and must load with no script
error and no network request, hold the values the tool prints, have drawn every
point of every plot, and look like something in a screenshot. The record
tables are drawn from data in the page, only the rows in view of a long one:
a link to a record's row must bring it into view, and sorting and filtering
must reach every record. The diff page of two database files must list what
was removed, added and changed and plot a changed group's curves old and new.
A page made of names holding markup and script must show them as text and run
none of them.

Usage: report_pages_browser_test.py TOOL SAMPLE_FOLDER DESIGNS_FOLDER WORK_FOLDER
Exit status 77 (skipped, with the reason) when no Chromium is installed.
"""

import base64
import csv
import glob
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--remote-debugging-pipe", "--hide-scrollbars", "--window-size=1280,900"]
SKIPPED = 77


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One headless Chromium spoken to over its DevTools pipe (fd 3 in, fd 4 out)."""

    def __init__(self, chromium, profile):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        os.set_inheritable(to_browser_r, True)
        os.set_inheritable(from_browser_w, True)

        def wire_pipes():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self._process = subprocess.Popen(
            [chromium] + CHROMIUM_FLAGS + ["--user-data-dir=" + profile, "about:blank"],
            # The pipes are moved to 3 and 4 after the descriptors to keep were
            # chosen: nothing may be closed past that point.
            preexec_fn=wire_pipes, close_fds=False,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self._process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("the browser did not answer in time")
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, timeout=60):
        self._next_id += 1
        request = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            request["sessionId"] = session
        os.write(self._to_browser, json.dumps(request).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            message = self._read_message(deadline)
            if message.get("id") == self._next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def wait_for(self, method, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events:
                if event.get("method") == method:
                    self.events.remove(event)
                    return event
            self.events.append(self._read_message(deadline))


def open_page(browser, path):
    """Loads the page in a new tab; returns (session, what went wrong on the way)."""
    target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
    session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
    for domain in ("Page", "Runtime", "Network", "Log"):
        browser.call(domain + ".enable", session=session)
    browser.events.clear()
    page_url = "file://" + os.path.abspath(path)
    browser.call("Page.navigate", {"url": page_url}, session=session)
    browser.wait_for("Page.loadEventFired")
    # Let the scripts that run after the load finish their drawing.
    browser.call("Runtime.evaluate", {"expression": "new Promise(r => requestAnimationFrame(() => setTimeout(r, 300)))",
                                      "awaitPromise": True}, session=session)
    faults = []
    for event in browser.events:
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.exceptionThrown":
            faults.append("script error: " + json.dumps(params["exceptionDetails"])[:400])
        elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            faults.append("console error: " + json.dumps(params.get("args"))[:400])
        elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
            faults.append("browser error: " + params["entry"].get("text", ""))
        elif method == "Network.requestWillBeSent":
            url = params["request"]["url"]
            if url != page_url and not url.startswith("data:"):
                faults.append("network request: " + url)
    return session, faults


def evaluate(browser, session, expression):
    """The expression's value; a promise is awaited."""
    result = browser.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True},
                          session=session)
    if "exceptionDetails" in result:
        raise RuntimeError("evaluating %s: %s" % (expression, result["exceptionDetails"]))
    return result["result"].get("value")


# The top of a page, tall enough to hold its summary, its first tables and plots;
# a whole database page is too tall to take in a test's time.
SCREENSHOT_HEIGHT = 4000


def screenshot(browser, session, path):
    height = min(SCREENSHOT_HEIGHT, evaluate(browser, session, "document.documentElement.scrollHeight"))
    clip = {"x": 0, "y": 0, "width": 1280, "height": height, "scale": 1}
    data = browser.call("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True, "clip": clip},
                        session=session)["data"]
    png = base64.b64decode(data)
    with open(path, "wb") as out:
        out.write(png)
    return png


def blank_reason(png):
    """Why the screenshot looks blank, or None: most of it one colour, or few colours."""
    from PIL import Image
    image = Image.open(io.BytesIO(png)).convert("RGB")
    small = image.resize((max(1, image.width // 4), max(1, image.height // 4)))
    colours = small.getcolors(maxcolors=1 << 20) or []
    commonest = max(count for count, _ in colours)
    pixels = small.width * small.height
    if len(colours) < 16:
        return "only %d colours" % len(colours)
    if commonest > 0.995 * pixels:
        return "%.2f%% of it is one colour" % (100.0 * commonest / pixels)
    return None


def cell_text(value):
    """A number as the tool prints it: its shortest form, no trailing .0."""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def run_tool(tool, *args):
    return subprocess.run([tool] + list(args), capture_output=True, text=True)


class Checker:
    def __init__(self, browser, work):
        self.browser, self.work, self.failures = browser, work, []

    def fail(self, page, text):
        self.failures.append("%s: %s" % (page, text))

    def check_si_switch(self, page, session):
        """The units switch shows the SI columns in place of the US ones."""
        shown = evaluate(self.browser, session, """(() => {
            const display = selector => getComputedStyle(document.querySelector(selector)).display;
            const before = [display('td.us-only'), display('td.si-only')];
            document.querySelector('input.si-toggle').click();
            return before.concat([display('td.us-only'), display('td.si-only')]); })()""")
        if shown != ["table-cell", "none", "none", "table-cell"]:
            self.fail(page, "the SI switch shows US and SI columns as %s" % shown)

    def check_page(self, page, expected_texts, min_plots, unexpected_title=None):
        session, faults = open_page(self.browser, page)
        for fault in faults:
            self.fail(page, fault)
        # What is shown, not the data the scripts draw it from.
        text = evaluate(self.browser, session, "document.body.innerText")
        for wanted in expected_texts:
            if wanted not in text:
                self.fail(page, "the page lacks %r" % wanted)
        plots = evaluate(self.browser, session, """Array.from(document.querySelectorAll('div.plot')).map(p => ({
            points: Number(p.dataset.points), drawn: Number(p.dataset.drawn),
            canvas: p.querySelectorAll('canvas').length}))""")
        if len(plots) < min_plots:
            self.fail(page, "%d plots, at least %d expected" % (len(plots), min_plots))
        for number, plot in enumerate(plots, 1):
            if plot["canvas"] == 0 or not plot["points"] or plot["drawn"] != plot["points"]:
                self.fail(page, "plot %d drew %s of its %s points" % (number, plot["drawn"], plot["points"]))
        if unexpected_title is not None:
            title = evaluate(self.browser, session, "document.title")
            if unexpected_title in title:
                self.fail(page, "a script from the data ran: the title is %r" % title)
        shot = os.path.splitext(page)[0] + ".png"
        reason = blank_reason(screenshot(self.browser, session, shot))
        if reason:
            self.fail(page, "the screenshot %s looks blank: %s" % (shot, reason))
        return session


    def check_rows_reached(self, page, session, rows):
        """A link to each file's last record brings its row into view, every
        cell as the tool prints it, drawn among a few where the table is long."""
        for kind, listed in rows.items():
            keys = evaluate(self.browser, session,
                            "Number(document.querySelector('div.data-table[data-anchor=\"%s\"]').dataset.keys)" % kind)
            reached = reach_row(self.browser, session, kind + "-" + "-".join(listed[-1][:keys]))
            if reached is None:
                self.fail(page, "the link to the last %s record marks no row" % kind)
                continue
            if reached["cells"] != listed[-1]:
                self.fail(page, "the last %s record's row shows %s, the tool %s" % (kind, reached["cells"], listed[-1]))
            if not reached["inView"]:
                self.fail(page, "the last %s record's row is out of view" % kind)
            if len(listed) > 500 and reached["drawn"] >= len(listed):
                self.fail(page, "the %s table drew all its %d rows" % (kind, reached["drawn"]))

    def check_sort_and_filter(self, page, session, kind, listed):
        """The filter keeps the records that hold its text, down to the last one
        at the end of the view; two clicks on the first column sort it down."""
        wanted = listed[-1]["Name"].lower()
        shown = [[cell_text(v) if v is not None else "-" for v in record.values()] for record in listed]
        matches = [cells for cells in shown if any(wanted in cell.lower() for cell in cells)]
        seen = evaluate(self.browser, session, TABLE_STEPS % (kind, DRAWN_ROWS, """
            await filter(%s);
            const first = drawn()[0];
            const every = drawn().every(row => row.join(' ').toLowerCase().includes(%s));
            await bottom();
            const last = drawn()[drawn().length - 1];
            await filter('');
            await sort(0);
            await sort(0);
            return {first, every, last, top: drawn()[0]};""" % (json.dumps(wanted), json.dumps(wanted))))
        if seen["first"] != matches[0] or seen["last"] != matches[-1] or not seen["every"]:
            self.fail(page, "filtering the %s table by %r shows %s" % (kind, wanted, seen))
        top = cell_text(max(record[next(iter(record))] for record in listed))
        if seen["top"][0] != top:
            self.fail(page, "sorted down, the %s table starts with %s, not %s" % (kind, seen["top"], top))

    def check_diff_plot(self, page, session, record):
        """The changed record's group has a plot with its curve old and new."""
        conditions = "%s V AC in, %s V out" % (cell_text(record["VACMin"]), cell_text(record["VOut"]))
        plots = evaluate(self.browser, session, """Object.fromEntries(Array.from(document.querySelectorAll(
            'div.plot script')).map(s => JSON.parse(s.textContent)).map(p => [p.title, p.series.map(c => c.label)]))""")
        labels = plots.get("group %s: efficiency old and new" % cell_text(record["GID"]), [])
        if "old: " + conditions not in labels or "new: " + conditions not in labels:
            self.fail(page, "no plot of group %s's curve old and new: %s" % (record["GID"], plots))


def design_texts(tool, design, folder):
    summary = json.loads(run_tool(tool, "design", "summary", design, "--format", "json").stdout)
    limits = json.loads(run_tool(tool, "design", "limits", design, "--folder", folder, "--format", "json").stdout)
    texts = [summary["device"]["name"], summary["core"]["name"]]
    for row in summary["variables"]:
        texts += [row["variable"], row["value"]]
    for row in limits["limits"]:
        texts += [row["limit"], cell_text(row["value"])]
    return texts


def dumped_records(tool, source):
    return json.loads(run_tool(tool, "db", "dump", source, "--format", "json").stdout)["records"]


def record_texts(record):
    """Every field of a record as the tool prints it."""
    return [cell_text(v) for v in record.values() if v is not None]


def folder_records(tool, folder):
    """Each database file of the folder by kind, with its records."""
    return {os.path.splitext(source)[1][1:]: dumped_records(tool, source)
            for source in sorted(glob.glob(os.path.join(folder, "QorDb$.*")))}


def folder_rows(tool, folder):
    """Each database file of the folder by kind, with its records' cells as the
    tool prints them (its CSV)."""
    return {os.path.splitext(source)[1][1:]:
            list(csv.reader(io.StringIO(run_tool(tool, "db", "dump", source, "--format", "csv").stdout)))[1:]
            for source in sorted(glob.glob(os.path.join(folder, "QorDb$.*")))}


def folder_texts(records):
    texts = []
    for kind, listed in records.items():
        # The file's name and its first record, which the first screen of its table shows.
        texts += ["QorDb$." + kind] + record_texts(listed[0])
    return texts


def changed_points(tool, folder, work):
    """The sample efficiency points with one removed, one added and one changed,
    as a JSON source; returns its path and the three records as they were."""
    source = {"kind": "elf", "records": dumped_records(tool, os.path.join(folder, "QorDb$.elf"))}
    records = source["records"]
    removed = records.pop(5)
    added = dict(records[0], ID=max(record["ID"] for record in records) + 1, POut=999.5)
    records.append(added)
    changed = dict(records[10])
    records[10]["Efficiency"] = 12.25
    path = os.path.join(work, "changed.elf.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(source, out)
    return path, removed, added, changed


# The rows a table has drawn: what is in its body, the spacers left out.
DRAWN_ROWS = """(table => Array.from(table.querySelectorAll('tbody tr:not(.spacer)'))
    .map(row => Array.from(row.cells).map(cell => cell.textContent)))"""


def reach_row(browser, session, anchor):
    """Clicks a link to a record's row; returns its cells, whether it is in
    view and how many rows its table drew, or None when no row was marked."""
    return evaluate(browser, session, """new Promise(done => {
        window.addEventListener('hashchange', () => requestAnimationFrame(() => {
            const row = document.querySelector('div.data-table tr.target');
            if (!row) return done(null);
            const box = row.getBoundingClientRect();
            done({cells: Array.from(row.cells).map(cell => cell.textContent),
                  inView: box.top >= 0 && box.bottom <= window.innerHeight,
                  drawn: %s(row.closest('table')).length});
        }), {once: true});
        const link = document.body.appendChild(document.createElement('a'));
        link.href = '#' + %s;
        link.click();
        link.remove(); })""" % (DRAWN_ROWS, json.dumps(anchor)))


# Runs steps on the table of a kind, with helpers: frame() waits for a redraw,
# drawn() gives the rows drawn, filter(text) types into its filter box,
# sort(column) clicks a column head, bottom() scrolls its view to the end.
TABLE_STEPS = """(async () => {
    const holder = document.querySelector('div.data-table[data-anchor="%s"]');
    const frame = () => new Promise(r => requestAnimationFrame(() => setTimeout(r, 50)));
    const drawn = () => %s(holder.querySelector('table'));
    const filter = async text => {
        const box = holder.querySelector('input.filter');
        box.value = text;
        box.dispatchEvent(new Event('input'));
        await frame(); };
    const sort = async column => { holder.querySelectorAll('th')[column].click(); await frame(); };
    const bottom = async () => {
        const view = holder.querySelector('div.view');
        view.scrollTop = view.scrollHeight;
        await frame(); };
    %s })()"""


MARKUP_NAME = '</script><script>document.title="pwned"</script><b>bold\u2028'


def hostile_folder(tool, folder, work, design):
    """A copy of the sample folder whose device of `design` is named with markup."""
    copy = os.path.join(work, "hostile <b>folder")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(folder, copy)
    device = json.loads(run_tool(tool, "design", "summary", design, "--format", "json").stdout)["device"]["ID"]
    source = json.loads(run_tool(tool, "db", "dump", os.path.join(folder, "QorDb$.jax"), "--format", "json").stdout)
    for record in source["records"]:
        if record["ID"] == device:
            record["Name"] = MARKUP_NAME
    source_path = os.path.join(work, "hostile.jax.json")
    with open(source_path, "w", encoding="utf-8") as out:
        json.dump(source, out, ensure_ascii=False)
    packed = run_tool(tool, "db", "pack", source_path, os.path.join(copy, "QorDb$.jax"))
    if packed.returncode != 0:
        raise RuntimeError("packing the hostile source: " + packed.stderr)
    return copy


def main():
    tool, folder, designs, work = sys.argv[1:5]
    chromium = find_chromium()
    if chromium is None:
        print("skipped: no chromium installed (scripts/setup.sh installs Debian's chromium)")
        return SKIPPED
    os.makedirs(work, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="qordata-chromium-")
    browser = Browser(chromium, profile)
    checker = Checker(browser, work)
    try:
        design_files = sorted(glob.glob(os.path.join(designs, "*.UDF")) + glob.glob(os.path.join(designs, "*.udx")) +
                              glob.glob(os.path.join(designs, "*.qdb")))
        if not design_files:
            checker.fail(designs, "no sample design")
        for design in design_files:
            page = os.path.join(work, os.path.basename(design) + ".html")
            made = run_tool(tool, "design", "report", design, page, "--folder", folder)
            if made.returncode != 0:
                checker.fail(page, "design report exited %d: %s" % (made.returncode, made.stderr))
                continue
            session = checker.check_page(page, design_texts(tool, design, folder), 1)
            checker.check_si_switch(page, session)

        page = os.path.join(work, "QorData.html")
        made = run_tool(tool, "db", "report", folder, page)
        if made.returncode != 0:
            checker.fail(page, "db report exited %d: %s" % (made.returncode, made.stderr))
        else:
            records = folder_records(tool, folder)
            session = checker.check_page(page, folder_texts(records), 7)
            checker.check_rows_reached(page, session, folder_rows(tool, folder))
            checker.check_sort_and_filter(page, session, "elf", records["elf"])

        page = os.path.join(work, "diff.html")
        changed_source, removed, added, changed = changed_points(tool, folder, work)
        made = run_tool(tool, "db", "diff", os.path.join(folder, "QorDb$.elf"), changed_source, "--report", page)
        if made.returncode != 1:
            checker.fail(page, "db diff exited %d: %s" % (made.returncode, made.stderr))
        else:
            texts = ["1 removed, 1 added, 1 changed", "Efficiency", cell_text(changed["Efficiency"]), "12.25"]
            session = checker.check_page(page, texts + record_texts(removed) + record_texts(added), 1)
            checker.check_diff_plot(page, session, changed)

        hostile = hostile_folder(tool, folder, work, design_files[0])
        shown_name = MARKUP_NAME.replace("\u2028", "")
        hostile_pages = (
            (["design", "report", design_files[0], "hostile-design.html", "--folder", hostile], 0, 1, shown_name),
            (["db", "report", hostile, "hostile-folder.html"], 0, 1, shown_name),
            # A changed name shows as the tool's listing writes a text: quoted, with JSON escapes.
            (["db", "diff", os.path.join(folder, "QorDb$.jax"), os.path.join(hostile, "QorDb$.jax"), "--report",
              "hostile-diff.html"], 1, 0, '"</script><script>document.title=\\"pwned\\"</script><b>bold'))
        for args, status, plots, text in hostile_pages:
            page = os.path.join(work, next(arg for arg in args if arg.endswith(".html")))
            made = run_tool(tool, *[page if arg.endswith(".html") else arg for arg in args])
            if made.returncode != status:
                checker.fail(page, "exited %d: %s" % (made.returncode, made.stderr))
                continue
            checker.check_page(page, [text], plots, unexpected_title="pwned")
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    for failure in checker.failures:
        print("FAILED: " + failure)
    print("%d pages checked in %s" % (len(design_files) + 5, work))
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
