"""The report pages in a real browser: for each sample design and for the
sample database folder, the page qordata writes is opened in headless Chromium
over the DevTools protocol (on a pipe, no port) and must load with no script
error and no network request, hold the values the tool prints, have drawn every
point of every plot, and look like something in a screenshot. A page made of
names holding markup and script must show them as text and run none of them.

Usage: report_pages_browser_test.py TOOL SAMPLE_FOLDER DESIGNS_FOLDER WORK_FOLDER
Exit status 77 (skipped, with the reason) when no Chromium is installed.
"""

import base64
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
    result = browser.call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, session=session)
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
        text = evaluate(self.browser, session, "document.body.textContent")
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


def design_texts(tool, design, folder):
    summary = json.loads(run_tool(tool, "design", "summary", design, "--format", "json").stdout)
    limits = json.loads(run_tool(tool, "design", "limits", design, "--folder", folder, "--format", "json").stdout)
    texts = [summary["device"]["name"], summary["core"]["name"]]
    for row in summary["variables"]:
        texts += [row["variable"], row["value"]]
    for row in limits["limits"]:
        texts += [row["limit"], cell_text(row["value"])]
    return texts


def folder_texts(tool, folder):
    texts = []
    for source in sorted(glob.glob(os.path.join(folder, "QorDb$.*"))):
        dump = run_tool(tool, "db", "dump", source, "--format", "json")
        records = json.loads(dump.stdout)["records"]
        texts.append(os.path.basename(source))
        # The first and the last record of each file, every field as the tool prints it.
        for record in records[:1] + records[-1:]:
            texts += [cell_text(v) for v in record.values() if v is not None]
    return texts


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
            checker.check_page(page, folder_texts(tool, folder), 7)

        hostile = hostile_folder(tool, folder, work, design_files[0])
        for args, page in ((["design", "report", design_files[0]], "hostile-design.html"),
                           (["db", "report", hostile], "hostile-folder.html")):
            page = os.path.join(work, page)
            if args[0] == "design":
                args = args + [page, "--folder", hostile]
            else:
                args = args + [page]
            made = run_tool(tool, *args)
            if made.returncode != 0:
                checker.fail(page, "exited %d: %s" % (made.returncode, made.stderr))
                continue
            checker.check_page(page, [MARKUP_NAME.replace("\u2028", "")], 1, unexpected_title="pwned")
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    for failure in checker.failures:
        print("FAILED: " + failure)
    print("%d pages checked in %s" % (len(design_files) + 3, work))
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
