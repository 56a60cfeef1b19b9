#!/usr/bin/env python3
"""Copies the first window into the page: opens the page made by make_page.py in headless
Chromium, takes the first window as the program draws it at the moment it is shown, and writes
the page with that window already in it, so that a browser shows it before the program's module
has been compiled (first.js shows it; bridge.js takes it over). Positions are kept as data, since
the page's policy admits no style attribute, and the emblem's picture is left out, as it comes a
frame later in any case.

    first_window.py --page PAGE --output OUTPUT"""

import argparse
import html
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "web"))

import browser  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

# Run before the page's own scripts: keeps the window as it is when the program marks it shown.
TAKE = """
const mark = performance.mark.bind(performance);
performance.mark = (name, ...rest) => {
    if (name === 'harmcalc-shown' && window.harmcalcFirst === undefined) {
        const copy = document.getElementById('harmcalc').cloneNode(true);
        for (const element of copy.querySelectorAll('[style]')) {
            element.dataset.style = element.getAttribute('style');
            element.removeAttribute('style');
        }
        for (const image of copy.querySelectorAll('img')) {
            image.removeAttribute('src');
            image.removeAttribute('srcset');
        }
        window.harmcalcFirst = { markup: copy.innerHTML, focus: document.activeElement.id,
                                 title: document.title };
    }
    return mark(name, ...rest);
};"""
EMPTY = '<main id="harmcalc"></main>'
TITLE = "<title>harmcalc</title>"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--output", required=True, type=pathlib.Path)
    args = parser.parse_args()
    page = args.page.read_text(encoding="utf-8")
    if page.count(EMPTY) != 1 or page.count(TITLE) != 1:
        sys.exit(f"first_window.py: {args.page} must hold {EMPTY} and {TITLE} once")
    with browser.chromium() as driver:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TAKE})
        driver.get(args.page.resolve().as_uri())
        first = WebDriverWait(driver, 60).until(lambda d: d.execute_script("""
            const failed = document.getElementById('harmcalc-failed');
            if (failed && !failed.hidden) return 'failed';
            return window.harmcalcFirst || null;"""))
    if first == "failed" or not first["focus"] or "<script" in first["markup"]:
        sys.exit(f"first_window.py: {args.page} did not show its first window")
    window = (f'<main id="harmcalc" hidden data-focus="{html.escape(first["focus"])}">'
              f'{first["markup"]}</main>')
    title = f"<title>{html.escape(first['title'])}</title>"
    page = page.replace(EMPTY, window).replace(TITLE, title)
    args.output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
