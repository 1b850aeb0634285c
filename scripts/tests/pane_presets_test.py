#!/usr/bin/env python3
"""The panes' built-in presets in the tree are exactly what scripts/make-pane-presets
writes from its tables: a table changed without running the script again (or a preset file
edited by hand) fails here, and two runs write the same bytes."""
import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "make-pane-presets")
PANES = os.path.join(ROOT, "app", "panes")


def tree(folder):
    files = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as handle:
                files[os.path.relpath(path, folder)] = handle.read()
    return files


class PanePresetsTest(unittest.TestCase):
    def make(self, folder):
        out = os.path.join(folder, "presets")
        subprocess.run([sys.executable, SCRIPT, out], check=True, stdout=subprocess.DEVNULL)
        return out

    def test_the_tree_holds_what_the_script_writes(self):
        with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
            made = self.make(first)
            again = self.make(second)
            self.assertEqual(tree(made), tree(again), "two runs differ")
            checked_in = tree(os.path.join(PANES, "presets"))
            written = tree(made)
            self.assertEqual(sorted(checked_in), sorted(written))
            for name, data in written.items():
                self.assertEqual(checked_in[name], data, name)
            self.assertTrue(filecmp.cmp(os.path.join(first, "PCPanePresets.qrc"),
                                        os.path.join(PANES, "PCPanePresets.qrc"), shallow=False))


if __name__ == "__main__":
    unittest.main()
