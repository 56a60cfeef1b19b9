"""The module's imports against the bridge: the build's check passes the page's own module and
refuses one that asks for more than the bridge has, naming each import; and a page whose module
asks for more still starts (a WASI function answers "not supported") or says what it lacks."""

import base64
import gzip
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

import browser

sys.path.insert(0, str(pathlib.Path(os.environ["HARMCALC_CHECK"]).parent))
import check_imports  # noqa: E402

MODULE = pathlib.Path(os.environ["HARMCALC_MODULE"])
DESIGNER_MODULE = pathlib.Path(os.environ["HARMCALC_DESIGNER_MODULE"])
PAGE = pathlib.Path(os.environ["HARMCALC_PAGE"])
BRIDGE = pathlib.Path(os.environ["HARMCALC_BRIDGE"])
PLANTED = pathlib.Path(os.environ["HARMCALC_PLANTED_DIR"])


def unsigned(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def text(value):
    data = value.encode("utf-8")
    return unsigned(len(data)) + data


def module_importing(functions, memory=None):
    """A minimal module whose only content is one function type and these imports."""
    types = unsigned(1) + b"\x60\x00\x00"
    entries = [text(space) + text(field) + b"\x00" + unsigned(0) for space, field in functions]
    if memory:
        entries.append(text(memory[0]) + text(memory[1]) + b"\x02\x00" + unsigned(1))
    imports = unsigned(len(entries)) + b"".join(entries)
    return (b"\0asm\x01\0\0\0" + b"\x01" + unsigned(len(types)) + types + b"\x02" +
            unsigned(len(imports)) + imports)


def check(wasm_bytes):
    with tempfile.TemporaryDirectory(prefix="harmcalc-imports-") as folder:
        wasm = pathlib.Path(folder) / "planted.wasm"
        wasm.write_bytes(wasm_bytes)
        return subprocess.run(
            [sys.executable, os.environ["HARMCALC_CHECK"], "--wasm", str(wasm), "--bridge",
             str(BRIDGE)], capture_output=True, text=True, check=False)


class BuildCheck(unittest.TestCase):
    def test_the_pages_modules_have_everything_they_import(self):
        for module in (MODULE, DESIGNER_MODULE):
            with self.subTest(module.name):
                result = check(module.read_bytes())
                self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_the_modules_need_no_file_or_descriptor_calls(self):
        for module in (MODULE, DESIGNER_MODULE):
            with self.subTest(module.name):
                names = {field for _, field, _ in
                         check_imports.module_imports(module.read_bytes())}
                self.assertFalse({"path_open", "fd_close", "fd_fdstat_set_flags"} & names,
                                 names)

    def test_the_windows_module_holds_none_of_the_designer(self):
        self.assertNotIn(b"harmcalc_designer", MODULE.read_bytes())
        self.assertIn(b"harmcalc_designer_run", DESIGNER_MODULE.read_bytes())

    def test_a_planted_import_fails_the_check_naming_it(self):
        real = [(space, field) for space, field, _ in
                check_imports.module_imports(MODULE.read_bytes())]
        cases = [
            ("a WASI call without implementation", [("wasi_snapshot_preview1", "sock_accept")],
             None, ["wasi_snapshot_preview1.sock_accept (function)"]),
            ("a page function", [("harmcalc", "planted_missing")], None,
             ["harmcalc.planted_missing (function)"]),
            ("another namespace", [("env", "abort")], None, ["env.abort (function)"]),
            ("an imported memory", [], ("env", "memory"), ["env.memory (memory)"]),
        ]
        for what, extra, memory, named in cases:
            with self.subTest(what):
                result = check(module_importing(real + extra, memory))
                self.assertEqual(result.returncode, 1)
                reported = [line.rsplit("import ", 1)[1] for line in
                            result.stderr.splitlines()]
                self.assertEqual(reported, named)

    def test_a_listed_stub_passes(self):
        result = check(module_importing([("wasi_snapshot_preview1", "fd_fdstat_set_flags")]))
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_the_planted_modules_carry_their_import(self):
        for plant, name in (("wasi", "sock_accept"), ("missing", "planted_missing")):
            with self.subTest(plant):
                wasm = pathlib.Path(os.environ[f"HARMCALC_PLANTED_{plant.upper()}"])
                self.assertEqual(check(wasm.read_bytes()).returncode, 1)
                self.assertIn(name, [field for _, field, _ in
                                     check_imports.module_imports(wasm.read_bytes())])


class PlantedPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = browser.chromium()
        cls.driver = cls.session.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def shown(self, element_id):
        return self.driver.execute_script(
            "const e = document.getElementById(arguments[0]);"
            "return e !== null && e.offsetParent !== null", element_id)

    def test_an_unimplemented_wasi_call_answers_not_supported_and_the_page_works(self):
        self.driver.get((PLANTED / "planted_wasi.html").as_uri())
        WebDriverWait(self.driver, 20).until(
            lambda _: self.shown("Form1") or self.shown("harmcalc-failed"))
        self.assertFalse(self.shown("harmcalc-failed"))
        self.driver.find_element(By.ID, "Form1-Command1").click()
        self.assertTrue(self.shown("Form2"))

    def test_a_designer_module_lacking_a_function_is_named_in_the_failure_notice(self):
        # The designer's module starts after the first panel; what it lacks stops the page
        # as the windows' module would, with its name.
        page = PAGE.read_text(encoding="utf-8")
        planted = module_importing([("harmcalc", "planted_designer_call")])
        packed = base64.b64encode(gzip.compress(planted, mtime=0)).decode("ascii")
        block = re.compile(r'(id="harmcalc-designer-wasm">)[^<]*(</script>)')
        self.assertEqual(len(block.findall(page)), 1)
        with tempfile.TemporaryDirectory(prefix="harmcalc-imports-") as folder:
            broken = pathlib.Path(folder) / "planted_designer.html"
            broken.write_text(block.sub(lambda m: m.group(1) + packed + m.group(2), page),
                              encoding="utf-8")
            self.driver.get(broken.as_uri())
            WebDriverWait(self.driver, 20).until(lambda _: self.shown("harmcalc-failed"))
        self.assertFalse(self.shown("Form1"))
        self.assertFalse(self.shown("designer"))
        notice = self.driver.find_element(By.ID, "harmcalc-failed").text
        self.assertIn("harmcalc.planted_designer_call", notice)
        self.assertIn("Калькулятор остановился", notice)

    def test_a_missing_page_function_is_named_in_the_failure_notice(self):
        self.driver.get((PLANTED / "planted_missing.html").as_uri())
        WebDriverWait(self.driver, 20).until(
            lambda _: self.shown("Form1") or self.shown("harmcalc-failed"))
        self.assertFalse(self.shown("Form1"))
        notice = self.driver.find_element(By.ID, "harmcalc-failed").text
        self.assertIn("harmcalc.planted_missing", notice)
        self.assertIn("Калькулятор остановился", notice)


if __name__ == "__main__":
    unittest.main()
