#!/usr/bin/env python3
"""Puts the page together: the template with its styles, script, WebAssembly module and pictures
inside, so that one file opens from anywhere with nothing else beside it. The page's security
policy allows exactly that script and those styles, pictures given as data, and WebAssembly, and
no request of any kind."""

import argparse
import base64
import hashlib
import json
import mimetypes
import pathlib
import re
import subprocess
import sys


def data_url(path):
    kind = mimetypes.guess_type(path.name)[0] or "application/octet-stream"
    return f"data:{kind};base64,{base64.b64encode(path.read_bytes()).decode('ascii')}"


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return f"'sha256-{base64.b64encode(digest).decode('ascii')}'"


def compact_script(text):
    """The script without its indentation, blank lines and lines of comment alone: a third of
    its size. Lines stay lines, so that no statement runs into the next. A template text that
    went on over lines would lose its own indentation and blank lines: a line with an odd count
    of backquotes is refused (ValueError) rather than changed."""
    lines = [line.strip() for line in text.splitlines()]
    for number, line in enumerate(lines, 1):
        if line.count("`") % 2 == 1:
            raise ValueError(f"line {number} goes on in a template text over lines: {line}")
    return "\n".join(line for line in lines if line and not line.startswith("//"))


def compact_style(text):
    """The styles without their comments, indentation and blank lines."""
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    lines = (line.strip() for line in text.splitlines())
    return "\n".join(line for line in lines if line)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--template", required=True, type=pathlib.Path)
    parser.add_argument("--style", required=True, type=pathlib.Path)
    parser.add_argument("--script", required=True, type=pathlib.Path)
    parser.add_argument("--first-script", required=True, type=pathlib.Path,
                        help="what shows the first window where first_window.py copied it in")
    parser.add_argument("--designer-script", required=True, type=pathlib.Path)
    parser.add_argument("--designer-style", required=True, type=pathlib.Path)
    parser.add_argument("--wasm", required=True, type=pathlib.Path,
                        help="the windows' module, which the first panel waits for")
    parser.add_argument("--designer-wasm", required=True, type=pathlib.Path,
                        help="the designer's module, started once the first panel is shown")
    parser.add_argument("--icon", required=True, type=pathlib.Path)
    parser.add_argument("--picture", action="append", default=[], type=pathlib.Path,
                        help="a picture the layouts name, by its file name")
    parser.add_argument("--plain-module", action="store_true",
                        help="the module as it is, not compressed (for the start-up benchmark)")
    parser.add_argument("--zopfli", type=pathlib.Path,
                        help="the compressor of the modules (Debian's zopfli)")
    parser.add_argument("--output", required=True, type=pathlib.Path)
    args = parser.parse_args()

    style = args.style.read_text(encoding="utf-8")
    script = args.script.read_text(encoding="utf-8")
    first_script = args.first_script.read_text(encoding="utf-8")
    # The designer below the windows shares the page's one style, after the windows' own; its
    # script waits in a block of its own, which the bridge runs once the first panel is drawn,
    # so that the first panel need not compile it.
    designer_script = args.designer_script.read_text(encoding="utf-8")
    designer_style = args.designer_style.read_text(encoding="utf-8")
    # The data blocks are never run, so the policy need not name them; their texts must not
    # end their element early.
    pictures = json.dumps({path.name: data_url(path) for path in args.picture})
    # Compressed, a module is less than half its size, and the page loads faster for it; the
    # page inflates it with the browser's own DecompressionStream, which reads gzip. Zopfli
    # writes gzip 4 % smaller than zlib's best, and with no time stamp, so that a build gives
    # the same page each time.
    if not args.plain_module and args.zopfli is None:
        parser.error("--zopfli is needed unless --plain-module")

    def embedded(path):
        if args.plain_module:
            module = path.read_bytes()
        else:
            module = subprocess.run([str(args.zopfli), "--gzip", "-c", str(path)],
                                    capture_output=True, check=True).stdout
        return base64.b64encode(module).decode("ascii")
    wasm = embedded(args.wasm)
    designer_wasm = embedded(args.designer_wasm)
    for name, text in (("script", script), ("first window's script", first_script),
                       ("style", style), ("pictures", pictures),
                       ("designer's script", designer_script),
                       ("designer's style", designer_style)):
        if "</" in text:
            sys.exit(f"make_page.py: the {name} must not hold '</'")
    try:
        script = compact_script(script)
        first_script = compact_script(first_script)
        designer_script = compact_script(designer_script)
    except ValueError as error:
        sys.exit(f"make_page.py: a script: {error}")
    style = compact_style(f"{style}\n{designer_style}")
    policy = "; ".join([
        "default-src 'none'",
        # The page's own script is named last, beside WebAssembly: the tests and benchmarks
        # that change it find its hash there.
        f"script-src {source_hash(first_script)} {source_hash(designer_script)} "
        f"{source_hash(script)} 'wasm-unsafe-eval'",
        f"style-src {source_hash(style)}",
        "img-src data:",
        "base-uri 'none'",
        "form-action 'none'",
    ])

    page = args.template.read_text(encoding="utf-8")
    if args.plain_module:
        for block in ("harmcalc-wasm", "harmcalc-designer-wasm"):
            page = page.replace(f'id="{block}">', f'id="{block}" data-plain>', 1)
    for placeholder, value in (("@CSP@", policy), ("@ICON@", data_url(args.icon)),
                               ("@STYLE@", style), ("@WASM@", wasm),
                               ("@DESIGNER_WASM@", designer_wasm),
                               ("@PICTURES@", pictures),
                               ("@DESIGNER_SCRIPT@", designer_script),
                               ("@FIRST_SCRIPT@", first_script), ("@SCRIPT@", script)):
        if page.count(placeholder) != 1:
            sys.exit(f"make_page.py: the template must hold {placeholder} once")
        page = page.replace(placeholder, value)
    args.output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
