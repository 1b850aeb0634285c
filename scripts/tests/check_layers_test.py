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
    "resize-engine/base/VTUtils.h": "#pragma once\n",
    "resize-engine/CMakeLists.txt": "add_library(ResizeEngine STATIC a.cpp)\n",
    "frameworks/effects/include/ZREffects/ZREffects.h": "#pragma once\n",
    "frameworks/toolbox/include/ZRToolbox/ZRAnalytics.h": "#pragma once\n",
    "frameworks/qtcore/explore/include/ZRQtCore/ZRExploreService.h": '#pragma once\n#include <ZREffects/ZREffects.h>\n',
    "frameworks/qtcore/CMakeLists.txt": "add_library(ZRQtCore SHARED a.cpp)\n"
                                        "target_link_libraries(ZRQtCore PUBLIC ZRDocument11)\n",
    "frameworks/testkit/include/TestKit/FakeDoc.h": '#pragma once\n#include <HBX/HBXHost.h>\n',
    "frameworks/testkit/CMakeLists.txt": "add_library(platform_testkit STATIC a.cpp)\n"
                                         "target_link_libraries(platform_testkit PUBLIC HBX)\n",
    "frameworks/hbx/include/HBX/HBXHost.h": '#pragma once\n#include <ZRDocument/ZRDoc.h>\n#include <vector>\n',
    "frameworks/hbx/CMakeLists.txt": "add_library(HBX SHARED a.cpp)\n"
                                     "target_link_libraries(HBX PUBLIC ZRDocument11 Qt5::Widgets)\n",
    "app/shell/KLMainWindow.h": '#pragma once\n#include <HBX/HBXHost.h>\n',
    "app/documents/KLDoc.h": '#pragma once\n',
    "resize-module/pipeline/src/KRRotateMgr.h": '#pragma once\n#include <HBX/HBXHost.h>\n',
    "resize-module/CMakeLists.txt": "add_library(ResizeModule STATIC a.cpp)\n"
                                    "target_link_libraries(ResizeModule PUBLIC HBX ResizeEngine)\n",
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

    def test_rooms_of_one_floor_and_the_frameworks_sub_floors_are_held(self):
        cases = [
            ("document sees the resize engine", {"document/ZRDocument/ZRDoc.cpp": "#include <VTUtils.h>\n"},
             "document/ZRDocument/ZRDoc.cpp:1: #include <VTUtils.h> (resize-engine/base/VTUtils.h) "
             "reaches resize-engine sideways from document"),
            ("the application sees the resize module", {"app/shell/KLUtils.cpp": '#include "KRRotateMgr.h"\n'},
             "app/shell/KLUtils.cpp:1: #include \"KRRotateMgr.h\" (resize-module/pipeline/src/KRRotateMgr.h) "
             "reaches resize-module sideways from app"),
            ("the resize module links the application", {"resize-module/CMakeLists.txt":
                 "add_library(ResizeModule STATIC a.cpp)\ntarget_link_libraries(ResizeModule PUBLIC corvane_lumex_app)\n"},
             "resize-module/CMakeLists.txt:2: links corvane_lumex_app reaches app sideways"),
            ("a link through a variable", {"core/CMakeLists.txt":
                 "set(_core_libs Qt5::Core)\nlist(APPEND _core_libs ${_more})\nset(_more HBX)\n"
                 "add_library(ZRCore11 SHARED a.cpp)\ntarget_link_libraries(ZRCore11 PRIVATE ${_core_libs})\n"},
             "core/CMakeLists.txt:5: links HBX reaches floor 3"),
            ("a framework reaches one above it", {"frameworks/qtcore/src/Cache.cpp": "#include <HBX/HBXHost.h>\n"},
             "frameworks/qtcore/src/Cache.cpp:1: #include <HBX/HBXHost.h> (frameworks/hbx/include/HBX/HBXHost.h) "
             "reaches frameworks/hbx (sub-floor 6 of the frameworks) from frameworks/qtcore (sub-floor 3)"),
            ("a framework links one above it", {"frameworks/qtcore/CMakeLists.txt":
                 "add_library(ZRQtCore SHARED a.cpp)\ntarget_link_libraries(ZRQtCore PUBLIC HBX)\n"},
             "frameworks/qtcore/CMakeLists.txt:2: links HBX reaches frameworks/hbx"),
            ("frameworks of one sub-floor", {"frameworks/effects/src/Blur.cpp": "#include <ZRToolbox/ZRAnalytics.h>\n"},
             "reaches frameworks/toolbox sideways from frameworks/effects"),
            ("the test kit in a framework's own code", {"frameworks/qtcore/src/Fake.cpp": "#include <TestKit/FakeDoc.h>\n"},
             "frameworks/qtcore/src/Fake.cpp:1: #include <TestKit/FakeDoc.h>"),
            ("a framework without a sub-floor", {"frameworks/newkit/include/N.h": "#pragma once\n"},
             "frameworks/newkit: a framework without a sub-floor"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = run_on(extra)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_qtcore_services_use_only_the_services_below_them(self):
        code, out = run_on({
            "frameworks/qtcore/base/include/ZRQtCore/ZRQtPath.h": "#pragma once\n",
            "frameworks/qtcore/config/ZRConfig.cpp": "#include <ZRQtCore/ZRQtPath.h>\n",
            "frameworks/qtcore/imagecache/include/ZRQtCore/ZRImageCache.h":
                "#pragma once\n#include <ZRQtCore/ZRExploreService.h>\n",
            "frameworks/qtcore/preview/PreviewQueue.cpp": "#include <ZRQtCore/ZRImageCache.h>\n",
            "frameworks/qtcore/explore/CMakeLists.txt": "add_library(ZRQtExplore SHARED a.cpp)\n",
            "frameworks/qtcore/preview/CMakeLists.txt": "add_library(ZRQtPreview SHARED a.cpp)\n"
                                                        "target_link_libraries(ZRQtPreview PUBLIC ZRQtExplore)\n",
            "frameworks/qtcore/tests/PathTest.cpp": "#include <ZRQtCore/ZRQtPath.h>\n",
        })
        self.assertEqual(code, 0, out)

    def test_qtcore_services_that_reach_up_or_sideways_are_named(self):
        explore = {"frameworks/qtcore/explore/CMakeLists.txt": "add_library(ZRQtExplore SHARED a.cpp)\n"}
        cases = [
            ("base includes the catalogue", {"frameworks/qtcore/base/ZRQtPath.cpp":
                 "#include <ZRQtCore/ZRExploreService.h>\n"},
             "frameworks/qtcore/base/ZRQtPath.cpp:1: #include <ZRQtCore/ZRExploreService.h> "
             "(frameworks/qtcore/explore/include/ZRQtCore/ZRExploreService.h) reaches frameworks/qtcore/explore "
             "(sub-floor 2 of qtcore's services) from frameworks/qtcore/base (sub-floor 1)"),
            ("a folder of base includes the catalogue", {"frameworks/qtcore/config/ZRConfig.cpp":
                 '#include "ZRQtCore/ZRExploreService.h"\n'},
             "frameworks/qtcore/config/ZRConfig.cpp:1: #include \"ZRQtCore/ZRExploreService.h\" "
             "(frameworks/qtcore/explore/include/ZRQtCore/ZRExploreService.h) reaches frameworks/qtcore/explore"),
            ("the stack includes the catalogue", {"frameworks/qtcore/stack/ZRCoreStackItem.cpp":
                 "#include <ZRQtCore/ZRExploreService.h>\n"},
             "frameworks/qtcore/stack/ZRCoreStackItem.cpp:1: #include <ZRQtCore/ZRExploreService.h> "
             "(frameworks/qtcore/explore/include/ZRQtCore/ZRExploreService.h) reaches frameworks/qtcore/explore "
             "sideways from frameworks/qtcore/stack (one sub-floor of qtcore's services)"),
            ("the catalogue includes a header of the previews' second folder",
             {"frameworks/qtcore/imagecache/include/ZRQtCore/ZRImageCache.h": "#pragma once\n",
              "frameworks/qtcore/explore/ExploreServiceImpl.cpp": "// x\n#include <ZRQtCore/ZRImageCache.h>\n"},
             "frameworks/qtcore/explore/ExploreServiceImpl.cpp:2: #include <ZRQtCore/ZRImageCache.h> "
             "(frameworks/qtcore/imagecache/include/ZRQtCore/ZRImageCache.h) reaches frameworks/qtcore/preview "
             "(sub-floor 3 of qtcore's services) from frameworks/qtcore/explore (sub-floor 2)"),
            ("a service's tests include one above it", {"frameworks/qtcore/explore/tests/WriterTest.cpp":
                 "#include <ZRQtCore/ZRCoreView.h>\n",
                 "frameworks/qtcore/view/include/ZRQtCore/ZRCoreView.h": "#pragma once\n"},
             "frameworks/qtcore/explore/tests/WriterTest.cpp:1: #include <ZRQtCore/ZRCoreView.h> "
             "(frameworks/qtcore/view/include/ZRQtCore/ZRCoreView.h) reaches frameworks/qtcore/view"),
            ("the stack links the catalogue", {**explore, "frameworks/qtcore/stack/CMakeLists.txt":
                 "add_library(ZRQtStack SHARED a.cpp)\ntarget_link_libraries(ZRQtStack PRIVATE ZRQtExplore)\n"},
             "frameworks/qtcore/stack/CMakeLists.txt:2: links ZRQtExplore reaches frameworks/qtcore/explore "
             "sideways from frameworks/qtcore/stack"),
            ("base names the catalogue's folder", {"frameworks/qtcore/base/CMakeLists.txt":
                 "add_library(ZRQtCoreBase SHARED a.cpp)\n"
                 "target_include_directories(ZRQtCoreBase PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../explore)\n"},
             "frameworks/qtcore/base/CMakeLists.txt:2: names ${CMAKE_CURRENT_SOURCE_DIR}/../explore "
             "reaches frameworks/qtcore/explore"),
            ("a folder of qtcore without a service", {"frameworks/qtcore/newservice/N.cpp": "int n;\n"},
             "frameworks/qtcore/newservice: a folder of qtcore without a service"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = run_on(extra)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_tests_may_use_the_test_kit_and_the_named_meetings(self):
        code, out = run_on({
            "frameworks/qtcore/tests/CacheTest.cpp": "#include <TestKit/FakeDoc.h>\n",
            "frameworks/qtcore/tests/CMakeLists.txt":
                "zr_add_test_executable(qtcore_tests SOURCES a.cpp LIBS ZRQtCore platform_testkit)\n",
            "resize-module/module/tests/RealDocTest.cpp": '#include "KLDoc.h"\n',
        })
        self.assertEqual(code, 0, out)
        code, out = run_on({"photoshop/Photoshop/tests/DocTest.cpp": '#include "KLDoc.h"\n'})
        self.assertEqual(code, 1, out)
        self.assertIn("reaches app sideways from photoshop", out)

    def test_floors_beside_may_use_everything(self):
        code, out = run_on({"testsupport/T.cpp": '#include "../app/shell/KLMainWindow.h"\n'})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
