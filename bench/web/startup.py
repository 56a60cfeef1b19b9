#!/usr/bin/python3
"""Time to the main panel being usable in headless Chromium, against a bare page that shows one
button: each page loaded RUNS times, alternately, in one browser. Two times, both on the page's
own clock from the start of its navigation: until its first control has the focus (the program
marks it when it shows Form1; the bare page after focusing its button), and until the browser
first paints it (first-contentful-paint), when a user sees the focused panel and can use it.
The panel is usable once both have happened, the later of the two in each run (on both pages
that is the paint: the script is ready before the browser shows its work); the target of 1.5
holds for that, and the two moments are printed beside it for where the time goes. A report:
exits 0 whether or not the target is met, non-zero only when the page cannot be built or loaded.

    bench/web/startup.py [RUNS]     RUNS of each page, 30 by default
"""

import pathlib
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))

import browser  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

TARGET = 1.5
BARE_PAGE = """<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><title>bare</title></head>
<body><button type="button">SE</button>
<script>document.querySelector('button').focus(); performance.mark('harmcalc-shown');</script>
</body></html>
"""


def usable_after(driver, url):
    """The times to the focus and to the first paint, ms."""
    driver.get(url)
    WebDriverWait(driver, 20).until(lambda d: d.execute_script("""
        return performance.getEntriesByName('harmcalc-shown').length > 0 &&
               performance.getEntriesByName('first-contentful-paint').length > 0"""))
    return driver.execute_script("""
        return [performance.getEntriesByName('harmcalc-shown')[0].startTime,
                performance.getEntriesByName('first-contentful-paint')[0].startTime]""")


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 30
    if runs < 1:
        sys.exit(__doc__)
    for command in (["cmake", "--preset", "web"],
                    ["cmake", "--build", "--preset", "web", "--target", "harmcalc_page"]):
        subprocess.run(command, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    page = (ROOT / "build" / "web" / "ui" / "web" / "harmcalc.html").as_uri()
    with tempfile.TemporaryDirectory(prefix="harmcalc-bench-") as work:
        bare_file = pathlib.Path(work) / "bare.html"
        bare_file.write_text(BARE_PAGE, encoding="utf-8")
        bare = bare_file.as_uri()
        times = {"harmcalc.html": [], "bare page": []}
        with browser.chromium() as driver:
            # One load of each first, so neither pays for the browser's own warming up.
            usable_after(driver, page)
            usable_after(driver, bare)
            for _ in range(runs):
                times["harmcalc.html"].append(usable_after(driver, page))
                times["bare page"].append(usable_after(driver, bare))
    moments = (("focused", lambda sample: sample[0]), ("first paint", lambda sample: sample[1]),
               ("usable", max))
    for moment, moment_of in moments:
        medians = {}
        for name, samples in times.items():
            values = [moment_of(sample) for sample in samples]
            medians[name] = statistics.median(values)
            print(f"{moment:11} {name:14} median {medians[name]:7.1f} ms   "
                  f"min {min(values):7.1f}   max {max(values):7.1f}   ({runs} runs)")
        ratio = medians["harmcalc.html"] / medians["bare page"]
        if moment == "usable":
            verdict = "met" if ratio <= TARGET else "NOT met"
            print(f"{moment:11} ratio {ratio:.2f} (target {TARGET}: {verdict})")
        else:
            print(f"{moment:11} ratio {ratio:.2f}")


if __name__ == "__main__":
    main()
