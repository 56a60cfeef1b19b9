#!/usr/bin/env python3
"""Pictures of the page's three panels, taken in headless Chromium under Russian settings, for
the README: docs/web-main-window.png, docs/web-single-ended-window.png (100, 75, 50, 27, 5) and
docs/web-push-pull-window.png (120, 75, 40 at 3 %), and the view of the single-ended stage below
its window, docs/web-stage.png, and the designer below the windows, docs/web-designer.png (the
ECC83 at 300 V, 100 kΩ, −1.5 V, 1 V).

    tests/web/screenshots.py     builds the page first (cmake --preset web)
"""

import pathlib
import subprocess
import sys

sys.dont_write_bytecode = True
ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))

import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def shown(driver, form):
    return driver.execute_script(
        "const f = document.getElementById(arguments[0]); return f !== null && !f.hidden", form)


def main():
    for command in (["cmake", "--preset", "web"],
                    ["cmake", "--build", "--preset", "web", "--target", "harmcalc_page"]):
        subprocess.run(command, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    page = (ROOT / "build" / "web" / "ui" / "web" / "harmcalc.html").as_uri()
    docs = ROOT / "docs"
    with browser.chromium("ru-RU", width=800, height=600) as driver:
        def open_page(button=None):
            driver.get(page)
            WebDriverWait(driver, 20).until(lambda d: shown(d, "Form1"))
            if button:
                driver.find_element(By.ID, f"Form1-{button}").click()

        def calculate(form, texts):
            for i, text in enumerate(texts):
                driver.find_element(By.ID, f"{form}-Text{i + 1}").send_keys(text)
            driver.find_element(By.ID, f"{form}-Command1").click()

        open_page()
        # The emblem comes in the frame after the window.
        WebDriverWait(driver, 20).until(lambda d: d.execute_script(
            "const i = document.getElementById('Form1-Image1');"
            "return i.currentSrc !== '' && i.complete && i.naturalWidth > 0"))
        driver.find_element(By.ID, "Form1").screenshot(str(docs / "web-main-window.png"))
        open_page("Command1")
        calculate("Form2", ["100", "75", "50", "27", "5"])
        driver.find_element(By.ID, "Form2").screenshot(str(docs / "web-single-ended-window.png"))
        driver.set_window_size(1040, 1400)
        driver.find_element(By.ID, "Form2-stage").screenshot(str(docs / "web-stage.png"))
        driver.set_window_size(800, 600)
        open_page("Command2")
        driver.find_element(By.ID, "Form3-List1").find_elements(By.TAG_NAME, "option")[2].click()
        calculate("Form3", ["120", "75", "40"])
        driver.find_element(By.ID, "Form3").screenshot(str(docs / "web-push-pull-window.png"))
    # The designer beside its pictures, drawn at 0.8 of its size: the whole section in a picture
    # the README keeps small.
    with browser.chromium("ru-RU", width=1300, height=1700, scale=0.8) as driver:
        driver.get(page + "#valve=ECC83&supply=300&load=100k&bias=-1.5&drive=1")
        WebDriverWait(driver, 20).until(lambda d: d.execute_script(
            "return document.getElementById('designer').designerDrawn === true"))
        designer = driver.find_element(By.ID, "designer")
        driver.execute_script("arguments[0].scrollIntoView()", designer)
        designer.screenshot(str(docs / "web-designer.png"))


if __name__ == "__main__":
    main()
