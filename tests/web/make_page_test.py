"""The page's scripts and styles as the page carries them: without indentation, blank lines and
comments, every statement still on a line of its own; a template text over lines is refused
rather than changed."""

import os
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(os.environ["HARMCALC_MAKE_PAGE"]).parent))
import make_page  # noqa: E402


class CompactScript(unittest.TestCase):
    def test_indentation_blank_lines_and_comment_lines_go(self):
        script = ("'use strict';\n"
                  "// What the block does.\n"
                  "(() => {\n"
                  "    const a = 1  // kept: code before it\n"
                  "\n"
                  "        // an indented comment\n"
                  "    const b = `x${a}`\n"
                  "    return a + b\n"
                  "})();\n")
        self.assertEqual(make_page.compact_script(script),
                         "'use strict';\n(() => {\nconst a = 1  // kept: code before it\n"
                         "const b = `x${a}`\nreturn a + b\n})();")

    def test_a_template_text_over_lines_is_refused(self):
        for script in ("const t = `one\n    two`;\n", "f(`a`, `b\nc`);\n"):
            with self.subTest(script):
                with self.assertRaisesRegex(ValueError, "line 1 goes on in a template text"):
                    make_page.compact_script(script)

    def test_the_pages_own_scripts_pass(self):
        folder = pathlib.Path(os.environ["HARMCALC_MAKE_PAGE"]).parent
        for name in ("bridge.js", "designer.js"):
            with self.subTest(name):
                source = (folder / name).read_text(encoding="utf-8")
                compact = make_page.compact_script(source)
                code = [line.strip() for line in source.splitlines()
                        if line.strip() and not line.strip().startswith("//")]
                self.assertEqual(compact.splitlines(), code)


class CompactStyle(unittest.TestCase):
    def test_comments_over_lines_indentation_and_blank_lines_go(self):
        style = ("/* The page.\n   Two lines. */\n"
                 "body {\n    margin: 0; /* none */\n\n    color: #000;\n}\n")
        self.assertEqual(make_page.compact_style(style), "body {\nmargin: 0;\ncolor: #000;\n}")


if __name__ == "__main__":
    unittest.main()
