#!/usr/bin/python3
"""The designer's sliders in headless Chromium: MOVES moves of the load slider, each one input
event, and for each the time the next frame spends in the designer's callback (the pass, its
analysis, both sweeps, the pictures put in place), and from that frame's requestAnimationFrame
timestamp to the callback's end (with what the browser did before it in that frame). Prints the median and the worst against one frame (16.7 ms).
A report: exits 0 whether or not the frame is met, non-zero only when the page cannot be built
or loaded.

    bench/web/designer_sliders.py [MOVES]     200 by default
"""

import pathlib
import subprocess
import sys

sys.dont_write_bytecode = True
ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))

import browser  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

FRAME_MS = 1000 / 60


def main():
    moves = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    subprocess.run(["cmake", "--build", "--preset", "web", "--target", "harmcalc_page"],
                   cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    page = (ROOT / "build" / "web" / "ui" / "web" / "harmcalc.html").as_uri()
    with browser.chromium("ru-RU", width=1280, height=1000) as driver:
        driver.set_script_timeout(120)
        driver.get(page + "#valve=ECC83&supply=300&load=100k&bias=-1.5&drive=1")
        WebDriverWait(driver, 20).until(lambda d: d.execute_script(
            "return document.getElementById('designer').designerDrawn === true"))
        times = driver.execute_async_script("""
            const [moves, done] = [arguments[0], arguments[arguments.length - 1]];
            const slider = document.getElementById('designer-load-slider');
            const times = [];
            let i = 0;
            const step = () => {
                if (i === moves) { done(times); return; }
                slider.value = String(50000 + 1000 * (i % 150));
                // Asked for before and after the designer's own callback, these two run on
                // either side of it in the next frame: the time between is the design's.
                let before = 0;
                requestAnimationFrame(() => { before = performance.now(); });
                slider.dispatchEvent(new Event('input', { bubbles: true }));
                requestAnimationFrame((frame) => {
                    const now = performance.now();
                    times.push([now - before, now - frame]);
                    ++i;
                    setTimeout(step, 0);
                });
            };
            step();""", moves)
        errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    design = sorted(t[0] for t in times)
    frame = sorted(t[1] for t in times)
    for name, values in (("the design's callback", design),
                         ("the frame's start to its end", frame)):
        print(f"{moves} slider moves, {name}: median {values[len(values) // 2]:.1f} ms, "
              f"worst {values[-1]:.1f} ms, within one frame ({FRAME_MS:.1f} ms): "
              f"{sum(t <= FRAME_MS for t in values)}")
    print(f"console errors: {len(errors)}")


if __name__ == "__main__":
    main()
