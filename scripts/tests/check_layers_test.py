#!/usr/bin/env python3
"""The layer check on small trees made for each case: it must pass a tree whose
dependencies run down and name every upward include, link and folder reference with its
file and line."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers")

BASE = {
    "core/include/ZRCore/ZRBase.h": "#pragma once\n",
    "core/CMakeLists.txt": "add_library(ZRCore11 SHARED a.cpp)\n",
    "document/include/ZRDocument/ZRDoc.h": '#pragma once\n#include <ZRCore/ZRBase.h>\n',
    "document/CMakeLists.txt": "add_library(ZRDocument11 SHARED a.cpp)\n"
                               "target_link_libraries(ZRDocument11 PUBLIC ZRCore11)\n",
    "frameworks/hbx/include/HBX/HBXHost.h": '#pragma once\n#include <ZRDocument/ZRDoc.h>\n#include <vector>\n',
    "frameworks/hbx/CMakeLists.txt": "add_library(HBX SHARED a.cpp)\n"
                                     "target_link_libraries(HBX PUBLIC ZRDocument11 Qt5::Widgets)\n",
    "app/shell/KLMainWindow.h": '#pragma once\n#include <HBX/HBXHost.h>\n',
    "app/CMakeLists.txt": "add_library(corvane_lumex_app STATIC a.cpp)\n"
                          "target_link_libraries(corvane_lumex_app PUBLIC HBX)\n",
    "testsupport/RunProgram.h": "#pragma once\n",
    "bench/b.cpp": '#include "../app/shell/KLMainWindow.h"\n',
    "fuzz/CMakeLists.txt": "add_executable(f f.cpp)\ntarget_link_libraries(f corvane_lumex_app)\n",
}


def run_on(extra):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**BASE, **extra}.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def test_downward_tree_passes(self):
        code, out = run_on({"core/tests/t.cpp": '#include "RunProgram.h"\n'})
        self.assertEqual(code, 0, out)

    def test_upward_dependencies_are_named_with_file_and_line(self):
        cases = [
            ("angle include", {"core/Base/x.cpp": "// x\n#include <HBX/HBXHost.h>\n"},
             "core/Base/x.cpp:2: #include <HBX/HBXHost.h>"),
            ("relative include", {"frameworks/hbx/base/y.cpp": '#include "../../../app/shell/KLMainWindow.h"\n'},
             'frameworks/hbx/base/y.cpp:1: #include "../../../app/shell/KLMainWindow.h"'),
            ("same-floor name resolved upward", {"document/psd/z.h": '#include "shell/KLMainWindow.h"\n'},
             "document/psd/z.h:1:"),
            ("link", {"core/CMakeLists.txt": "add_library(ZRCore11 SHARED a.cpp)\n\n"
                                             "target_link_libraries(ZRCore11 PRIVATE\n  HBX)\n"},
             "core/CMakeLists.txt:3: links HBX"),
            ("link in a generator expression", {"document/CMakeLists.txt":
                 "add_library(ZRDocument11 SHARED a.cpp)\n"
                 "target_link_libraries(ZRDocument11 PUBLIC \"$<LINK_LIBRARY:WHOLE_ARCHIVE,corvane_lumex_app>\")\n"},
             "document/CMakeLists.txt:2: links corvane_lumex_app"),
            ("folder named in CMake", {"frameworks/hbx/CMakeLists.txt":
                 "add_library(HBX SHARED a.cpp)\ntarget_include_directories(HBX PRIVATE ${PROJECT_SOURCE_DIR}/app/shell)\n"},
             "frameworks/hbx/CMakeLists.txt:2: names ${PROJECT_SOURCE_DIR}/app"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = run_on(extra)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_floors_beside_may_use_everything(self):
        code, out = run_on({"testsupport/T.cpp": '#include "../app/shell/KLMainWindow.h"\n'})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
