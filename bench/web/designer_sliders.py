#!/usr/bin/python3
"""The designer's sliders in headless Chromium: MOVES moves of the load slider, each one input
event, and for each the time the next frame spends in the designer's callback (the pass, its
analysis, the sweep in sight, the pictures put in place), from that frame's requestAnimationFrame
timestamp to the callback's end (with what the browser did before it in that frame), and to the
end of the style and layout that the change asks for. Prints the median and the worst of each
against one frame (16.7 ms), and the designer's own split of its callback: the module (the
design and the sweep) and the page (figures and pictures put in place).
A report: exits 0 whether or not the frame is met, non-zero only when the page cannot be built
or loaded.

    bench/web/designer_sliders.py [MOVES] [PAGE ...]
        MOVES  200 by default
        PAGE   pages to time instead of the web build's, alternately, three rounds each: an
               older build beside this one, on a shared machine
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
ROUNDS = 3

MOVES_SCRIPT = """
    const [moves, done] = [arguments[0], arguments[arguments.length - 1]];
    const root = document.getElementById('designer');
    root.designerProfile = [];
    const slider = document.getElementById('designer-load-slider');
    const times = [];
    let i = 0;
    const step = () => {
        if (i === moves) { done([times, root.designerProfile]); return; }
        slider.value = String(50000 + 1000 * (i % 150));
        // Asked for before and after the designer's own callback, these two run on either
        // side of it in the next frame: the time between is the design's.
        let before = 0;
        requestAnimationFrame(() => { before = performance.now(); });
        slider.dispatchEvent(new Event('input', { bubbles: true }));
        requestAnimationFrame((frame) => {
            const now = performance.now();
            // The style and layout the browser would do after the callbacks, done here.
            root.getBoundingClientRect();
            const laid = performance.now();
            times.push([now - before, now - frame, laid - frame]);
            ++i;
            setTimeout(step, 0);
        });
    };
    step();"""


def run(page, moves):
    with browser.chromium("ru-RU", width=1280, height=1000) as driver:
        driver.set_script_timeout(120)
        driver.get(page + "#valve=ECC83&supply=300&load=100k&bias=-1.5&drive=1")
        WebDriverWait(driver, 20).until(lambda d: d.execute_script(
            "return document.getElementById('designer').designerDrawn === true"))
        times, profile = driver.execute_async_script(MOVES_SCRIPT, moves)
        errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    return times, profile, errors


def report(name, values, moves):
    values = sorted(values)
    print(f"  {name}: median {values[len(values) // 2]:.1f} ms, worst {values[-1]:.1f} ms, "
          f"within one frame ({FRAME_MS:.1f} ms): {sum(t <= FRAME_MS for t in values)} "
          f"of {moves}")


def main():
    moves = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    pages = [pathlib.Path(p).resolve().as_uri() for p in sys.argv[2:]]
    if not pages:
        subprocess.run(["cmake", "--build", "--preset", "web", "--target", "harmcalc_page"],
                       cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
        pages = [(ROOT / "build" / "web" / "ui" / "web" / "harmcalc.html").as_uri()]
    rounds = ROUNDS if len(pages) > 1 else 1
    results = {page: ([], [], 0) for page in pages}
    for _ in range(rounds):
        for page in pages:
            times, profile, errors = run(page, moves)
            kept_times, kept_profile, kept_errors = results[page]
            results[page] = (kept_times + times, kept_profile + profile,
                             kept_errors + len(errors))
    for page, (times, profile, errors) in results.items():
        count = len(times)
        print(f"{page}: {count} slider moves ({rounds} × {moves})")
        report("the design's callback", [t[0] for t in times], count)
        report("the frame's start to the callback's end", [t[1] for t in times], count)
        report("the frame's start to its style and layout", [t[2] for t in times], count)
        if profile:
            module = sorted(p[0] for p in profile)
            rest = sorted(p[1] for p in profile)
            print(f"  the callback's median: the module {module[len(module) // 2]:.1f} ms, "
                  f"the page {rest[len(rest) // 2]:.1f} ms")
        print(f"  console errors: {errors}")


if __name__ == "__main__":
    main()
