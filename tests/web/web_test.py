#!/usr/bin/env python3
"""The calculator's page in headless Chromium, against the desktop suites' window cases and the
native build's results.

    web_test.py SUITE     one of the classes below, e.g. Layout; the page, the native tables and
                          axe-core's script come from HARMCALC_PAGE, HARMCALC_TABLES and
                          HARMCALC_AXE
"""

import sys

sys.dont_write_bytecode = True

import base64  # noqa: E402
import hashlib  # noqa: E402
import itertools  # noqa: E402
import json  # noqa: E402
import os  # noqa: E402
import pathlib  # noqa: E402
import re  # noqa: E402
import struct  # noqa: E402
import subprocess  # noqa: E402
import tempfile  # noqa: E402
import time  # noqa: E402
import unittest  # noqa: E402
import zlib  # noqa: E402
import xml.etree.ElementTree as ElementTree  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

import browser  # noqa: E402

PAGE_FILE = pathlib.Path(os.environ["HARMCALC_PAGE"]).resolve()
PAGE = PAGE_FILE.as_uri()
TWIPS_PER_PIXEL = 15
PAGE_LIMIT = 400_000  # bytes, with the designer
WARNING_BUTTON = "ОК"
ENDED_TEXT = "Расчёт завершён."
START_AGAIN = "Начать заново"
FAILED_NOTICE = "Калькулятор остановился из-за внутренней ошибки."
PLACEHOLDER = "Здесь появится картина каскада после расчёта"
COPY_LINK = "Копировать результаты"


def native(mode):
    completed = subprocess.run([os.environ["HARMCALC_TABLES"], mode], check=True,
                               capture_output=True, text=True, encoding="utf-8")
    return json.loads(completed.stdout)


CASES = native("windows")
WINDOWS = {window["name"]: window for window in CASES["windows"]}
RESULTS = ["Label9", "Label10", "Label11", "Label12"]


def pixels(twips):
    return twips // TWIPS_PER_PIXEL


def with_separator(texts, separator):
    return [text.replace(".", separator, 1) for text in texts]


def title_of(caption):
    """A window's tab title and heading: its caption, and the program's after it."""
    program = WINDOWS["Form1"]["caption"]
    return caption if caption == program else f"{caption} — {program}"


class PageTest(unittest.TestCase):
    language = "ru-RU"
    scale = 1.0

    @classmethod
    def setUpClass(cls):
        cls.session = browser.chromium(cls.language, scale=cls.scale)
        cls.driver = cls.session.__enter__()
        # The oracle's thousands of passes run in one script; a loaded machine must not cut it.
        cls.driver.set_script_timeout(180)

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def element(self, form, name):
        return self.driver.find_element(By.ID, f"{form}-{name}")

    def active(self):
        return self.js("return document.activeElement ? document.activeElement.id : null")

    def visible(self, element_id):
        return self.js("const e = document.getElementById(arguments[0]);"
                       "return e !== null && e.offsetParent !== null", element_id)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, modifier, key):
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def started(self, url=PAGE):
        """Loads url and waits for its main panel or its failure notice: whichever comes."""
        self.driver.get(url)
        state = WebDriverWait(self.driver, 20).until(lambda _: self.js("""
            const failed = document.getElementById('harmcalc-failed');
            if (failed && !failed.hidden) return 'failed';
            // The first window may be shown before the program has taken it over.
            const main = document.getElementById('Form1');
            return main !== null && main.offsetParent !== null &&
                performance.getEntriesByName('harmcalc-ready').length > 0 ? 'started' : null;"""))
        if state == "failed":
            errors = [entry["message"] for entry in self.driver.get_log("browser")
                      if entry["level"] == "SEVERE"]
            self.fail(f"the page failed to start: {errors}")

    def emblem_drawn(self):
        """Waits for the main window's emblem, which comes after the first frame."""
        WebDriverWait(self.driver, 20).until(lambda _: self.js(
            "const i = document.getElementById('Form1-Image1');"
            "return i.currentSrc !== '' && i.complete && i.naturalWidth > 0"))

    def open(self, form="Form1"):
        """A fresh page, with form shown the way a user gets there."""
        self.started()
        if form == "Form2":
            self.element("Form1", "Command1").click()
        elif form == "Form3":
            self.element("Form1", "Command2").click()
        self.assertTrue(self.visible(form))

    def type_texts(self, form, texts):
        for i, text in enumerate(texts):
            box = self.element(form, f"Text{i + 1}")
            box.clear()
            if text:
                box.send_keys(text)

    def fill_texts(self, form, texts):
        """The boxes' texts set at once, as a paste sets them, where the typing is not what a
        test is about (the passes type theirs)."""
        self.js("""
            const [form, texts] = arguments;
            texts.forEach((text, i) => {
                const box = document.getElementById(`${form}-Text${i + 1}`);
                box.value = text;
                box.dispatchEvent(new Event('input', { bubbles: true }));
            });""", form, texts)

    def results(self, form):
        return [self.element(form, name).get_attribute("textContent") for name in RESULTS]

    def select_row(self, form, row):
        if row >= 0:
            self.element(form, "List1").find_elements(By.TAG_NAME, "option")[row].click()

    def clear_row(self, form):
        """No row selected, as a user leaves it with Ctrl+click on the selected one."""
        listbox = self.element(form, "List1")
        index = self.js("return arguments[0].selectedIndex", listbox)
        if index >= 0:
            row = listbox.find_elements(By.TAG_NAME, "option")[index]
            ActionChains(self.driver).key_down(Keys.CONTROL).click(row).key_up(
                Keys.CONTROL).perform()
        self.assertEqual(self.js("return arguments[0].selectedIndex", listbox), -1)

    def calculate(self, form, case):
        self.type_texts(form, case["texts"])
        if form == "Form3":
            self.clear_row(form)
            self.select_row(form, case["row"])
        self.element(form, "Command1").click()

    def dialog(self):
        return self.js("""
            const box = document.querySelector('dialog.warning');
            if (box === null || !box.open) return null;
            return { title: box.querySelector('h2').textContent,
                     text: box.querySelector('p').textContent,
                     button: box.querySelector('button').textContent,
                     modal: box.matches(':modal') };""")


class Layout(PageTest):
    def test_each_window_is_a_panel_of_its_client_size_with_its_controls_in_place(self):
        for name, window in WINDOWS.items():
            with self.subTest(window=name):
                self.open(name)
                self.assertEqual(self.driver.title, title_of(window["caption"]))
                client = self.js("return document.querySelector('#' + arguments[0] + ' .client')"
                                 ".getBoundingClientRect().toJSON()", name)
                self.assertEqual((client["width"], client["height"]),
                                 (pixels(window["width"]), pixels(window["height"])))
                for control in window["controls"]:
                    with self.subTest(control=control["name"]):
                        self.check_control(name, client, control)

    def check_control(self, form, client, control):
        facts = self.js("""
            const e = document.getElementById(arguments[0]);
            const r = e.getBoundingClientRect();
            const style = getComputedStyle(e);
            return { left: r.left, top: r.top, width: r.width, height: r.height,
                     tag: e.tagName, text: e.tagName === 'INPUT' ? e.value : e.textContent,
                     size: style.fontSize, weight: style.fontWeight, family: style.fontFamily,
                     fits: e.scrollWidth <= e.clientWidth };""", f"{form}-{control['name']}")
        self.assertEqual(
            (facts["left"] - client["left"], facts["top"] - client["top"], facts["width"],
             facts["height"]),
            (pixels(control["left"]), pixels(control["top"]), pixels(control["width"]),
             pixels(control["height"])))
        tags = {"label": ("LABEL", "SPAN", "OUTPUT"), "textbox": ("INPUT",),
                "button": ("BUTTON",), "list": ("SELECT",), "image": ("IMG",)}
        self.assertIn(facts["tag"], tags[control["kind"]])
        if control["caption"] is not None and control["kind"] != "image":
            self.assertEqual(facts["text"], control["caption"])
        if control["points"]:
            self.assertEqual(facts["size"], f"{control['points'] * 96 / 72:g}px")
            self.assertEqual(facts["weight"], "700")
            # The face the windows are drawn in here, then the desktop's own.
            self.assertTrue(facts["family"].startswith('"Liberation Sans", "MS Sans Serif", Arial'),
                            facts["family"])
        if control["kind"] in ("label", "button"):
            self.assertTrue(facts["fits"], "the caption is cut")

    def test_se_and_pp_hide_the_main_panel_and_show_only_theirs(self):
        for button, shown in (("Command1", "Form2"), ("Command2", "Form3")):
            with self.subTest(shown=shown):
                self.open(shown)
                self.assertEqual(self.driver.title, title_of(WINDOWS[shown]["caption"]))
                self.assertFalse(self.visible("Form1"))
                other = "Form3" if shown == "Form2" else "Form2"
                self.assertFalse(self.visible(other))
                self.assertEqual(self.js("return document.querySelectorAll('.window:not([hidden])')"
                                         ".length"), 1)

    def test_each_window_is_headed_by_its_title_its_caption_bar_unchanged(self):
        for name, window in WINDOWS.items():
            with self.subTest(window=name):
                self.open(name)
                heading = self.js("""
                    const h = document.querySelector(`#${arguments[0]} h1`);
                    const shown = [...h.childNodes].filter(n => n.nodeType === Node.TEXT_NODE)
                        .map(n => n.textContent).join('');
                    const unseen = h.querySelector('.unseen');
                    return [h.textContent, shown,
                            unseen === null || unseen.getBoundingClientRect().width <= 1,
                            document.querySelectorAll('h1:not([hidden] h1)').length];""", name)
                self.assertEqual(heading, [title_of(window["caption"]), window["caption"], True,
                                           1])

    def test_boxes_ask_for_a_number_pad_and_no_suggestions(self):
        for name in ("Form2", "Form3"):
            with self.subTest(window=name):
                self.open(name)
                boxes = self.js("return [...document.querySelectorAll(`#${arguments[0]} input`)]"
                                ".map(b => [b.type, b.inputMode, b.autocomplete])", name)
                self.assertEqual(boxes, [["text", "decimal", "off"]] * (5 if name == "Form2" else 3))

    def test_the_emblem_is_drawn_at_its_own_size(self):
        self.open()
        self.emblem_drawn()
        image = self.js("const i = document.getElementById('Form1-Image1');"
                        "return [i.naturalWidth, i.naturalHeight, i.alt]")
        self.assertEqual(image, [190, 196, ""])

    def test_the_emblem_keeps_its_place_before_it_comes(self):
        # The picture is set after the first frame; until then its box alone holds the place.
        script = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            const mark = performance.mark.bind(performance);
            performance.mark = (name, ...rest) => {
                const i = document.getElementById('Form1-Image1');
                if (name === 'harmcalc-shown' && i !== null && window.emblemBefore === undefined) {
                    const r = i.getBoundingClientRect();
                    window.emblemBefore = [i.getAttribute('src'), r.left, r.top, r.width, r.height];
                }
                return mark(name, ...rest);
            };"""})
        try:
            self.open()
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", script)
        self.emblem_drawn()
        before, after = self.js("""
            const i = document.getElementById('Form1-Image1');
            const r = i.getBoundingClientRect();
            return [window.emblemBefore, [r.left, r.top, r.width, r.height]];""")
        self.assertIsNone(before[0])
        self.assertEqual(before[1:], after)


class FirstWindow(PageTest):
    """The first window is in the page from the start, a copy of the program's own drawing that
    the program takes over once its module runs."""

    # Before the page's scripts: the first window as it is when it is first marked shown, and
    # the module held back until the test lets it go.
    WATCH = """
        const mark = performance.mark.bind(performance);
        performance.mark = (name, ...rest) => {
            if (name === 'harmcalc-shown' && window.firstSeen === undefined) {
                const main = document.getElementById('harmcalc');
                window.firstSeen = { markup: main.innerHTML, focus: document.activeElement,
                                     button: document.getElementById('Form1-Command1') };
            }
            return mark(name, ...rest);
        };"""
    HOLD = """
        const Inflating = DecompressionStream;
        let go;
        const allowed = new Promise((resolve) => { go = resolve; });
        window.letTheModuleGo = go;
        window.DecompressionStream = class extends Inflating {
            constructor(format) {
                super(format);
                const readable = this.readable;
                Object.defineProperty(this, 'readable', { get: () => readable.pipeThrough(
                    new TransformStream({ async transform(chunk, out) {
                        await allowed;
                        out.enqueue(chunk);
                    } })) });
            }
        };"""

    def load_with(self, *sources):
        scripts = [self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                               {"source": source}) for source in sources]
        try:
            self.driver.get(PAGE)
        finally:
            for script in scripts:
                self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", script)

    def ready(self):
        WebDriverWait(self.driver, 20).until(lambda _: self.js(
            "return performance.getEntriesByName('harmcalc-ready').length > 0"))

    def test_the_copy_is_the_programs_window_and_the_program_keeps_its_elements(self):
        self.load_with(self.WATCH)
        self.ready()
        facts = self.js("""
            const seen = window.firstSeen;
            const now = document.getElementById('harmcalc').cloneNode(true);
            for (const image of now.querySelectorAll('img')) {
                image.removeAttribute('src');
                image.removeAttribute('srcset');
            }
            return [seen.markup === now.innerHTML, seen.focus === document.activeElement,
                    seen.button === document.getElementById('Form1-Command1'),
                    document.activeElement.id, document.querySelectorAll('.window').length];""")
        self.assertEqual(facts, [True, True, True, "Form1-Command1", 1])

    def test_a_click_before_the_program_runs_is_carried_out_once_it_does(self):
        self.load_with(self.HOLD)
        WebDriverWait(self.driver, 20).until(lambda _: self.js(
            "return performance.getEntriesByName('harmcalc-shown').length > 0"))
        self.element("Form1", "Command1").click()
        self.assertEqual(self.js("return performance.getEntriesByName('harmcalc-ready').length"),
                         0)
        self.assertTrue(self.visible("Form1"))
        self.assertFalse(self.visible("Form2"))
        self.js("window.letTheModuleGo()")
        self.ready()
        self.assertTrue(self.visible("Form2"))
        self.assertFalse(self.visible("Form1"))

    def test_without_scripts_the_copy_stays_hidden_and_the_page_says_why(self):
        self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        try:
            self.driver.get(PAGE)
            self.assertFalse(self.driver.find_element(By.ID, "Form1").is_displayed())
            self.assertEqual(self.driver.find_element(By.TAG_NAME, "body").text,
                             "Калькулятору нужны JavaScript и WebAssembly.")
        finally:
            self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})


class Keyboard(PageTest):
    def test_focus_starts_on_the_first_control_and_tabs_in_tab_index_order(self):
        for name, window in WINDOWS.items():
            with self.subTest(window=name):
                self.open(name)
                order = [f"{name}-{control}" for control in window["focus_order"]]
                self.assertEqual(self.active(), order[0])
                forward = []
                for _ in order:
                    self.keys(Keys.TAB)
                    forward.append(self.active())
                self.assertEqual(forward, order[1:] + order[:1])
                backward = []
                for _ in order:
                    self.chord(Keys.SHIFT, Keys.TAB)
                    backward.append(self.active())
                self.assertEqual(backward, list(reversed(order)))

    def test_enter_or_space_on_a_focused_button_presses_it(self):
        passes = CASES["single_ended_passes"]
        for key in (Keys.ENTER, Keys.SPACE):
            with self.subTest(key=repr(key)):
                self.open("Form2")
                self.type_texts("Form2", passes[0]["texts"])
                self.js("document.getElementById('Form2-Command1').focus()")
                self.keys(key)
                self.assertEqual(self.results("Form2"), with_separator(passes[0]["results"], ","))

    def test_enter_on_the_main_panel_leads_on_with_the_focus_in_the_first_box(self):
        self.open()
        self.keys(Keys.ENTER)
        self.assertTrue(self.visible("Form2"))
        self.assertEqual(self.active(), "Form2-Text1")

    def test_enter_in_a_box_starts_nothing(self):
        self.open("Form2")
        self.type_texts("Form2", CASES["single_ended_passes"][0]["texts"])
        self.keys(Keys.ENTER)
        self.assertEqual(self.results("Form2"), ["", "", "", ""])
        self.assertIsNone(self.dialog())

    def test_a_box_holds_at_most_32767_characters(self):
        self.open("Form2")
        self.assertEqual(self.active(), "Form2-Text1")
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "1" * 40000})
        self.assertEqual(self.js("return document.getElementById('Form2-Text1').value.length"),
                         32767)


class List(PageTest):
    def open_list(self):
        self.open("Form3")
        self.js("document.getElementById('Form3-List1').focus()")
        return self.element("Form3", "List1")

    def index(self):
        return self.js("return document.getElementById('Form3-List1').selectedIndex")

    def test_ten_rows_none_selected_named_by_its_two_line_title(self):
        listbox = self.open_list()
        rows = [option.text for option in listbox.find_elements(By.TAG_NAME, "option")]
        self.assertEqual(rows, [str(n) for n in range(1, 11)])
        # A box of the list's place holding all its rows, which scroll within it.
        facts = self.js("""
            const list = arguments[0];
            const row = list.options[0].getBoundingClientRect().height;
            return [list.size, list.options.length, list.scrollHeight >= 10 * row - 1,
                    list.clientHeight < list.scrollHeight];""", listbox)
        self.assertEqual(facts, [10, 10, True, True])
        self.assertEqual(self.index(), -1)
        self.assertEqual(listbox.accessible_name, "Коэффициент асимметрии (%)")
        self.assertEqual(listbox.aria_role, "listbox")

    # The first row too is taken again, and cleared, by Ctrl+Space.
    PAGE_LIST_CASES = [
        {"name": "ControlSpaceTakesTheClearedFirstRowAgain",
         "steps": [{"action": "Down"}, {"action": "ControlSpace"}, {"action": "ControlSpace"}],
         "selected": 0},
        {"name": "ControlSpaceClearsTheFirstRow",
         "steps": [{"action": "Down"}, {"action": "ControlSpace"}], "selected": -1},
        {"name": "ControlSpaceTakesTheClickedFirstRowAgain",
         "steps": [{"action": "Click", "row": 0}, {"action": "ControlSpace"},
                   {"action": "ControlSpace"}], "selected": 0},
    ]

    def test_the_desktop_suites_list_cases(self):
        keys = {"Up": Keys.ARROW_UP, "Down": Keys.ARROW_DOWN, "Home": Keys.HOME,
                "End": Keys.END}
        for case in CASES["list_cases"] + self.PAGE_LIST_CASES:
            with self.subTest(case["name"]):
                self.open("Form3")
                # The focus tabs into the list, from the first box past the other two.
                for _ in range(3):
                    self.keys(Keys.TAB)
                self.assertEqual(self.active(), "Form3-List1")
                listbox = self.element("Form3", "List1")
                for step in case["steps"]:
                    action = step["action"]
                    if action in keys:
                        self.keys(keys[action])
                    elif action == "ControlSpace":
                        self.chord(Keys.CONTROL, Keys.SPACE)
                    else:
                        row = listbox.find_elements(By.TAG_NAME, "option")[step["row"]]
                        chain = ActionChains(self.driver)
                        if action == "ControlClick":
                            chain.key_down(Keys.CONTROL).click(row).key_up(Keys.CONTROL)
                        else:
                            chain.click(row)
                        chain.perform()
                self.assertEqual(self.index(), case["selected"])

    def test_arrows_home_and_end_move_the_selection(self):
        self.open_list()
        steps = [(Keys.ARROW_DOWN, 0), (Keys.ARROW_DOWN, 1), (Keys.END, 9), (Keys.ARROW_UP, 8),
                 (Keys.HOME, 0)]
        for key, row in steps:
            self.keys(key)
            self.assertEqual(self.index(), row)

    def test_ctrl_click_and_ctrl_space_leave_no_row_selected(self):
        listbox = self.open_list()
        third = listbox.find_elements(By.TAG_NAME, "option")[2]
        third.click()
        self.assertEqual(self.index(), 2)
        ActionChains(self.driver).key_down(Keys.CONTROL).click(third).key_up(
            Keys.CONTROL).perform()
        self.assertEqual(self.index(), -1)
        third.click()
        self.assertEqual(self.index(), 2)
        self.chord(Keys.CONTROL, Keys.SPACE)
        self.assertEqual(self.index(), -1)


class PassesRussian(PageTest):
    language = "ru-RU"
    separator = ","

    # One page for all the cases of a window: each case types every box and sets the list, and
    # a pass reads nothing else, so no case depends on the one before.
    def test_single_ended_passes(self):
        self.open("Form2")
        for case in CASES["single_ended_passes"]:
            with self.subTest(case["name"]):
                self.calculate("Form2", case)
                self.assertEqual(self.results("Form2"),
                                 with_separator(case["results"], self.separator))
                self.assertIsNone(self.dialog())

    def test_push_pull_passes(self):
        self.open("Form3")
        for case in CASES["push_pull_passes"]:
            with self.subTest(case["name"]):
                self.calculate("Form3", case)
                self.assertEqual(self.results("Form3"),
                                 with_separator(case["results"], self.separator))
                self.assertIsNone(self.dialog())

    def test_the_page_knows_its_language(self):
        self.open()
        self.assertEqual(self.js("return navigator.language"), self.language)


class PassesEnglish(PassesRussian):
    language = "en-US"
    separator = "."


class Warnings(PageTest):
    def test_a_pass_that_cannot_be_shown_clears_the_results_and_warns(self):
        # One page for each window: every case first shows a good pass, then warns and closes
        # the warning, so none depends on the case before.
        opened = None
        for case in CASES["failed_passes"]:
            with self.subTest(case["name"]):
                form = "Form3" if case["push_pull"] else "Form2"
                good = CASES["push_pull_passes" if case["push_pull"] else "single_ended_passes"][0]
                if opened != form:
                    self.open(form)
                    opened = form
                self.fill_texts(form, good["texts"])
                self.element(form, "Command1").click()
                self.assertNotEqual(self.results(form), ["", "", "", ""])
                self.fill_texts(form, case["texts"])
                self.element(form, "Command1").click()
                self.assertEqual(self.dialog(), {"title": WINDOWS[form]["caption"],
                                                 "text": case["message"],
                                                 "button": WARNING_BUTTON, "modal": True})
                self.assertEqual(self.results(form), ["", "", "", ""])
                self.assertTrue(self.js(
                    "return document.activeElement === document.querySelector('dialog.warning button')"))
                self.keys(Keys.ENTER)
                self.assertIsNone(self.dialog())
                self.assertEqual(self.active(), f"{form}-Command1")

    def test_escape_closes_the_warning_and_the_focus_returns(self):
        self.open("Form2")
        self.js("document.getElementById('Form2-Command1').focus()")
        self.keys(Keys.SPACE)
        self.assertEqual(self.dialog()["text"], CASES["undefined_message"])
        self.keys(Keys.ESCAPE)
        self.assertIsNone(self.dialog())
        self.assertEqual(self.active(), "Form2-Command1")


class Results(PageTest):
    def shown(self):
        self.open("Form2")
        self.type_texts("Form2", CASES["single_ended_passes"][0]["texts"])

    def test_results_are_named_by_their_titles_and_announced(self):
        self.shown()
        for result, title in zip(RESULTS, ["Label5", "Label6", "Label7", "Label8"]):
            output = self.element("Form2", result)
            self.assertEqual(output.tag_name, "output")
            self.assertEqual(output.aria_role, "status")
            self.assertEqual(self.js("return arguments[0].labels[0].id", output), f"Form2-{title}")
        for box, title in (("Text1", "Iamax (mA)"), ("Text5", "Iamin (mA)")):
            self.assertEqual(self.element("Form2", box).accessible_name, title)
        self.assertEqual(self.element("Form2", "Command1").tag_name, "button")

    def test_a_result_reads_as_its_value_after_its_title(self):
        self.shown()
        titles = ["Кг2 (%)", "Кг3 (%)", "Кг4 (%)", "Кг (%)"]
        names = [self.element("Form2", result).accessible_name for result in RESULTS]
        self.assertEqual(names, titles)
        self.element("Form2", "Command1").click()
        names = [self.element("Form2", result).accessible_name for result in RESULTS]
        self.assertEqual(names, [f"{title} {value}" for title, value in
                                 zip(titles, ["2,62", "0,35", "0,52", "2,7"])])
        self.assertEqual([self.element("Form2", result).get_attribute("aria-label")
                          for result in RESULTS], [None] * 4)

    def test_nothing_moves_when_results_appear(self):
        self.shown()
        layout = """return [...document.querySelectorAll('#Form2 .client > *')]
                        .map(e => JSON.stringify(e.getBoundingClientRect()))
                        .concat([document.documentElement.scrollHeight])"""
        before = self.js(layout)
        self.element("Form2", "Command1").click()
        self.assertNotEqual(self.results("Form2"), ["", "", "", ""])
        self.assertEqual(self.js(layout), before)

    def test_results_can_be_selected_and_copied(self):
        self.shown()
        self.element("Form2", "Command1").click()
        selected = self.js("""
            const output = document.getElementById('Form2-Label9');
            const range = document.createRange();
            range.selectNodeContents(output);
            getSelection().removeAllRanges();
            getSelection().addRange(range);
            return [getSelection().toString(), getComputedStyle(output).userSelect];""")
        self.assertEqual(selected[0], "2,62")
        self.assertNotEqual(selected[1], "none")

    def test_results_too_wide_show_whole_or_elided_never_cut(self):
        for case in CASES["extreme_passes"]:
            with self.subTest(case["name"]):
                self.open("Form2")
                self.type_texts("Form2", case["texts"])
                self.element("Form2", "Command1").click()
                shown = self.js("""
                    return [9, 10, 11, 12].map(n => {
                        const o = document.getElementById(`Form2-Label${n}`);
                        return [o.textContent, o.scrollWidth > o.clientWidth,
                                o.getAttribute('title'), getComputedStyle(o).textOverflow];
                    });""")
                for (text, elided, title, overflow), expected in zip(
                        shown, with_separator(case["results"], ",")):
                    self.assertEqual(text, expected)
                    self.assertEqual(overflow, "ellipsis")
                    self.assertEqual(title, text if elided else None)

    def test_a_result_wider_than_its_label_is_elided_with_its_whole_text_as_title(self):
        self.open("Form2")
        self.type_texts("Form2", ["1", "0", "123456789", "0", "0"])
        self.element("Form2", "Command1").click()
        facts = self.js("""
            const o = document.getElementById('Form2-Label9');
            return [o.textContent, o.title, o.scrollWidth > o.clientWidth,
                    getComputedStyle(o).textOverflow];""")
        self.assertEqual(facts[1], facts[0])
        self.assertTrue(facts[2])
        self.assertEqual(facts[3], "ellipsis")
        # A short result again drops the title.
        self.type_texts("Form2", CASES["single_ended_passes"][0]["texts"])
        self.element("Form2", "Command1").click()
        self.assertFalse(self.js("return document.getElementById('Form2-Label9').hasAttribute('title')"))


class Ended(PageTest):
    def check_ended(self):
        notice = self.js("""
            const n = document.getElementById('harmcalc-ended');
            const link = n.querySelector('a');
            return [n.querySelector('p').textContent, link.textContent,
                    link.href === location.href.split('#')[0],
                    document.querySelectorAll('.window').length, document.title,
                    document.activeElement === link];""")
        self.assertEqual(notice, [ENDED_TEXT, START_AGAIN, True, 0, ENDED_TEXT, True])
        self.assertEqual(self.js("return [...document.querySelectorAll('h1')]"
                                 ".map(h => h.textContent)"), [WINDOWS["Form1"]["caption"]])

    def test_exit_on_the_main_panel_ends_and_the_link_starts_again(self):
        self.open()
        self.element("Form1", "Command3").click()
        self.check_ended()
        self.driver.find_element(By.CSS_SELECTOR, "#harmcalc-ended a").click()
        WebDriverWait(self.driver, 20).until(lambda _: self.visible("Form1"))
        self.assertEqual(self.active(), "Form1-Command1")

    def test_exit_of_a_calculation_panel_ends_with_results_on_it(self):
        for form in ("Form2", "Form3"):
            with self.subTest(form=form):
                self.open(form)
                self.js(f"document.getElementById('{form}-Command2').focus()")
                self.keys(Keys.ENTER)
                self.check_ended()


class Offline(PageTest):
    def requests(self):
        events = [json.loads(entry["message"])["message"]
                  for entry in self.driver.get_log("performance")]
        return [event["params"]["request"]["url"] for event in events
                if event["method"] == "Network.requestWillBeSent"]

    def requests_of_the_page(self):
        # The browser's own blank tab loads its chrome:// resources before the page.
        urls = self.requests()
        return urls[urls.index(PAGE):] if PAGE in urls else urls

    def test_one_file_under_the_size_limit_with_a_policy_that_allows_no_request(self):
        self.assertLess(PAGE_FILE.stat().st_size, PAGE_LIMIT)
        self.open()
        policy = self.js("return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]')"
                         ".content")
        self.assertIn("default-src 'none'", policy)
        self.assertNotIn("connect-src", policy)

    def test_no_request_after_loading_and_nothing_stored(self):
        self.driver.get_log("performance")
        self.open("Form3")
        loaded = self.requests_of_the_page()
        self.assertEqual([url for url in loaded if not url.startswith("data:")], [PAGE])
        case = CASES["push_pull_passes"][0]
        self.type_texts("Form3", case["texts"])
        self.select_row("Form3", case["row"])
        self.element("Form3", "Command1").click()
        self.type_texts("Form3", ["", "", ""])
        self.element("Form3", "Command1").click()
        self.keys(Keys.ENTER)
        self.element("Form3", "Command2").click()
        self.assertEqual(self.requests(), [])
        self.assertEqual(self.js("return performance.getEntriesByType('resource').length"), 0)
        stored = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            indexedDB.databases().then(databases => done(
                [document.cookie, localStorage.length, sessionStorage.length, databases.length]));
            """)
        self.assertEqual(stored, ["", 0, 0, 0])
        severe = [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]
        self.assertEqual(severe, [])


class Density(PageTest):
    scale = 2.0

    def test_twice_the_density_takes_the_dense_emblem_and_keeps_the_places(self):
        self.open()
        self.emblem_drawn()
        facts = self.js("""
            const i = document.getElementById('Form1-Image1');
            const pictures = JSON.parse(document.getElementById('harmcalc-pictures').textContent);
            return [devicePixelRatio, i.currentSrc === pictures['emblem@2x.jpg'],
                    i.getBoundingClientRect().width, i.getBoundingClientRect().height];""")
        self.assertEqual(facts, [2, True, 190, 196])

    def test_at_200_percent_zoom_every_caption_still_fits(self):
        self.open("Form3")
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 640, "height": 600, "deviceScaleFactor": 2, "mobile": False})
        facts = self.js("""
            const client = document.querySelector('#Form3 .client').getBoundingClientRect();
            const cut = [...document.querySelectorAll('#Form3 .label, #Form3 button')]
                .filter(e => e.scrollWidth > e.clientWidth).map(e => e.id);
            return [client.right <= innerWidth, cut];""")
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.assertEqual(facts, [True, []])


class Stage(PageTest):
    """The view of the stage below a calculation window: the companion's picture, from the same
    code and element for element the native one, and its figures after each shown pass, cleared
    with the results."""

    def picture(self, form):
        return self.js("""
            const svg = document.querySelector(`#${arguments[0]}-stage .stage-picture svg`);
            if (svg === null) return null;
            return [svg, ...svg.querySelectorAll('*')].map(e => [
                e.localName,
                Object.fromEntries([...e.attributes].map(a => [a.name, a.value])),
                e.children.length === 0 ? e.textContent : null]);""", form)

    def drawn(self, form):
        """The picture, once the frame after the pass has put it in place."""
        WebDriverWait(self.driver, 20).until(lambda _: self.picture(form) is not None)
        return self.picture(form)

    def figures(self, form):
        return self.js("return [...document.querySelectorAll(`#${arguments[0]}-stage dd`)]"
                       ".map(d => d.textContent)", form)

    def stage_rect(self, form):
        return self.js("return document.getElementById(`${arguments[0]}-stage`)"
                       ".getBoundingClientRect().toJSON()", form)

    @staticmethod
    def native_picture(svg):
        """Every element of the native picture: its name, attributes and, for a leaf, text."""
        elements = []
        for element in ElementTree.fromstring(svg).iter():
            attributes = {name.split("}")[-1]: value for name, value in element.attrib.items()}
            if element.tag.endswith("}svg"):
                attributes["xmlns"] = "http://www.w3.org/2000/svg"
            leaf = len(element) == 0
            elements.append([element.tag.split("}")[-1], attributes,
                             (element.text or "") if leaf else None])
        return elements

    def test_after_a_shown_pass_the_same_picture_as_the_companion_and_its_figures(self):
        native_svgs = native("stage")
        for form, key, case in (
                ("Form2", "single_ended", CASES["single_ended_passes"][0]),
                ("Form3", "push_pull", CASES["push_pull_passes"][0])):
            with self.subTest(form=form):
                self.open(form)
                self.assertIsNone(self.picture(form))
                self.assertEqual(self.figures(form), [])
                self.type_texts(form, case["texts"])
                if form == "Form3":
                    self.select_row(form, case["row"])
                self.element(form, "Command1").click()
                expected = self.native_picture(native_svgs[key])
                # Its labels are hidden from assistive technology: the figures say the same.
                expected[0][1]["aria-hidden"] = "true"
                self.assertEqual(self.drawn(form), expected)
                figures = self.figures(form)
                self.assertEqual(len(figures), 6)
                self.assertTrue(all(figures), figures)
                self.assertNotIn("inf", " ".join(figures))

    def test_the_single_ended_figures(self):
        self.open("Form2")
        self.type_texts("Form2", CASES["single_ended_passes"][0]["texts"])
        self.element("Form2", "Command1").click()
        self.assertEqual(self.figures("Form2"), [
            "2-я −31,63 дБ, 3-я −49,13 дБ, 4-я −45,61 дБ",
            "2-я в фазе, 3-я в противофазе, 4-я в противофазе",
            "51,50 mA", "1,50 mA (3,00 % от Ia0)", "2,67 %", "0,35 %"])

    def placeholder(self, form):
        """The placeholder's text, whether it is inside the picture's place, and that place."""
        return self.js("""
            const place = document.querySelector(`#${arguments[0]}-stage .stage-picture`);
            const text = place.querySelector('.stage-placeholder');
            const outer = place.getBoundingClientRect();
            if (text === null || text.offsetParent === null)
                return [null, null, outer.toJSON()];
            const inner = text.getBoundingClientRect();
            return [text.textContent, inner.left >= outer.left && inner.right <= outer.right &&
                    inner.top >= outer.top && inner.bottom <= outer.bottom, outer.toJSON()];""",
                       form)

    def test_a_pass_that_warns_clears_the_view_and_nothing_moves(self):
        self.open("Form2")
        before = self.stage_rect("Form2")
        empty = self.placeholder("Form2")
        self.assertEqual(empty[:2], [PLACEHOLDER, True])
        self.type_texts("Form2", CASES["single_ended_passes"][0]["texts"])
        self.element("Form2", "Command1").click()
        self.assertIsNotNone(self.drawn("Form2"))
        self.assertEqual(self.placeholder("Form2"), [None, None, empty[2]])
        self.assertEqual(self.stage_rect("Form2"), before)
        self.type_texts("Form2", ["10", "10", "10", "10", "10"])
        self.element("Form2", "Command1").click()
        self.keys(Keys.ENTER)
        self.assertIsNone(self.picture("Form2"))
        self.assertEqual(self.figures("Form2"), [])
        self.assertEqual(self.placeholder("Form2"), empty)
        self.assertEqual(self.stage_rect("Form2"), before)

    def test_the_picture_is_one_image_to_assistive_technology(self):
        self.open("Form2")
        self.type_texts("Form2", CASES["single_ended_passes"][0]["texts"])
        self.element("Form2", "Command1").click()
        self.drawn("Form2")
        place = self.driver.find_element(By.CSS_SELECTOR, "#Form2-stage .stage-picture")
        self.assertIn(place.aria_role, ("img", "image"))
        self.assertTrue(place.accessible_name.startswith("Анодный ток за период"))
        # The picture's labels that say something nothing outside it says.
        labels = set(self.js("""
            const outside = new Set([...document.querySelectorAll('body *')]
                .filter(e => !e.closest('svg'))
                .flatMap(e => [e.value, ...[...e.childNodes]
                    .filter(n => n.nodeType === Node.TEXT_NODE).map(n => n.textContent)]));
            return [...document.querySelectorAll('#Form2-stage svg text')]
                .map(t => t.textContent).filter(t => !outside.has(t));"""))
        self.assertGreater(len(labels), 40)
        tree = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        named = {node.get("name", {}).get("value") for node in tree if not node.get("ignored")}
        self.assertEqual(named & labels, set())
        self.assertIn("Уровни относительно первой", named)

    def test_only_the_shown_window_has_its_view(self):
        self.open("Form3")
        self.assertFalse(self.visible("Form2-stage"))
        self.assertTrue(self.visible("Form3-stage"))


def png_pixels(data):
    """The rows of an 8-bit RGB or RGBA PNG (a browser's screenshot) as lists of (r, g, b)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks, header = 8, [], None
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + size
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0), (abs(guess - up), 1), (abs(guess - corner), 2))
                line[i] = (line[i] + (left, up, corner)[near[1]]) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return rows


def luminance(rgb):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (channel(v) for v in rgb)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def rgb(css):
    """The red, green and blue of a computed colour, rgb() or rgba() with full alpha."""
    values = re.findall(r"[\d.]+", css)
    assert len(values) == 3 or float(values[3]) == 1, css
    return tuple(float(v) for v in values[:3])


class Screens(PageTest):
    """The page on screens from a small phone to a desktop: each window whole inside the
    screen, drawn smaller as a whole where the screen is narrower than it, nothing over
    anything, and the picture's labels readable."""

    WIDTHS = (320, 375, 768, 1280)

    def screen(self, width):
        phone = width < 768
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": 812 if phone else 900, "deviceScaleFactor": 2 if phone else 1,
            "mobile": phone})

    def tearDown(self):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def facts(self, form):
        return self.js("""
            const form = document.getElementById(arguments[0]);
            const client = form.querySelector('.client').getBoundingClientRect();
            const scale = client.width / form.querySelector('.client').offsetWidth;
            const box = r => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
            const controls = [...document.querySelectorAll('input, button, select, a')]
                .filter(e => e.offsetParent !== null &&
                             getComputedStyle(e).visibility !== 'hidden')
                .map(e => [e.id || e.className || e.textContent,
                           box(e.getBoundingClientRect())]);
            // Every text of the page outside the picture, by the boxes of its lines.
            const texts = [];
            const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                const owner = node.parentElement;
                if (!node.textContent.trim() || owner.closest('svg, select, script, template') ||
                    owner.closest('.unseen') || owner.offsetParent === null)
                    continue;
                const range = document.createRange();
                range.selectNodeContents(node);
                for (const r of range.getClientRects())
                    texts.push([owner.id || owner.textContent, box(r)]);
            }
            for (const e of document.querySelectorAll('input, select'))
                if (e.offsetParent !== null)
                    texts.push([e.id, box(e.getBoundingClientRect())]);
            const svg = document.querySelector(`#${arguments[0]}-stage svg`);
            let smallest = null;
            if (svg !== null) {
                const units = svg.getBoundingClientRect().width / 960;
                smallest = Math.min(...[...svg.querySelectorAll('text')].map(
                    t => parseFloat(getComputedStyle(t).fontSize) * units));
                const place = svg.closest('.stage-picture').getBoundingClientRect();
                texts.push(['picture', box(place)]);
            }
            const places = [...form.querySelectorAll('.client > *')].map(e => {
                const r = e.getBoundingClientRect();
                return [e.dataset.control, (r.left - client.left) / scale,
                        (r.top - client.top) / scale, r.width / scale, r.height / scale];
            });
            const fonts = [...form.querySelectorAll('.client > *')]
                .filter(e => e.textContent.trim())
                .map(e => parseFloat(getComputedStyle(e).fontSize) * scale);
            return { width: document.documentElement.clientWidth,
                     scroll: document.documentElement.scrollWidth, scale, controls, texts,
                     smallest, places, font: Math.min(...fonts) };""", form)

    def check(self, form, width):
        facts = self.facts(form)
        self.assertEqual(facts["scroll"], facts["width"], "the page scrolls sideways")
        for name, box in facts["controls"]:
            with self.subTest(control=name):
                self.assertGreaterEqual(box["left"], 0)
                self.assertLessEqual(box["right"], facts["width"])
        for name, box in facts["texts"]:
            if name != "picture":
                with self.subTest(text=name):
                    self.assertGreaterEqual(box["left"], 0)
                    self.assertLessEqual(box["right"], facts["width"])
        for (one, a), (other, b) in itertools.combinations(facts["texts"], 2):
            overlap = (min(a["right"], b["right"]) - max(a["left"], b["left"]),
                       min(a["bottom"], b["bottom"]) - max(a["top"], b["top"]))
            if one != other:
                self.assertFalse(overlap[0] > 0.5 and overlap[1] > 0.5,
                                 f"{one!r} {a} overlaps {other!r} {b}")
        if facts["smallest"] is not None:
            self.assertGreaterEqual(facts["smallest"], 9)
        self.assertGreaterEqual(facts["font"], 8)
        # The window's own layout, only drawn smaller.
        window = WINDOWS[form]
        expected = {c["name"]: [pixels(c["left"]), pixels(c["top"]), pixels(c["width"]),
                                pixels(c["height"])] for c in window["controls"]}
        for name, *place in facts["places"]:
            for got, want in zip(place, expected[name]):
                self.assertAlmostEqual(got, want, delta=0.5, msg=name)
        width_scale = min(1, (facts["width"] - 2 * (8 if width <= 480 else 16)) /
                          (pixels(window["width"]) + 2))
        self.assertAlmostEqual(facts["scale"], width_scale, delta=0.01)

    def test_each_window_and_its_view_on_each_screen(self):
        for width in self.WIDTHS:
            self.screen(width)
            for form in ("Form1", "Form2", "Form3"):
                with self.subTest(width=width, form=form):
                    self.open(form)
                    self.check(form, width)
                    if form != "Form1":
                        case = CASES["single_ended_passes" if form == "Form2"
                                     else "push_pull_passes"][0]
                        self.calculate(form, case)
                        WebDriverWait(self.driver, 20).until(lambda _: self.js(
                            "return document.querySelector(`#${arguments[0]}-stage svg`)"
                            " !== null", form))
                        self.check(form, width)

    def test_where_styles_cannot_divide_lengths_the_script_scales_the_window(self):
        # Such a browser keeps only the plain zoom rule, and its CSS.supports says so.
        script = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "CSS.supports = () => false;"})
        try:
            self.screen(320)
            self.open("Form1")
            self.js("""
                const rule = [...document.styleSheets[0].cssRules]
                    .find(r => r.selectorText === '.window');
                rule.style.removeProperty('zoom');
                rule.style.setProperty('zoom', 'var(--panel-scale, 1)');
                dispatchEvent(new Event('resize'));""")
            self.check("Form1", 320)
            self.assertLess(self.facts("Form1")["scale"], 1)
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", script)

    def test_a_turned_phone_fits_the_window_again(self):
        self.screen(320)
        self.open()
        narrow = self.facts("Form1")["scale"]
        self.screen(1280)
        WebDriverWait(self.driver, 5).until(lambda _: self.facts("Form1")["scale"] == 1)
        self.assertLess(narrow, 1)


class Looks(PageTest):
    """The page's colours in the light and the dark scheme, under a browser's forced dark mode,
    and on paper."""

    def scheme(self, value, media=""):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "media": media, "features": [{"name": "prefers-color-scheme", "value": value}]})

    def tearDown(self):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                    {"media": "", "features": []})
        self.driver.execute_cdp_cmd("Emulation.setAutoDarkModeOverride", {})

    def with_results(self, form="Form2"):
        self.open(form)
        case = CASES["single_ended_passes" if form == "Form2" else "push_pull_passes"][0]
        self.calculate(form, case)
        WebDriverWait(self.driver, 20).until(lambda _: self.js(
            "return document.querySelector(`#${arguments[0]}-stage svg`) !== null", form))

    def colours(self):
        return self.js("""
            const colour = (e, property) => getComputedStyle(e)[property];
            const svg = document.querySelector('#Form2-stage svg');
            const paper = svg.querySelector('rect');
            return {
                page: colour(document.body, 'backgroundColor'),
                canvas: colour(document.documentElement, 'backgroundColor'),
                ink: colour(document.body, 'color'),
                figures: [...document.querySelectorAll('#Form2-stage dt, #Form2-stage dd')]
                    .map(e => colour(e, 'color')),
                link: colour(document.querySelector('#Form2-stage .stage-copy'), 'color'),
                paper: colour(paper, 'fill'),
                labels: [...svg.querySelectorAll('text')].map(t => colour(t, 'fill')),
                window: colour(document.getElementById('Form2'), 'backgroundColor'),
                box: colour(document.getElementById('Form2-Text1'), 'backgroundColor'),
            };""")

    def test_light_and_dark_text_reads_on_its_ground_and_the_window_stays_classic(self):
        seen = {}
        for value in ("light", "dark"):
            with self.subTest(scheme=value):
                self.scheme(value)
                self.with_results()
                colours = self.colours()
                seen[value] = colours
                page = rgb(colours["page"])
                # The body's size is contained, so its background would not fill the window.
                self.assertEqual(colours["canvas"], colours["page"])
                for ink in [colours["ink"], colours["link"]] + colours["figures"]:
                    self.assertGreaterEqual(contrast(rgb(ink), page), 4.5, ink)
                paper = rgb(colours["paper"])
                for ink in colours["labels"]:
                    self.assertGreaterEqual(contrast(rgb(ink), paper), 4.5, ink)
        self.assertLess(luminance(rgb(seen["dark"]["page"])), 0.05)
        self.assertLess(luminance(rgb(seen["dark"]["paper"])), 0.05)
        self.assertGreater(luminance(rgb(seen["light"]["paper"])), 0.9)
        for part in ("window", "box"):
            self.assertEqual(seen["dark"][part], seen["light"][part])

    def edges(self, form, button):
        """The colours of a button's face, its edge and the window's face just outside it."""
        frame = self.element(form, button)
        box = self.js("const r = arguments[0].getBoundingClientRect();"
                      "return [r.left, r.top, r.width, r.height]", frame)
        image = png_pixels(base64.b64decode(self.driver.get_screenshot_as_base64()))
        left, top, width, height = (round(v) for v in box)
        middle = top + height // 2
        return {"face": image[middle][left + 3], "edge": image[middle][left],
                "outside": image[middle][left - 3]}

    def test_forced_dark_mode_keeps_the_buttons_edges_visible(self):
        self.scheme("light")
        for forced in (False, True):
            with self.subTest(forced=forced):
                if forced:
                    self.driver.execute_cdp_cmd("Emulation.setAutoDarkModeOverride",
                                                {"enabled": True})
                self.open("Form2")
                for button in ("Command1", "Command2"):
                    colours = self.edges("Form2", button)
                    # The edge stands out from the window around the button, or the face does.
                    self.assertGreaterEqual(
                        max(contrast(colours["edge"], colours["outside"]),
                            contrast(colours["face"], colours["outside"])), 2.0, colours)

    def printed_pages(self):
        pdf = base64.b64decode(self.driver.execute_cdp_cmd(
            "Page.printToPDF", {"preferCSSPageSize": True, "printBackground": True})["data"])
        return len(re.findall(rb"/Type\s*/Page[^s]", pdf))

    def test_printed_the_window_its_picture_and_figures_fit_one_page_black_on_white(self):
        for value, form in (("light", "Form2"), ("dark", "Form3")):
            with self.subTest(scheme=value, form=form):
                self.scheme(value)
                self.with_results(form)
                self.assertEqual(self.printed_pages(), 1)
                self.scheme(value, media="print")
                facts = self.js("""
                    const form = arguments[0];
                    const style = e => getComputedStyle(e);
                    const svg = document.querySelector(`#${form}-stage svg`);
                    const buttons = [...document.querySelectorAll(`#${form} button`)];
                    return [style(document.body).backgroundColor, style(document.body).color,
                            style(svg.querySelector('rect')).fill,
                            [...new Set([...svg.querySelectorAll('text')]
                                .map(t => style(t).fill))],
                            [...new Set(buttons.map(b => [style(b).borderTopStyle,
                                                          style(b).backgroundColor].join()))],
                            style(document.querySelector(`#${form}-stage .stage-actions`)).display,
                            style(document.getElementById(form)).backgroundColor];""", form)
                self.assertEqual(facts[:2], ["rgb(255, 255, 255)", "rgb(0, 0, 0)"])
                self.assertEqual(facts[2], "rgb(255, 255, 255)")
                self.assertEqual(facts[4], ["none,rgba(0, 0, 0, 0)"])
                self.assertEqual(facts[5], "none")
                self.assertEqual(facts[6], "rgb(255, 255, 255)")
                for ink in facts[3]:
                    self.assertGreaterEqual(contrast(rgb(ink), (255, 255, 255)), 7, ink)

    def test_the_ended_notice_is_not_printed(self):
        self.open()
        self.element("Form1", "Command3").click()
        self.scheme("light", media="print")
        self.assertEqual(self.js("return getComputedStyle(document.getElementById("
                                 "'harmcalc-ended')).display"), "none")


class Copy(PageTest):
    """The shown case copied as one line of the companion's batch: what it reads, then what it
    writes."""

    def setUp(self):
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def clipboard(self):
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.clipboard.readText().then(done, e => done('failed: ' + e));""")

    def copy_link(self, form):
        return self.driver.find_element(By.CSS_SELECTOR, f"#{form}-stage .stage-copy")

    def test_the_link_copies_the_case_and_its_results_as_a_batch_line(self):
        single = {"texts": ["100", "75", "50", "27", "5"]}
        cases = [("Form2", single, "se\t100\t75\t50\t27\t5\t2,62\t0,35\t0,52\t2,7"),
                 ("Form3", {"texts": ["120", "75", "40"], "row": 2},
                  "pp\t120\t75\t40\t3\t0,46\t7,69\t0,23\t7,71"),
                 ("Form3", {"texts": ["120", "75mA", "40"], "row": -1},
                  None),
                 ("Form2", {"texts": ["1e2", " 75", "50\t", "27", "5"]},
                  "se\t1e2\t 75\t50 \t27\t5\t2,62\t0,35\t0,52\t2,7")]
        for form, case, expected in cases:
            with self.subTest(form=form, texts=case["texts"]):
                self.open(form)
                link = self.copy_link(form)
                self.assertFalse(link.is_displayed())
                if "\t" in "".join(case["texts"]):
                    # A tab reaches a box by a paste, not by typing.
                    self.js("arguments[0].forEach((t, i) => { document.getElementById("
                            "`Form2-Text${i + 1}`).value = t; })", case["texts"])
                    self.element(form, "Command1").click()
                else:
                    self.calculate(form, case)
                self.assertEqual(link.text, COPY_LINK)
                link.click()
                WebDriverWait(self.driver, 5).until(lambda _: self.js(
                    "return document.querySelector(`#${arguments[0]}-stage .stage-copied`)"
                    ".textContent", form))
                line = self.clipboard()
                if expected is None:
                    shown = ["\t".join(self.results(form))]
                    expected = "pp\t120\t75mA\t40\t\t" + shown[0]
                self.assertEqual(line, expected)

    def test_the_line_holds_the_native_results_of_each_pass_case(self):
        for form, key in (("Form2", "single_ended_passes"), ("Form3", "push_pull_passes")):
            self.open(form)
            for case in CASES[key]:
                with self.subTest(form=form, case=case["name"]):
                    self.fill_texts(form, case["texts"])
                    if form == "Form3":
                        self.js("document.getElementById('Form3-List1').selectedIndex ="
                                " arguments[0]", case["row"])
                    self.element(form, "Command1").click()
                    self.copy_link(form).click()
                    WebDriverWait(self.driver, 5).until(lambda _: self.js(
                        "return document.querySelector(`#${arguments[0]}-stage .stage-copied`)"
                        ".textContent", form))
                    fields = self.clipboard().split("\t")
                    typed = case["texts"] + ([str(case["row"] + 1) if case["row"] >= 0 else ""]
                                             if form == "Form3" else [])
                    self.assertEqual(fields, ["se" if form == "Form2" else "pp", *typed,
                                              *with_separator(case["results"], ",")])

    def test_f6_goes_from_the_window_to_the_link_and_back(self):
        self.open("Form2")
        self.calculate("Form2", CASES["single_ended_passes"][0])
        self.js("document.getElementById('Form2-Text3').focus()")
        self.keys(Keys.F6)
        self.assertEqual(self.js("return document.activeElement.className"), "stage-copy")
        self.keys(Keys.ENTER)
        WebDriverWait(self.driver, 5).until(lambda _: self.js(
            "return document.querySelector('#Form2-stage .stage-copied').textContent"))
        self.assertTrue(self.clipboard().startswith("se\t100\t"))
        self.keys(Keys.F6)
        self.assertEqual(self.active(), "Form2-Text1")

    def test_a_pass_that_warns_leaves_nothing_to_copy(self):
        self.open("Form2")
        self.calculate("Form2", CASES["single_ended_passes"][0])
        self.assertTrue(self.copy_link("Form2").is_displayed())
        self.calculate("Form2", {"texts": ["10"] * 5})
        self.keys(Keys.ENTER)
        self.assertFalse(self.copy_link("Form2").is_displayed())


class Accessibility(PageTest):
    """axe-core, run inside the page offline, finds nothing wrong in any state of it, in the
    light and the dark scheme."""

    def violations(self):
        return browser.axe_violations(self.driver)

    def states(self):
        yield "main", lambda: self.open()
        yield "SE", lambda: self.open("Form2")
        yield "PP", lambda: self.open("Form3")

        def results(form):
            self.open(form)
            self.calculate(form, CASES["single_ended_passes" if form == "Form2"
                                       else "push_pull_passes"][0])
            WebDriverWait(self.driver, 20).until(lambda _: self.js(
                "return document.querySelector(`#${arguments[0]}-stage svg`) !== null", form))
        yield "SE results", lambda: results("Form2")
        yield "PP results", lambda: results("Form3")

        def warning():
            self.open("Form2")
            self.element("Form2", "Command1").click()
            self.assertIsNotNone(self.dialog())
        yield "warning", warning

        def ended():
            self.open()
            self.element("Form1", "Command3").click()
        yield "ended", ended

    def test_no_violation_in_any_state_light_or_dark(self):
        browser.assert_no_violation_light_or_dark(self)

    def test_no_violation_on_a_phone_with_the_picture_scrolled_in_its_place(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 375, "height": 812, "deviceScaleFactor": 2, "mobile": True})
        try:
            self.open("Form2")
            self.calculate("Form2", CASES["single_ended_passes"][0])
            WebDriverWait(self.driver, 20).until(lambda _: self.js(
                "return document.querySelector('#Form2-stage svg') !== null"))
            self.assertEqual(self.violations(), [])
        finally:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


class StartFailure(PageTest):
    """A page that cannot start says so at once, and the tests see it at once."""

    def test_a_page_whose_program_cannot_start_shows_the_failure_notice_at_once(self):
        page = PAGE_FILE.read_text(encoding="utf-8")
        # The module's import of a bridge call the script does not have (the script's hash in
        # the page's policy follows its text); and a script the policy refuses, so that it never
        # runs while the page's copy of the first window is on the screen.
        broken = page.replace("caption_set(id, pointer, size) {", "caption_set_(id, pointer, size) {", 1)
        self.assertNotEqual(broken, page)
        for name, text in (("cannot link", self.rehash(broken)), ("refused", broken)):
            with self.subTest(name), tempfile.TemporaryDirectory(prefix="harmcalc-web-") as folder:
                copy = pathlib.Path(folder) / "broken.html"
                copy.write_text(text, encoding="utf-8")
                began = time.monotonic()
                with self.assertRaisesRegex(AssertionError, "the page failed to start"):
                    self.started(copy.as_uri())
                self.assertLess(time.monotonic() - began, 10)
                self.assertTrue(self.visible("harmcalc-failed"))
                self.assertFalse(self.visible("Form1"))
                self.assertEqual(self.js("return document.getElementById('harmcalc-failed')"
                                         ".firstChild.textContent.trim()"), FAILED_NOTICE)

    @staticmethod
    def rehash(page):
        script = re.search(r'<script type="text/plain" id="harmcalc-script">(.*?)</script>', page,
                           re.S).group(1)
        digest = base64.b64encode(hashlib.sha256(script.encode("utf-8")).digest()).decode()
        return re.sub(r"'sha256-[^']+' 'wasm-unsafe-eval'",
                      f"'sha256-{digest}' 'wasm-unsafe-eval'", page, count=1)


class Oracle(PageTest):
    language = "en-US"

    def run_cases(self, form, cases):
        return self.js("""
            const [form, cases] = arguments;
            const count = form === 'Form2' ? 5 : 3;
            const boxes = [...Array(count).keys()]
                .map(i => document.getElementById(`${form}-Text${i + 1}`));
            const list = document.getElementById(`${form}-List1`);
            const button = document.getElementById(`${form}-Command1`);
            const results = [9, 10, 11, 12].map(n => document.getElementById(`${form}-Label${n}`));
            return cases.map(c => {
                c.texts.forEach((text, i) => { boxes[i].value = text; });
                if (list) list.selectedIndex = c.row;
                button.click();
                const box = document.querySelector('dialog.warning');
                let warning = null;
                if (box && box.open) {
                    warning = box.querySelector('p').textContent;
                    box.close();
                }
                return { results: results.map(r => r.textContent), warning };
            });""", form, cases)

    def expected(self, case):
        if case["status"] == "shown":
            return {"results": case["results"], "warning": None}
        message = CASES["undefined_message" if case["status"] == "undefined"
                       else "out_of_range_message"]
        return {"results": ["", "", "", ""], "warning": message}

    def test_the_page_shows_the_native_texts_bit_for_bit(self):
        oracle = native("oracle")
        for form, key in (("Form2", "single_ended"), ("Form3", "push_pull")):
            with self.subTest(form=form):
                cases = oracle[key]
                self.open(form)
                shown = self.run_cases(form, cases)
                wrong = [(case["texts"], case.get("row"), got, self.expected(case))
                         for case, got in zip(cases, shown) if got != self.expected(case)]
                self.assertEqual(len(shown), len(cases))
                self.assertEqual(wrong[:5], [], f"{len(wrong)} of {len(cases)} differ")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    suite = unittest.defaultTestLoader.loadTestsFromName(sys.argv[1], sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
