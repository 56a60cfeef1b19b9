#!/usr/bin/python3
"""Time to the main panel being usable in headless Chromium, against a bare page of the same size:
one button and, in place of the program, an inert block of as many bytes, so that both pages
cost the browser the same to load and parse. Each page is loaded RUNS times, alternately, first
all in one browser, then each load in a browser of its own (a user opening the file).

Two moments, both on the page's own clock from the start of its navigation: until its first
control has the focus (marked when Form1 is shown: by the page's copy of it, which the program
takes over later, or by the program itself; the bare page after focusing its button), and until
the browser first paints it (first-contentful-paint). The panel is usable once both have
happened, the later of the two in each run; the target of 1.10 is the ratio of the medians of
that. For the pages with the program, a third moment is printed beside: until the program has
taken the window over (a click before then waits for it). Beside the page as built, the options
for starting sooner are timed the same way: the module not compressed (no inflating, a larger
page), and the module compiled in a worker while the page goes on; and the panel alone, the
first panel's markup as the page draws it, copied into a page of the same size with no program
behind it, which shows what drawing that panel costs the browser whatever the program does. A
report: exits 0 whether or not the target is met, non-zero only when a page cannot be built or
loaded.

    bench/web/startup.py [RUNS]     RUNS of each page, 30 by default (half as many with a new
                                    browser for each)
"""

import base64
import hashlib
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))

import browser  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

TARGET = 1.10
BUILD = ROOT / "build" / "web"
BARE_PAGE = """<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><title>bare</title></head>
<body><button type="button">SE</button>
<script type="application/octet-stream">@FILL@</script>
<script>document.querySelector('button').focus(); performance.mark('harmcalc-shown');</script>
</body></html>
"""
# The start with the module compiled by a worker: the page's own script with its synchronous
# compile replaced, and a policy that lets the page start a worker from its own text.
WORKER_COMPILE = """await new Promise((resolve, reject) => {
            const source = 'onmessage = async (e) => postMessage(await WebAssembly.compile(e.data));';
            const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
            worker.onmessage = (e) => { worker.terminate(); resolve(e.data); };
            worker.onerror = reject;
            worker.postMessage(bytes);
        })"""


def usable_after(driver, url):
    """The times to the focus and to the first paint, ms."""
    driver.get(url)
    WebDriverWait(driver, 20).until(lambda d: d.execute_script("""
        return performance.getEntriesByName('harmcalc-shown').length > 0 &&
               performance.getEntriesByName('first-contentful-paint').length > 0"""))
    WebDriverWait(driver, 20).until(lambda d: d.execute_script("""
        return document.getElementById('harmcalc-script') === null ||
               performance.getEntriesByName('harmcalc-ready').length > 0"""))
    return driver.execute_script("""
        const ready = performance.getEntriesByName('harmcalc-ready');
        return [performance.getEntriesByName('harmcalc-shown')[0].startTime,
                performance.getEntriesByName('first-contentful-paint')[0].startTime,
                ready.length > 0 ? ready[0].startTime : null]""")


def bare_of_size(size):
    fill = size - len(BARE_PAGE.replace("@FILL@", "").encode("utf-8"))
    data = base64.b64encode(os.urandom(fill)).decode("ascii")[:fill]
    return BARE_PAGE.replace("@FILL@", data)


def make_page(output, *extra):
    web = ROOT / "ui" / "web"
    made = output.with_suffix(".made.html")
    subprocess.run([sys.executable, str(web / "make_page.py"),
                    "--template", str(web / "page.html.in"), "--style", str(web / "page.css"),
                    "--script", str(web / "bridge.js"), "--first-script", str(web / "first.js"),
                    "--designer-script", str(web / "designer.js"),
                    "--designer-style", str(web / "designer.css"),
                    "--wasm", str(BUILD / "ui/web/harmcalc.wasm"),
                    "--designer-wasm", str(BUILD / "ui/web/harmcalc_designer.wasm"),
                    "--icon", str(ROOT / "assets/icon-32.png"),
                    "--picture", str(ROOT / "assets/emblem.jpg"),
                    "--picture", str(ROOT / "assets/emblem@2x.jpg"),
                    "--output", str(made), *extra], check=True)
    subprocess.run([sys.executable, str(web / "first_window.py"), "--page", str(made),
                    "--output", str(output)], check=True)


def worker_page(page_text):
    script = re.search(r'<script type="text/plain" id="harmcalc-script">(.*?)</script>', page_text,
                       re.S).group(1)
    changed = script.replace("new WebAssembly.Module(bytes)", WORKER_COMPILE, 1)
    if changed == script:
        sys.exit("startup.py: the page's script no longer compiles where the worker variant expects")
    digest = base64.b64encode(hashlib.sha256(changed.encode("utf-8")).digest()).decode("ascii")
    page = page_text.replace(script, changed)
    page = re.sub(r"'sha256-[^']+' 'wasm-unsafe-eval'",
                  f"'sha256-{digest}' 'wasm-unsafe-eval'; worker-src blob:", page, count=1)
    return page


STATIC_PANEL = """<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>@TITLE@</title><style>@STYLE@</style></head>
<body>@PANEL@
<script type="application/octet-stream">@FILL@</script>
<script>document.getElementById('@FOCUS@').focus(); performance.mark('harmcalc-shown');</script>
</body></html>
"""


def static_panel(built, size):
    """The first panel as the page draws it, copied into a page of the given size with nothing
    behind it: the cost of showing that panel at all, no program."""
    text = built.read_text(encoding="utf-8")
    with browser.chromium() as driver:
        usable_after(driver, built.as_uri())
        panel, focus, title = driver.execute_script("""
            return [document.getElementById('harmcalc').outerHTML, document.activeElement.id,
                    document.title]""")
    style = re.search(r"<style>(.*?)</style>", text, re.S).group(1)
    # The page's first frame has the emblem's place but not yet its picture.
    panel = re.sub(r' (?:src|srcset)="data:[^"]*"', "", panel)
    page = (STATIC_PANEL.replace("@TITLE@", title).replace("@STYLE@", style)
            .replace("@FOCUS@", focus).replace("@PANEL@", panel))
    fill = size - len(page.replace("@FILL@", "").encode("utf-8"))
    return page.replace("@FILL@", base64.b64encode(os.urandom(fill)).decode("ascii")[:fill])


def measure(pages, runs, new_browser):
    times = {name: [] for name in pages}
    if new_browser:
        for _ in range(runs):
            for name, url in pages.items():
                with browser.chromium() as driver:
                    times[name].append(usable_after(driver, url))
    else:
        with browser.chromium() as driver:
            # One load of each first, so none pays for the browser's own warming up.
            for url in pages.values():
                usable_after(driver, url)
            for _ in range(runs):
                for name, url in pages.items():
                    times[name].append(usable_after(driver, url))
    return times


def report(title, times, sizes, runs):
    print(f"\n{title} ({runs} runs of each, alternating)")
    moments = (("focused", lambda sample: sample[0]), ("first paint", lambda sample: sample[1]),
               ("usable", lambda sample: max(sample[:2])))
    bare = {moment: statistics.median([of(s) for s in times["bare page"]])
            for moment, of in moments}
    for name, samples in times.items():
        line = [f"  {name:22} {sizes[name] / 1000:6.1f} KB"]
        for moment, moment_of in moments:
            median = statistics.median([moment_of(s) for s in samples])
            line.append(f"{moment} {median:6.1f} ms")
        usable = statistics.median([max(s[:2]) for s in samples])
        ratio = usable / bare["usable"]
        line.append(f"ratio {ratio:.2f}")
        if all(s[2] is not None for s in samples):
            line.append(f"program ready {statistics.median([s[2] for s in samples]):6.1f} ms")
        if name == "harmcalc.html":
            line.append(f"(target {TARGET}: {'met' if ratio <= TARGET else 'NOT met'})")
        print("   ".join(line))


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 30
    if runs < 1:
        sys.exit(__doc__)
    for command in (["cmake", "--preset", "web"],
                    ["cmake", "--build", "--preset", "web", "--target", "harmcalc_page"]):
        subprocess.run(command, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    built = BUILD / "ui" / "web" / "harmcalc.html"
    with tempfile.TemporaryDirectory(prefix="harmcalc-bench-") as work:
        work = pathlib.Path(work)
        files = {"harmcalc.html": built}
        files["bare page"] = work / "bare.html"
        files["bare page"].write_text(bare_of_size(built.stat().st_size), encoding="utf-8")
        files["module not compressed"] = work / "plain.html"
        make_page(files["module not compressed"], "--plain-module")
        files["compiled in a worker"] = work / "worker.html"
        files["compiled in a worker"].write_text(worker_page(built.read_text(encoding="utf-8")),
                                                 encoding="utf-8")
        files["the panel alone"] = work / "panel.html"
        files["the panel alone"].write_text(static_panel(built, built.stat().st_size),
                                            encoding="utf-8")
        pages = {name: path.as_uri() for name, path in files.items()}
        sizes = {name: path.stat().st_size for name, path in files.items()}
        report("One browser", measure(pages, runs, new_browser=False), sizes, runs)
        fresh = max(1, runs // 2)
        report("A new browser for each run", measure(pages, fresh, new_browser=True), sizes,
               fresh)


if __name__ == "__main__":
    main()
