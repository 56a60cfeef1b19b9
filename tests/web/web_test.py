#!/usr/bin/env python3
"""The calculator's page in headless Chromium, against the desktop suites' window cases and the
native build's results.

    web_test.py SUITE     one of the classes below, e.g. Layout; the page and the native tables
                          come from HARMCALC_PAGE and HARMCALC_TABLES
"""

import sys

sys.dont_write_bytecode = True

import json  # noqa: E402
import os  # noqa: E402
import pathlib  # noqa: E402
import subprocess  # noqa: E402
import unittest  # noqa: E402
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

    def open(self, form="Form1"):
        """A fresh page, with form shown the way a user gets there."""
        self.driver.get(PAGE)
        WebDriverWait(self.driver, 20).until(lambda _: self.visible("Form1"))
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

    def results(self, form):
        return [self.element(form, name).get_attribute("textContent") for name in RESULTS]

    def select_row(self, form, row):
        if row >= 0:
            self.element(form, "List1").find_elements(By.TAG_NAME, "option")[row].click()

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
                self.assertEqual(self.driver.title, window["caption"])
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
            self.assertTrue(facts["family"].startswith('"MS Sans Serif", "Liberation Sans", Arial'),
                            facts["family"])
        if control["kind"] in ("label", "button"):
            self.assertTrue(facts["fits"], "the caption is cut")

    def test_se_and_pp_hide_the_main_panel_and_show_only_theirs(self):
        for button, shown in (("Command1", "Form2"), ("Command2", "Form3")):
            with self.subTest(shown=shown):
                self.open(shown)
                self.assertEqual(self.driver.title, WINDOWS[shown]["caption"])
                self.assertFalse(self.visible("Form1"))
                other = "Form3" if shown == "Form2" else "Form2"
                self.assertFalse(self.visible(other))
                self.assertEqual(self.js("return document.querySelectorAll('.window:not([hidden])')"
                                         ".length"), 1)

    def test_the_emblem_is_drawn_at_its_own_size(self):
        self.open()
        image = self.js("const i = document.getElementById('Form1-Image1');"
                        "return [i.complete, i.naturalWidth, i.naturalHeight, i.alt]")
        self.assertEqual(image, [True, 190, 196, ""])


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
        self.assertEqual(self.index(), -1)
        self.assertEqual(listbox.accessible_name, "Коэффициент асимметрии (%)")
        self.assertEqual(listbox.aria_role, "listbox")

    def test_the_desktop_suites_list_cases(self):
        keys = {"Up": Keys.ARROW_UP, "Down": Keys.ARROW_DOWN, "Home": Keys.HOME,
                "End": Keys.END}
        for case in CASES["list_cases"]:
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

    def test_single_ended_passes(self):
        for case in CASES["single_ended_passes"]:
            with self.subTest(case["name"]):
                self.open("Form2")
                self.type_texts("Form2", case["texts"])
                self.element("Form2", "Command1").click()
                self.assertEqual(self.results("Form2"),
                                 with_separator(case["results"], self.separator))
                self.assertIsNone(self.dialog())

    def test_push_pull_passes(self):
        for case in CASES["push_pull_passes"]:
            with self.subTest(case["name"]):
                self.open("Form3")
                self.type_texts("Form3", case["texts"])
                self.select_row("Form3", case["row"])
                self.element("Form3", "Command1").click()
                self.assertEqual(self.results("Form3"),
                                 with_separator(case["results"], self.separator))

    def test_the_page_knows_its_language(self):
        self.open()
        self.assertEqual(self.js("return navigator.language"), self.language)


class PassesEnglish(PassesRussian):
    language = "en-US"
    separator = "."


class Warnings(PageTest):
    def test_a_pass_that_cannot_be_shown_clears_the_results_and_warns(self):
        for case in CASES["failed_passes"]:
            with self.subTest(case["name"]):
                form = "Form3" if case["push_pull"] else "Form2"
                good = CASES["push_pull_passes" if case["push_pull"] else "single_ended_passes"][0]
                self.open(form)
                self.type_texts(form, good["texts"])
                self.element(form, "Command1").click()
                self.assertNotEqual(self.results(form), ["", "", "", ""])
                self.type_texts(form, case["texts"])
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
                self.assertEqual(self.drawn(form), self.native_picture(native_svgs[key]))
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

    def test_a_pass_that_warns_clears_the_view_and_nothing_moves(self):
        self.open("Form2")
        before = self.stage_rect("Form2")
        self.type_texts("Form2", CASES["single_ended_passes"][0]["texts"])
        self.element("Form2", "Command1").click()
        self.assertIsNotNone(self.drawn("Form2"))
        self.assertEqual(self.stage_rect("Form2"), before)
        self.type_texts("Form2", ["10", "10", "10", "10", "10"])
        self.element("Form2", "Command1").click()
        self.keys(Keys.ENTER)
        self.assertIsNone(self.picture("Form2"))
        self.assertEqual(self.figures("Form2"), [])
        self.assertEqual(self.stage_rect("Form2"), before)

    def test_only_the_shown_window_has_its_view(self):
        self.open("Form3")
        self.assertFalse(self.visible("Form2-stage"))
        self.assertTrue(self.visible("Form3-stage"))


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
