#!/usr/bin/env python3
"""The check of the README's map of the code, on small trees made for each case: it passes a
map that names the tree as it is and names every folder, class or top folder that is wrong
or missing."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-readme-map")

TREE = {
    "core/Base/a.cpp": "",
    "document/model/ZRDoc.h": "#pragma once\n",
    "frameworks/qtcore/stack/ZRCoreStackCtrlr.h": "#pragma once\n",
    "app/documents/stack/PCStackCtrlr.h": "#pragma once\n",
    "app/edit/CMakeLists.txt": "add_library(corvane_lumex_app STATIC a.cpp)\n",
}
MAP = """# Suite

## Map of the code

- `core/Base/` and `document/model/`; `frameworks/qtcore/` with `frameworks/qtcore/stack/`.
- `app/documents/` (`PCStackCtrlr`, `app/documents/stack/`) and `app/edit/` in `corvane_lumex_app`.

## Next
"""


def run_on(files, readme=MAP):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**TREE, **files, "README.md": readme}.items():
            if text is None:
                continue
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class ReadmeMapTest(unittest.TestCase):
    def test_a_map_of_the_tree_as_it_is_passes(self):
        code, out = run_on({})
        self.assertEqual(code, 0, out)

    def test_what_the_map_gets_wrong_or_leaves_out_is_named(self):
        cases = [
            ("no map", {}, MAP.replace("## Map of the code", "## Other"), 'README.md: no section "## Map of the code"'),
            ("a folder that is gone", {}, MAP.replace("`app/edit/`", "`app/edit/` `app/print/`"),
             "the map names app/print/, which is no folder of the tree"),
            ("a class that is gone", {}, MAP.replace("`PCStackCtrlr`", "`PCStackController`"),
             "the map names PCStackController, which is no class or library of the tree"),
            ("a new top folder of the application", {"app/share/KLShare.h": "#pragma once\n"}, MAP,
             "the map does not name app/share/"),
            ("a new framework", {"frameworks/audio/a.cpp": ""}, MAP, "the map does not name frameworks/audio/"),
            ("a folder of the core", {"core/sys/a.cpp": ""}, MAP, "the map does not name core/sys/"),
            ("a folder of the document library", {"document/psd/a.cpp": ""}, MAP,
             "the map does not name document/psd/"),
            ("a folder named outside the map", {}, MAP.replace("`app/edit/` in", "in") + "- `app/edit/`\n",
             "the map does not name app/edit/"),
            ("more than a screen", {}, MAP.replace("## Next", "line\n" * 50 + "## Next"),
             "more than a screen"),
        ]
        for name, files, readme, expected in cases:
            with self.subTest(name):
                code, out = run_on(files, readme)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == "__main__":
    unittest.main()
