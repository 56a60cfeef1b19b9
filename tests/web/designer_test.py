#!/usr/bin/env python3
"""The designer below the windows, in headless Chromium, against the companion built from the
same code: the same figures and byte for byte the same pictures for the same design.

    designer_test.py SUITE    one of the classes below; the page comes from HARMCALC_PAGE and
                              the companion from HARMCALC_CLI
"""

import sys

sys.dont_write_bytecode = True

import csv  # noqa: E402
import io  # noqa: E402
import json  # noqa: E402
import os  # noqa: E402
import pathlib  # noqa: E402
import re  # noqa: E402
import subprocess  # noqa: E402
import tempfile  # noqa: E402
import unittest  # noqa: E402
import urllib.parse  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

import browser  # noqa: E402

PAGE = pathlib.Path(os.environ["HARMCALC_PAGE"]).resolve().as_uri()
CLI = os.environ["HARMCALC_CLI"]
SKIPPED = 77  # ctest's SKIP_RETURN_CODE: no companion built beside the page

# One design per library valve, as the page's fragment holds it; each gives a shown pass.
LIBRARY_CASES = [
    {"valve": "ECC83", "supply": "300", "load": "100k", "bias": "-1.5", "drive": "1"},
    {"valve": "ECC82", "supply": "300", "load": "20k", "bias": "-8.5", "drive": "4"},
    {"valve": "6SN7", "supply": "300", "load": "20k", "bias": "-8", "drive": "4"},
    {"valve": "6Н8С", "supply": "300", "load": "20k", "bias": "-8", "drive": "4"},
    {"valve": "2A3", "transformer": "1", "supply": "250", "load": "2.5k", "bias": "-45",
     "drive": "20"},
    {"valve": "300B", "transformer": "1", "supply": "350", "load": "3k", "bias": "-70",
     "drive": "30"},
    {"valve": "ECC83", "push_pull": "1", "mismatch": "5", "supply": "300", "load": "200k",
     "cathode": "1.5k", "drive": "1"},
]

# The figures both give, member by member (the companion's JSON names).
FIGURES = ["status", "push_pull", "Ua0", "Ia0", "Eg0", "ordinates", "grids", "anode_voltages",
           "texts", "Harm2", "Harm3", "Harm4", "HarmTotal", "ua_swing", "gain", "power",
           "dissipation", "warnings"]

# A family the tests make from Koren's model of the ECC83 at eight grid voltages.
KOREN_ECC83 = (98.11, 1.459, 1734.7, 754.39, 119.9)


def koren(ua, ug, mu=98.11, ex=1.459, kg1=1734.7, kp=754.39, kvb=119.9):
    import math
    e1 = ua / kp * math.log1p(math.exp(kp * (1 / mu + (ug + 0.5) / math.sqrt(kvb + ua * ua))))
    return 0.0 if e1 <= 0 else 2 * e1 ** ex / kg1 * 1000


def family_csv(rows=41):
    """The family at rows anode voltages from 0 to 400 V."""
    grids = [0, -0.5, -1, -1.5, -2, -2.5, -3, -4]
    lines = ["Ua," + ",".join(str(g) for g in grids)]
    for i in range(rows):
        ua = 400 * i / (rows - 1)
        lines.append(f"{ua:g}," + ",".join(f"{koren(ua, g):.6f}" for g in grids))
    return "\n".join(lines) + "\n"


def arguments(case):
    """The companion's options for a fragment's design."""
    args = []
    for key, value in case.items():
        if key in ("transformer", "push_pull"):
            args.append(f"--{key.replace('_', '-')}")
        elif key != "curves":
            args += [f"--{key}", value]
        else:
            args += ["--curves", value]
    return args


def companion(args, cwd=None, check=True):
    completed = subprocess.run([CLI, "design", *args], capture_output=True, cwd=cwd,
                               env=dict(os.environ, LC_ALL="C"))
    if check and completed.returncode != 0:
        raise AssertionError(completed.stderr.decode())
    return completed


class DesignerTest(unittest.TestCase):
    language = "en-US"

    @classmethod
    def setUpClass(cls):
        cls.session = browser.chromium(cls.language, width=1280, height=1000)
        cls.driver = cls.session.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="harmcalc-designer-")
        self.folder = pathlib.Path(self.work.name)

    def tearDown(self):
        self.work.cleanup()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, fragment=""):
        self.driver.get("about:blank")
        self.driver.get(PAGE + fragment)
        self.wait_drawn()

    def result(self):
        return self.js("return document.getElementById('designer').designerResult || null")

    def wait_drawn(self):
        """Until the frame after the last change has drawn its design."""
        WebDriverWait(self.driver, 20).until(lambda _: self.js(
            "const d = document.getElementById('designer');"
            "return !d.hidden && d.designerDrawn === true"))

    def pictures(self):
        return self.js("return ['designer-picture', 'designer-sweep-load', "
                       "'designer-sweep-bias'].map(id => document.querySelector("
                       "`#${id}.designer-picture, #${id} .designer-picture`).svgText || '')")

    def type(self, key, text):
        box = self.driver.find_element(By.ID, f"designer-{key}")
        self.js("arguments[0].value = ''", box)
        box.send_keys(text)
        self.wait_drawn()

    def companion_design(self, case, cwd=None):
        """The companion's figures and its three pictures for the design."""
        args = arguments(case)
        figures = json.loads(companion([*args, "--json"], cwd=cwd).stdout)
        pictures = []
        plot = self.folder / "plot.svg"
        companion([*args, "--plot", str(plot)], cwd=cwd)
        pictures.append(plot.read_text(encoding="utf-8"))
        values = self.result()["values"]
        cathode = "cathode" in case
        load = f"{values['load'] * 0.25!r}:{values['load'] * 4!r}:31"
        bias = (f"{values['cathode'] * 0.25!r}:{values['cathode'] * 4!r}:31" if cathode
                else f"{values['bias'] * 2!r}:{values['bias'] * 0.1!r}:31")
        tables = []
        for sweep in (f"load={load}", f"bias={bias}"):
            table = companion([*args, "--sweep", sweep, "--csv", "--plot", str(plot)], cwd=cwd)
            pictures.append(plot.read_text(encoding="utf-8"))
            tables.append(table.stdout.decode("utf-8"))
        return figures, pictures, tables

    def assert_same_as_companion(self, case, cwd=None):
        page = self.result()
        figures, pictures, tables = self.companion_design(case, cwd)
        for name in FIGURES:
            self.assertEqual(page.get(name), figures.get(name), name)
        # The direct analysis takes its cosines from the C library, whose last bit differs
        # between the page's and the system's.
        self.assertAlmostEqual(page["fourier"]["thd"], figures["fourier"]["thd"], delta=1e-12)
        if figures["push_pull"]:
            self.assertEqual(page["arm_ordinates"], figures["arm_ordinates"])
            self.assertEqual(page["asymmetry_percent"], figures["asymmetry_percent"])
        page_pictures = self.pictures()
        for mine, theirs in zip(page_pictures, pictures):
            self.assertIn("<svg", mine[:200])
            self.assertEqual(mine, theirs)
        page_tables = self.js("return document.getElementById('designer').designerTables")
        for mine, theirs in zip([page_tables["load"], page_tables["bias"]], tables):
            mine_rows = list(csv.reader(io.StringIO(mine)))
            theirs_rows = list(csv.reader(io.StringIO(theirs)))
            self.assertEqual(len(mine_rows), len(theirs_rows))
            self.assertEqual(mine_rows[0], theirs_rows[0])
            # The swept value, validity, least point and reason exactly; the figures to the
            # last bits that the C libraries' exp, log and cos may differ in (the page's
            # wasi-libc, the companion's system library).
            exact = [0, 1, 10, 11]
            for mine_row, theirs_row in zip(mine_rows[1:], theirs_rows[1:]):
                self.assertEqual([mine_row[i] for i in exact], [theirs_row[i] for i in exact])
                for i in range(2, 10):
                    if theirs_row[i]:
                        self.assertAlmostEqual(float(mine_row[i]), float(theirs_row[i]),
                                               delta=1e-9 * max(1.0, abs(float(theirs_row[i]))))
        line = self.js("return document.getElementById('designer').designerResultsLine()")
        self.assertEqual(line.split("\t"),
                         [repr(v) if v != int(v) else str(v) for v in figures["ordinates"]] +
                         figures["texts"])


def fragment(case):
    return "#" + "&".join(f"{urllib.parse.quote(k)}={urllib.parse.quote(v)}"
                          for k, v in case.items())


class Companion(DesignerTest):
    def test_each_library_valve_gives_the_companions_figures_and_pictures(self):
        for case in LIBRARY_CASES:
            with self.subTest(case=case):
                self.open(fragment(case))
                self.assert_same_as_companion(case)

    def test_a_family_opened_through_the_file_input_gives_the_companions_design(self):
        name = "ecc83-family.csv"
        (self.folder / name).write_text(family_csv(), encoding="utf-8")
        self.open()
        self.driver.find_element(By.ID, "designer-file").send_keys(str(self.folder / name))
        WebDriverWait(self.driver, 20).until(lambda _: self.result()["valve"] == name)
        self.wait_drawn()
        status = self.driver.find_element(By.ID, "designer-curves-status").text
        self.assertEqual(status, f"{name}: кривых 8")
        case = {"curves": name, "supply": "300", "load": "100k", "bias": "-1.5", "drive": "1"}
        self.assert_same_as_companion(case, cwd=self.folder)

    def test_every_file_fault_shows_the_companions_message_with_line_and_column(self):
        header = "Ua,0,-1\n"
        cases = {
            "not-a-number": header + "0,0,0\n100,1.5,x\n",
            "duplicate-grid": "Ua,0,0\n0,0,0\n100,1,2\n",
            "ua-not-increasing": header + "0,0,0\n100,1,1\n50,2,2\n",
            "one-curve": "Ua,0\n0,0\n100,1\n",
            "negative-current": header + "0,0,0\n100,1,-1\n",
        }
        self.open(fragment(LIBRARY_CASES[0]))
        before = self.result()
        for label, text in cases.items():
            with self.subTest(label=label):
                name = f"{label}.csv"
                (self.folder / name).write_text(text, encoding="utf-8")
                expected = companion(["--curves", name, "--supply", "300", "--load", "100k",
                                      "--bias", "-1", "--drive", "1"], cwd=self.folder,
                                     check=False)
                self.assertEqual(expected.returncode, 1)
                message = expected.stderr.decode().strip().removeprefix("harmcalc-cli: ")
                self.assertRegex(message, rf"^{name}:\d+:\d+: ")
                box = self.driver.find_element(By.ID, "designer-file")
                box.send_keys(str(self.folder / name))
                WebDriverWait(self.driver, 20).until(lambda _: self.driver.find_element(
                    By.ID, "designer-curves-status").text == message)
                # The design before the faulty file stays, and the windows still work.
                self.assertEqual(self.result()["ordinates"], before["ordinates"])
                self.js("arguments[0].value = ''", box)
        self.driver.find_element(By.ID, "Form1-Command1").click()
        self.assertTrue(self.js("return !document.getElementById('Form2').hidden"))

    def test_slider_moves_end_in_the_design_that_their_address_gives(self):
        """The sweep out of sight and the address follow a change later than its frame: after
        a drag they are those of the last position, as a fresh page on its address makes them."""
        for case in (LIBRARY_CASES[0], LIBRARY_CASES[-1]):
            with self.subTest(case=case):
                self.open(fragment(case))
                self.js("""
                    const slider = document.getElementById('designer-load-slider');
                    for (let i = 0; i < 40; ++i) {
                        slider.value = String(Number(slider.min) + 997 * i);
                        slider.dispatchEvent(new Event('input', { bubbles: true }));
                    }""")
                self.wait_drawn()
                dragged, pictures = self.result(), self.pictures()
                self.assertEqual(set(dragged["sweeps"]), {"load", "bias"})
                self.open(self.js("return location.hash"))
                self.assertEqual(self.result(), dragged)
                self.assertEqual(self.pictures(), pictures)

    def test_a_print_holds_both_sweeps_drawn(self):
        self.open(fragment(LIBRARY_CASES[0]))
        self.js("dispatchEvent(new Event('beforeprint'))")
        drawn = self.js("return [...document.querySelectorAll('#designer [role=tabpanel]')]"
                        ".map(p => p.querySelector('.designer-picture svg') !== null)")
        self.assertEqual(drawn, [True, True])

    def test_each_picture_shown_is_its_text_with_clips_of_its_own(self):
        self.open(fragment(LIBRARY_CASES[-1]))
        self.driver.find_element(By.ID, "designer-tab-bias").click()
        self.wait_drawn()
        self.driver.find_element(By.ID, "designer-tab-load").click()
        problems = self.js("""
            const problems = [];
            const ids = [...document.querySelectorAll('[id]')].map(e => e.id);
            if (new Set(ids).size !== ids.length)
                problems.push('ids repeat');
            const shape = (svg) => [...svg.querySelectorAll('*')]
                .map(e => `${e.localName} ${e.getAttribute('points') || ''} ${e.childElementCount ? '' : e.textContent}`);
            for (const place of document.querySelectorAll('#designer .designer-picture')) {
                const shown = place.querySelector('svg');
                const text = new DOMParser().parseFromString(place.svgText, 'image/svg+xml')
                    .documentElement;
                if (!shown) { problems.push('not drawn'); continue; }
                if (JSON.stringify(shape(shown)) !== JSON.stringify(shape(text)))
                    problems.push('not its text');
                for (const user of shown.querySelectorAll('[clip-path]')) {
                    const id = user.getAttribute('clip-path').match(/url\(#(.*)\)/)[1];
                    const clip = document.getElementById(id);
                    if (!clip || clip.closest('svg') !== shown || clip.localName !== 'clipPath')
                        problems.push(`clip ${id} not its own`);
                }
            }
            return problems;""")
        self.assertEqual(problems, [])


class Privacy(DesignerTest):
    def test_a_dropped_family_is_read_here_with_no_request_nothing_stored_no_error(self):
        self.open(fragment(LIBRARY_CASES[0]))
        self.driver.get_log("performance")
        self.driver.get_log("browser")
        # A file dropped on the section, as a file manager drops it.
        self.js("""
            const data = new DataTransfer();
            data.items.add(new File([arguments[0]], 'dropped.csv', { type: 'text/csv' }));
            const section = document.getElementById('designer');
            section.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true,
                                                              cancelable: true }));
            section.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true,
                                                          cancelable: true }));""", family_csv())
        WebDriverWait(self.driver, 20).until(lambda _: self.result()["valve"] == "dropped.csv")
        self.wait_drawn()
        self.type("load", "150k")
        self.driver.find_element(By.ID, "designer-tab-bias").click()
        self.driver.find_element(By.ID, "designer-least-bias").click()
        self.wait_drawn()
        self.assertTrue(self.result()["valid"])
        requests = [json.loads(entry["message"])["message"]
                    for entry in self.driver.get_log("performance")]
        sent = [m["params"]["request"]["url"] for m in requests
                if m["method"] == "Network.requestWillBeSent"]
        self.assertEqual(sent, [])
        stored = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            indexedDB.databases().then(databases => done(
                [document.cookie, localStorage.length, sessionStorage.length, databases.length]));
            """)
        self.assertEqual(stored, ["", 0, 0, 0])
        severe = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(severe, [])


class Phone(DesignerTest):
    """A phone held upright: one column, every control on the screen, thumb-sized sliders."""

    @classmethod
    def setUpClass(cls):
        cls.session = browser.chromium(cls.language, width=375, height=812, scale=2.0)
        cls.driver = cls.session.__enter__()

    def test_at_375_px_every_control_is_on_screen_and_the_sliders_take_a_thumb(self):
        for case in (LIBRARY_CASES[0], LIBRARY_CASES[-1]):
            with self.subTest(case=case):
                self.open(fragment(case))
                controls = self.js("""
                    return [...document.querySelectorAll(
                        '#designer input, #designer button, #designer select')]
                        .filter(e => e.offsetParent !== null && !e.closest('.visually-hidden')
                                     && !e.classList.contains('visually-hidden'))
                        .map(e => ({ id: e.id || e.textContent, type: e.type,
                                     inputmode: e.getAttribute('inputmode'),
                                     rect: e.getBoundingClientRect().toJSON() }));""")
                width = self.js("return document.documentElement.clientWidth")
                self.assertGreater(len(controls), 10)
                for control in controls:
                    self.assertGreaterEqual(control["rect"]["left"], 0, control)
                    self.assertLessEqual(control["rect"]["right"], width, control)
                    if control["type"] == "range":
                        self.assertGreaterEqual(control["rect"]["height"], 44, control)
                    if control["type"] == "text":
                        self.assertEqual(control["inputmode"], "decimal", control)
                self.assertLessEqual(self.js("return document.getElementById('designer')"
                                             ".getBoundingClientRect().right"), width)


class Access(DesignerTest):
    """axe-core finds nothing wrong in the designer's states, light or dark, and the keyboard
    alone reaches and works every control."""

    def violations(self):
        return browser.axe_violations(self.driver, self.driver.find_element(By.ID, "designer"))

    def states(self):
        yield "library", lambda: self.open(fragment(LIBRARY_CASES[0]))
        yield "push-pull", lambda: self.open(fragment(LIBRARY_CASES[-1]))
        yield "koren", lambda: self.open(fragment({
            "mu": "98.11", "ex": "1.459", "kg1": "1734.7", "kp": "754.39", "kvb": "119.9",
            "supply": "300", "load": "100k", "bias": "-1.5", "drive": "1"}))

        def invalid():
            self.open(fragment(LIBRARY_CASES[0]))
            self.type("load", "abc")
        yield "invalid box", invalid
        yield "refused", lambda: self.open(fragment(dict(LIBRARY_CASES[0], drive="50")))

        def faulty_file():
            self.open(fragment(LIBRARY_CASES[0]))
            path = self.folder / "bad.csv"
            path.write_text("Ua,0\n0,0\n", encoding="utf-8")
            self.driver.find_element(By.ID, "designer-file").send_keys(str(path))
            WebDriverWait(self.driver, 20).until(lambda _: self.driver.find_element(
                By.ID, "designer-curves-status").text.startswith("bad.csv:"))
        yield "file fault", faulty_file

        def bias_tab():
            self.open(fragment(LIBRARY_CASES[0]))
            self.driver.find_element(By.ID, "designer-tab-bias").click()
        yield "bias tab", bias_tab

    def test_no_violation_in_the_designers_states_light_or_dark(self):
        browser.assert_no_violation_light_or_dark(self)

    def test_the_keyboard_reaches_every_control_and_works_them(self):
        self.open(fragment(LIBRARY_CASES[0]))
        # A group of radio buttons is one stop of Tab, its choices the arrows' (as below).
        name = """const name = e => e.type === 'radio' ? `group ${e.name}` : (e.id || e.textContent);"""
        controls = set(self.js(name + """
            return [...document.querySelectorAll('#designer input, #designer button, '
                                                  + '#designer select')]
                .filter(e => e.offsetParent !== null && e.tabIndex >= 0).map(name);"""))
        self.js("document.getElementById('designer-source-library').focus()")
        reached = set()
        for _ in range(200):
            reached.add(self.js(name + "return name(document.activeElement)"))
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            if not self.js("return document.getElementById('designer')"
                           ".contains(document.activeElement)"):
                break
        self.assertEqual(controls - reached, set())
        # A slider moved by the keyboard changes its box and the design.
        before = self.result()["values"]["supply"]
        self.js("document.getElementById('designer-supply-slider').focus()")
        ActionChains(self.driver).send_keys(Keys.ARROW_RIGHT).perform()
        self.wait_drawn()
        self.assertEqual(self.result()["values"]["supply"], before + 1)
        # A choice made by the keyboard: the cathode resistor instead of the fixed bias.
        self.js("document.getElementById('designer-bias-kind-fixed').focus()")
        ActionChains(self.driver).send_keys(Keys.ARROW_DOWN).perform()
        self.wait_drawn()
        self.assertTrue(self.driver.find_element(By.ID, "designer-cathode").is_displayed())
        self.assertNotEqual(self.result()["values"]["cathode"], 0)


class Windows(DesignerTest):
    def test_a_design_moved_to_the_se_window_gives_the_same_four_results_there(self):
        for case in LIBRARY_CASES[:-1]:
            with self.subTest(case=case):
                self.open(fragment(case))
                texts = self.result()["texts"]
                self.driver.find_element(By.ID, "designer-transfer").click()
                self.assertTrue(self.js("return !document.getElementById('Form2').hidden"))
                typed = [self.driver.find_element(By.ID, f"Form2-Text{n}").get_attribute("value")
                         for n in range(1, 6)]
                self.assertEqual([float(t) for t in typed], self.result()["ordinates"])
                self.driver.find_element(By.ID, "Form2-Command1").click()
                results = [self.driver.find_element(By.ID, f"Form2-Label{n}")
                           .get_attribute("textContent") for n in (9, 10, 11, 12)]
                self.assertEqual(results, texts)

    def test_a_push_pull_design_fills_the_pp_window_with_one_arm_and_its_row(self):
        self.open(fragment(LIBRARY_CASES[-1]))
        design = self.result()
        self.driver.find_element(By.ID, "designer-transfer").click()
        self.assertTrue(self.js("return !document.getElementById('Form3').hidden"))
        typed = [self.driver.find_element(By.ID, f"Form3-Text{n}").get_attribute("value")
                 for n in range(1, 4)]
        self.assertEqual([float(t) for t in typed], design["arm_ordinates"])
        row = self.js("return document.getElementById('Form3-List1').selectedIndex")
        self.assertEqual(row + 1 if row >= 0 else None, design["asymmetry_percent"])

    def test_the_other_window_is_reached_by_a_new_run_as_the_hint_says(self):
        """The main window opens SE or PP once: with the other one open, or the program ended,
        the hint says how to start again, and doing so moves the design."""
        again = ("Чтобы начать заново, обновите страницу (F5) — проект сохранится в адресе — "
                 "и снова нажмите «Перенести в окно {}».")
        cases = [
            (LIBRARY_CASES[-1], "Form1-Command1", "Form3",
             "Окно PP открывается только из главного окна, а оно закрыто: программа уже "
             "работает в окне SE. " + again.format("PP")),
            (LIBRARY_CASES[0], "Form1-Command2", "Form2",
             "Окно SE открывается только из главного окна, а оно закрыто: программа уже "
             "работает в окне PP. " + again.format("SE")),
            (LIBRARY_CASES[0], "Form1-Command3", "Form2",
             "Программа завершена. " + again.format("SE")),
        ]
        for case, first, form, hint in cases:
            with self.subTest(first=first, form=form):
                self.open(fragment(case))
                self.driver.find_element(By.ID, first).click()
                self.driver.find_element(By.ID, "designer-transfer").click()
                note = self.driver.find_element(By.ID, "designer-transfer-note")
                self.assertEqual(note.get_attribute("textContent"), hint)
                self.assertEqual(note.get_attribute("role"), "status")
                self.assertTrue(self.js(
                    "const f = document.getElementById(arguments[0]); return !f || f.hidden",
                    form))
                # As the hint says: the reload keeps the design, and the move goes through.
                expected = self.result()
                self.driver.refresh()
                self.wait_drawn()
                self.assertEqual(self.result(), expected)
                self.driver.find_element(By.ID, "designer-transfer").click()
                self.assertTrue(self.js(f"return !document.getElementById('{form}').hidden"))
                self.assertEqual(self.driver.find_element(By.ID, "designer-transfer-note")
                                 .get_attribute("textContent"), "")
                boxes = 3 if form == "Form3" else 5
                typed = [float(self.driver.find_element(By.ID, f"{form}-Text{n}")
                               .get_attribute("value")) for n in range(1, boxes + 1)]
                self.assertEqual(typed, expected["arm_ordinates" if boxes == 3 else "ordinates"])

    def test_an_invalid_box_is_marked_with_its_reason_and_never_read_as_zero(self):
        self.open(fragment(LIBRARY_CASES[0]))
        for text in ("4,7,1", "abc", "", "1e3k"):
            with self.subTest(text=text):
                self.type("load", text)
                box = self.driver.find_element(By.ID, "designer-load")
                self.assertEqual(box.get_attribute("aria-invalid"), "true")
                reason = self.driver.find_element(By.ID, box.get_attribute("aria-describedby"))
                self.assertTrue(reason.text)
                self.assertIn("invalid", self.result())
        for text, load in (("100k", 100e3), ("4k7", 4.7e3), ("47,5k", 47.5e3), ("220000", 220e3)):
            with self.subTest(text=text):
                self.type("load", text)
                self.assertIsNone(self.driver.find_element(By.ID, "designer-load")
                                  .get_attribute("aria-invalid"))
                self.assertEqual(self.result()["values"]["load"], load)


class Keeping(DesignerTest):
    def test_the_fragment_survives_a_reload_back_and_a_new_browser(self):
        self.open(fragment(LIBRARY_CASES[0]))
        self.type("load", "150k")
        link = self.js("return location.href")
        self.assertIn("load=150k", link)
        expected = self.result()
        self.driver.refresh()
        self.wait_drawn()
        self.assertEqual(self.result(), expected)
        self.driver.get("about:blank")
        self.driver.back()
        self.wait_drawn()
        self.assertEqual(self.result(), expected)
        with browser.chromium(self.language) as other:
            other.get(link)
            WebDriverWait(other, 20).until(lambda _: other.execute_script(
                "return document.getElementById('designer').designerDrawn === true"))
            self.assertEqual(other.execute_script(
                "return document.getElementById('designer').designerResult"), expected)

    def open_family(self, name, text):
        (self.folder / name).write_text(text, encoding="utf-8")
        self.driver.find_element(By.ID, "designer-file").send_keys(str(self.folder / name))
        WebDriverWait(self.driver, 20).until(lambda _: (self.result() or {}).get("valve") == name)
        self.wait_drawn()

    def curves_status(self):
        return self.driver.find_element(By.ID, "designer-curves-status").get_attribute(
            "textContent")

    def test_a_family_opened_from_a_file_comes_back_from_the_address(self):
        name = "ecc83-family.csv"
        self.open()
        self.open_family(name, family_csv())
        expected, pictures = self.result(), self.pictures()
        self.assertNotIn("invalid", expected)
        link = self.js("return location.href")
        self.assertIn("curves_data=", link)
        from_address = f"{name}: кривых 8 (из адреса страницы)"
        self.driver.refresh()
        self.wait_drawn()
        self.assertEqual((self.result(), self.pictures()), (expected, pictures))
        self.assertEqual(self.curves_status(), from_address)
        self.driver.get("about:blank")
        self.driver.back()
        self.wait_drawn()
        self.assertEqual((self.result(), self.pictures()), (expected, pictures))
        with browser.chromium(self.language) as other:
            other.get(link)
            WebDriverWait(other, 20).until(lambda _: other.execute_script(
                "return document.getElementById('designer').designerDrawn === true"))
            self.assertEqual(other.execute_script(
                "return document.getElementById('designer').designerResult"), expected)
            self.assertEqual(other.execute_script(
                "return document.getElementById('designer-curves-status').textContent"),
                from_address)

    def test_a_family_too_large_for_the_address_is_named_there_and_asked_for_again(self):
        name = "fine-family.csv"
        self.open()
        self.open_family(name, family_csv(rows=4001))
        expected = self.result()
        self.assertNotIn("invalid", expected)
        link = self.js("return location.href")
        self.assertIn(f"curves={name}&curves_sum=", link)
        self.assertNotIn("curves_data", link)
        self.driver.refresh()
        self.wait_drawn()
        # No design on no family, and the page says so plainly; the address still names it.
        self.assertEqual(self.result()["invalid"], {"curves": "Откройте файл характеристик"})
        self.assertEqual(self.curves_status(),
                         f"Файл характеристик «{name}» слишком велик, чтобы храниться в адресе: "
                         "откройте его снова (кнопкой выбора файла выше или перетащив на этот "
                         "раздел).")
        self.assertEqual(self.js("return location.href"), link)
        self.open_family(name, family_csv(rows=4001))
        self.assertEqual(self.result(), expected)
        self.assertEqual(self.js("return location.href"), link)

    def test_a_damaged_family_in_the_address_gives_no_design(self):
        design = "&supply=300&load=100k&bias=-1.5&drive=1"
        damaged = re.escape("Файл характеристик «x.csv» в адресе повреждён: откройте этот файл "
                            "снова.") + "$"
        for data, status in (("AAAA", damaged), ("!!", damaged),
                             # A well-formed stream of a faulty file: the reader's own message.
                             ("C03UMdDRNeQyAFIGXIYGBjqGOhVcAA", r"x\.csv:3:\d+: ")):
            with self.subTest(data=data):
                self.open(f"#curves=x.csv&curves_data={data}{design}")
                self.assertIn("invalid", self.result())
                self.assertRegex(self.curves_status(), "^" + status)

    def saved_project(self):
        """The file "Сохранить проект" writes, as the page hands it to the browser."""
        self.js("""
            window.savedProject = null;
            const make = URL.createObjectURL;
            URL.createObjectURL = (blob) => {
                blob.text().then(text => { window.savedProject = text; });
                return make(blob);
            };""")
        self.driver.find_element(By.ID, "designer-save").click()
        WebDriverWait(self.driver, 20).until(lambda _: self.js("return window.savedProject"))
        return self.js("return window.savedProject")

    def test_a_project_goes_from_the_page_to_the_companion_and_back(self):
        for case in (LIBRARY_CASES[0], LIBRARY_CASES[4], LIBRARY_CASES[-1]):
            with self.subTest(case=case):
                self.open(fragment(case))
                page = self.result()
                project = self.folder / "project.json"
                project.write_text(self.saved_project(), encoding="utf-8")
                theirs = json.loads(companion(["--project", str(project), "--json"]).stdout)
                for name in FIGURES:
                    self.assertEqual(page.get(name), theirs.get(name), name)
                # And back: the file opened in a fresh page gives the same design.
                self.open()
                self.driver.find_element(By.ID, "designer-project").send_keys(str(project))
                WebDriverWait(self.driver, 20).until(
                    lambda _: self.result().get("ordinates") == page["ordinates"])
                self.wait_drawn()
                self.assertEqual(self.result(), page)

    def test_a_koren_model_goes_into_the_project_as_numbers(self):
        case = {"mu": "98.11", "ex": "1.459", "kg1": "1k7347", "kp": "754,39", "kvb": "119.9",
                "supply": "300", "load": "100k", "bias": "-1.5", "drive": "1"}
        self.open(fragment(case))
        project = json.loads(self.saved_project())
        self.assertEqual(project["koren"], [98.11, 1.459, 1734.7, 754.39, 119.9])
        path = self.folder / "koren.json"
        path.write_text(json.dumps(project), encoding="utf-8")
        theirs = json.loads(companion(["--project", str(path), "--json"]).stdout)
        self.assertEqual(self.result()["ordinates"], theirs["ordinates"])


if __name__ == "__main__":
    if not os.access(CLI, os.X_OK):
        print(f"designer_test.py: no companion at {CLI}; build the release preset first")
        sys.exit(SKIPPED)
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(globals()[sys.argv[1]])
    sys.exit(0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1)
