#!/usr/bin/env python3
"""The filter-key check on small trees: it names each literal that spells a key of the
table, and only those, and its --fix leaves a tree it then passes."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-filter-keys")
TABLE = {"version": 1, "filters": [
    {"class": "ZRCoreFilterFoo", "name": "Foo", "params": [{"key": "FooAmount", "type": "float"}]},
    {"class": "ZRCoreFilterBar", "name": "Bar", "params": []}]}

SOURCE = '''#include <ZRQtStack/ZRCoreFilter.h>
#include <QString>
// "FooAmount" in a comment stays
/* and "FooAmount" here */
const char* kMap = R"({"key": "FooAmount"})";
const char* kMapDelimited = R"json({"key": "FooAmount"})json";
float a = floatParam(*this, "FooAmount");
CFStringRef b = CFSTR("FooAmount");
QString c = QStringLiteral("FooAmount");
const char16_t* d = u"FooAmount";
const char* e = "FooAmountExtra";
const char* f = "say \\"FooAmount\\"";
char g = '"'; const char* h = "FooAmount";
'''


class FilterKeysCheck(unittest.TestCase):
    def make_tree(self, root, files):
        for relative, text in files.items():
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)

    def run_check(self, root, *extra):
        return subprocess.run([sys.executable, CHECK, root, *extra], capture_output=True, text=True)

    def test_literals_in_code_are_named_and_comments_raw_strings_and_prefixed_ones_are_not(self):
        with tempfile.TemporaryDirectory() as root:
            self.make_tree(root, {"frameworks/qtcore/stack/FilterParameterTable.json": json.dumps(TABLE),
                                  "app/panes/Foo.cpp": SOURCE,
                                  "build/Generated.cpp": 'const char* k = "FooAmount";\n'})
            result = self.run_check(root)
            self.assertEqual(1, result.returncode, result.stdout)
            lines = sorted(line.split(":")[1] for line in result.stdout.splitlines() if line.startswith("app/"))
            self.assertEqual(["13", "7", "8", "9"], lines, result.stdout)
            self.assertNotIn("build/", result.stdout)

    def test_fix_names_each_key_by_its_macro_and_includes_the_header_once(self):
        with tempfile.TemporaryDirectory() as root:
            self.make_tree(root, {"frameworks/qtcore/stack/FilterParameterTable.json": json.dumps(TABLE),
                                  "app/panes/Foo.cpp": SOURCE})
            self.assertEqual(0, self.run_check(root, "--fix").returncode)
            result = self.run_check(root)
            self.assertEqual(0, result.returncode, result.stdout)
            with open(os.path.join(root, "app/panes/Foo.cpp"), encoding="utf-8") as source:
                text = source.read()
            self.assertIn('floatParam(*this, ZRPARAM_FooAmount)', text)
            self.assertIn('CFSTR(ZRPARAM_FooAmount)', text)
            self.assertIn('R"({"key": "FooAmount"})"', text)
            self.assertIn('u"FooAmount"', text)
            self.assertEqual(1, text.count("#include <ZRQtStack/ZRFilterParameterKeys.h>"))
            self.assertTrue(text.startswith("#include <ZRQtStack/ZRCoreFilter.h>\n#include <ZRQtStack/ZRFilterParameterKeys.h>\n"))


if __name__ == "__main__":
    unittest.main()
