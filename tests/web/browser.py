"""Debian's Chromium, headless, driven by Selenium through chromium-driver: each session has a
private profile and home folder in a temporary folder, removed when it ends, and none of the
browser's own background traffic (updates, sync, field trials, QUIC probes)."""

import contextlib
import os
import pathlib
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/lib/chromium/chromium"
DRIVER = "/usr/bin/chromedriver"


@contextlib.contextmanager
def chromium(language="ru-RU", width=1024, height=768, scale=1.0):
    """A headless Chromium whose pages get navigator.language == language."""
    work = pathlib.Path(tempfile.mkdtemp(prefix="harmcalc-web-"))
    home = work / "home"
    home.mkdir()
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    flags = [
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--disable-extensions",
        "--disable-dev-shm-usage",
        f"--user-data-dir={work / 'profile'}",
        f"--lang={language}",
        f"--accept-lang={language}",
        f"--window-size={width},{height}",
        f"--force-device-scale-factor={scale}",
    ]
    if os.geteuid() == 0:
        # Chromium's sandbox refuses to run as root; any other user keeps it.
        flags.append("--no-sandbox")
    for flag in flags:
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    # The browser keeps its NSS database and caches under HOME: give it one of its own.
    environment = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                       XDG_CACHE_HOME=str(home / ".cache"))
    service = Service(executable_path=DRIVER, env=environment)
    driver = webdriver.Chrome(service=service, options=options)
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)


def axe_violations(driver, root=None):
    """What axe-core finds wrong in the page, or below the element root, as [rule, targets]
    pairs. The script is the tests' own npm copy, which HARMCALC_AXE names."""
    axe = pathlib.Path(os.environ.get("HARMCALC_AXE", ""))
    if not axe.is_file():
        raise AssertionError(f"no axe-core at {axe}: run bash tools/deps.sh test")
    driver.execute_script(axe.read_text(encoding="utf-8"))
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        axe.run(arguments[0] || document, { resultTypes: ['violations'] })
            .then(r => done(r.violations.map(v => [v.id, v.nodes.map(n => n.target)])),
                  e => done([['axe failed', String(e)]]));""", root)


def assert_no_violation_light_or_dark(test):
    """Each of the test's states (its states(): pairs of a name and how to reach it), in the light
    and the dark colour scheme, with nothing that test.violations() finds."""
    for value in ("light", "dark"):
        test.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": value}]})
        for name, reach in test.states():
            with test.subTest(scheme=value, state=name):
                reach()
                test.assertEqual(test.violations(), [])
    test.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
