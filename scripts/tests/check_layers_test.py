#!/usr/bin/env python3
"""The layer check on small trees made for each case: it must pass a tree whose
dependencies run down and name every upward include, link and folder reference with its
file and line."""
import contextlib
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
    "frameworks/qtcore/explore/include/ZRQtExplore/ZRExploreService.h": '#pragma once\n#include <ZREffects/ZREffects.h>\n',
    "frameworks/qtcore/CMakeLists.txt": "add_library(ZRQtCore SHARED a.cpp)\n"
                                        "target_link_libraries(ZRQtCore PUBLIC ZRDocument11)\n",
    "frameworks/testkit/include/TestKit/FakeDoc.h": '#pragma once\n#include <HBX/HBXHost.h>\n',
    "frameworks/testkit/CMakeLists.txt": "add_library(platform_testkit STATIC a.cpp)\n"
                                         "target_link_libraries(platform_testkit PUBLIC HBX)\n",
    "frameworks/hbx/include/HBX/HBXHost.h": '#pragma once\n#include <ZRDocument/ZRDoc.h>\n#include <vector>\n',
    "frameworks/hbx/CMakeLists.txt": "add_library(HBX SHARED a.cpp)\n"
                                     "target_link_libraries(HBX PUBLIC ZRDocument11 Qt5::Widgets)\n",
    "app/window/KLMainWindow.h": '#pragma once\n#include <HBX/HBXHost.h>\n',
    "app/documents/KLDoc.h": '#pragma once\n',
    "resize-module/pipeline/src/KRRotateMgr.h": '#pragma once\n#include <HBX/HBXHost.h>\n',
    "resize-module/CMakeLists.txt": "add_library(ResizeModule STATIC a.cpp)\n"
                                    "target_link_libraries(ResizeModule PUBLIC HBX ResizeEngine)\n",
    "app/CMakeLists.txt": "add_library(corvane_lumex_app STATIC a.cpp)\n"
                          "target_link_libraries(corvane_lumex_app PUBLIC HBX)\n",
    "testsupport/RunProgram.h": "#pragma once\n",
    "bench/b.cpp": '#include "../app/window/KLMainWindow.h"\n',
    "fuzz/CMakeLists.txt": "add_executable(f f.cpp)\ntarget_link_libraries(f corvane_lumex_app)\n",
}


# The application's rooms, each with a header of its own; every include here runs down.
APP = {
    "app/settings/KLSettings.h": "#pragma once\n",
    "app/documents/KLDocMgr.h": '#pragma once\n#include "KLSettings.h"\n',
    "app/shell/KLEmitter.h": '#pragma once\n#include "KLPluginMgr.h"\n',
    "app/window/KLMainWindow.cpp": '#include "KLMainWindow.h"\n#include "BRController.h"\n#include "KLExportDlg.h"\n',
    "app/modules/KLPluginMgr.h": '#pragma once\n#include "KLDocMgr.h"\n',
    "app/modules/KLPluginMgr.cpp": '#include "KLPluginMgr.h"\n#include "KLEmitter.h"\n',
    "app/panes/ZRCoreStackPane.h": '#pragma once\n#include "KLToolManager.h"\n',
    "app/tools/KLToolManager.h": '#pragma once\n#include "KLDoc.h"\n',
    "app/tools/KLToolManager.cpp": '#include "ZRCoreStackPane.h"\n#include "KLDocMgr.h"\n',
    "app/browse/BRController.h": '#pragma once\n#include "KLEmitter.h"\n',
    "app/edit/PCController.h": '#pragma once\n#include "KLToolManager.h"\n#include "ZRCoreStackPane.h"\n',
    "app/layers/KLLayer.h": '#pragma once\n#include "KLToolManager.h"\n',
    "app/export/KLExportDlg.h": '#pragma once\n#include "KLPluginMgr.h"\n',
    "app/publish/YSCtrlr.h": "#pragma once\n",
    "app/legacy/ZRPresetConverter.h": "#pragma once\n",
    "app/devtools/FTCtrlr.h": "#pragma once\n",
    "app/extras/ExtrasPictures.h": "#pragma once\n",
    "app/main/main.cpp": '#include "KLMainWindow.h"\n',
    "app/tests/AppTestSupport.h": '#pragma once\n#include "KLMainWindow.h"\n',
}
KNOWN = "scripts/app-floors-known.txt"
MEETINGS = "scripts/app-subfolder-meetings.txt"


def meetings(*lines):
    """A tree's meetings of sub-folders, each line "<room> <a> <b>: <reason>"."""
    return {MEETINGS: "# the pairs that see each other\n" + "".join(line + "\n" for line in lines)}


# The meetings the cases of the document's sub-folders name.
DOC_MEETINGS = meetings("documents model commands: the document makes its edits as commands",
                        "documents model preview: the document draws itself through the renderer",
                        "documents model jobs: the document runs its long edits as jobs")


def make_tree(root, extra):
    for path, text in {**BASE, **APP, **extra}.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def check(root, *arguments):
    done = subprocess.run([sys.executable, CHECK, *arguments, root], capture_output=True, text=True)
    return done.returncode, done.stdout


@contextlib.contextmanager
def tree(extra):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, extra)
        yield root


def run_on(extra):
    with tree(extra) as root:
        return check(root)


def read(root, path):
    with open(os.path.join(root, path)) as f:
        return f.read()


class CheckLayersTest(unittest.TestCase):
    def test_downward_tree_passes(self):
        code, out = run_on({"core/tests/t.cpp": '#include "RunProgram.h"\n'})
        self.assertEqual(code, 0, out)

    def test_upward_dependencies_are_named_with_file_and_line(self):
        cases = [
            ("angle include", {"core/Base/x.cpp": "// x\n#include <HBX/HBXHost.h>\n"},
             "core/Base/x.cpp:2: #include <HBX/HBXHost.h>"),
            ("relative include", {"frameworks/hbx/base/y.cpp": '#include "../../../app/window/KLMainWindow.h"\n'},
             'frameworks/hbx/base/y.cpp:1: #include "../../../app/window/KLMainWindow.h"'),
            ("same-floor name resolved upward", {"document/psd/z.h": '#include "window/KLMainWindow.h"\n'},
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
            "frameworks/qtcore/base/include/ZRQtBase/ZRQtPath.h": "#pragma once\n",
            "frameworks/qtcore/config/ZRConfig.cpp": "#include <ZRQtBase/ZRQtPath.h>\n",
            "frameworks/qtcore/imagecache/include/ZRQtPreview/ZRImageCache.h":
                "#pragma once\n#include <ZRQtExplore/ZRExploreService.h>\n",
            "frameworks/qtcore/preview/PreviewQueue.cpp": "#include <ZRQtPreview/ZRImageCache.h>\n",
            "frameworks/qtcore/explore/CMakeLists.txt": "add_library(ZRQtExplore SHARED a.cpp)\n",
            "frameworks/qtcore/preview/CMakeLists.txt": "add_library(ZRQtPreview SHARED a.cpp)\n"
                                                        "target_link_libraries(ZRQtPreview PUBLIC ZRQtExplore)\n",
            "frameworks/qtcore/tests/PathTest.cpp": "#include <ZRQtBase/ZRQtPath.h>\n",
            "frameworks/qtcore/pixels/include/ZRQtPixels/ZRCoreImage.h": "#pragma once\n#include <ZRQtBase/ZRQtPath.h>\n",
            "frameworks/qtcore/pixels/CMakeLists.txt": "add_library(ZRQtPixels SHARED a.cpp)\n",
            "frameworks/qtcore/stack/ZRCoreFilter.cpp": "#include <ZRQtPixels/ZRCoreImage.h>\n",
            "frameworks/qtcore/stack/CMakeLists.txt": "add_library(ZRQtStack SHARED a.cpp)\n"
                                                      "target_link_libraries(ZRQtStack PUBLIC ZRQtPixels)\n",
            # A header the build makes, included from its own service and from above it.
            "frameworks/qtcore/stack/filters/ZRCoreFilterBlur.cpp": "#include <ZRQtStack/ZRFilterParameterKeys.h>\n",
            "frameworks/qtcore/view/ZRCoreView.cpp": "#include <ZRQtStack/ZRFilterParameterKeys.h>\n",
            "app/documents/KLDoc.cpp": "#include <ZRQtStack/ZRFilterParameterKeys.h>\n",
        })
        self.assertEqual(code, 0, out)

    def test_qtcore_services_that_reach_up_or_sideways_are_named(self):
        explore = {"frameworks/qtcore/explore/CMakeLists.txt": "add_library(ZRQtExplore SHARED a.cpp)\n"}
        cases = [
            ("base includes the catalogue", {"frameworks/qtcore/base/ZRQtPath.cpp":
                 "#include <ZRQtExplore/ZRExploreService.h>\n"},
             "frameworks/qtcore/base/ZRQtPath.cpp:1: #include <ZRQtExplore/ZRExploreService.h> "
             "(frameworks/qtcore/explore/include/ZRQtExplore/ZRExploreService.h) reaches frameworks/qtcore/explore "
             "(sub-floor 3 of qtcore's services) from frameworks/qtcore/base (sub-floor 1)"),
            ("a folder of base includes the catalogue", {"frameworks/qtcore/config/ZRConfig.cpp":
                 '#include "ZRQtExplore/ZRExploreService.h"\n'},
             "frameworks/qtcore/config/ZRConfig.cpp:1: #include \"ZRQtExplore/ZRExploreService.h\" "
             "(frameworks/qtcore/explore/include/ZRQtExplore/ZRExploreService.h) reaches frameworks/qtcore/explore"),
            ("the stack includes the catalogue", {"frameworks/qtcore/stack/ZRCoreStackItem.cpp":
                 "#include <ZRQtExplore/ZRExploreService.h>\n"},
             "frameworks/qtcore/stack/ZRCoreStackItem.cpp:1: #include <ZRQtExplore/ZRExploreService.h> "
             "(frameworks/qtcore/explore/include/ZRQtExplore/ZRExploreService.h) reaches frameworks/qtcore/explore "
             "sideways from frameworks/qtcore/stack (one sub-floor of qtcore's services)"),
            ("the catalogue includes a header of the previews' second folder",
             {"frameworks/qtcore/imagecache/include/ZRQtPreview/ZRImageCache.h": "#pragma once\n",
              "frameworks/qtcore/explore/ExploreServiceImpl.cpp": "// x\n#include <ZRQtPreview/ZRImageCache.h>\n"},
             "frameworks/qtcore/explore/ExploreServiceImpl.cpp:2: #include <ZRQtPreview/ZRImageCache.h> "
             "(frameworks/qtcore/imagecache/include/ZRQtPreview/ZRImageCache.h) reaches frameworks/qtcore/preview "
             "(sub-floor 4 of qtcore's services) from frameworks/qtcore/explore (sub-floor 3)"),
            ("a service's tests include one above it", {"frameworks/qtcore/explore/tests/WriterTest.cpp":
                 "#include <ZRQtView/ZRCoreView.h>\n",
                 "frameworks/qtcore/view/include/ZRQtView/ZRCoreView.h": "#pragma once\n"},
             "frameworks/qtcore/explore/tests/WriterTest.cpp:1: #include <ZRQtView/ZRCoreView.h> "
             "(frameworks/qtcore/view/include/ZRQtView/ZRCoreView.h) reaches frameworks/qtcore/view"),
            ("the stack links the catalogue", {**explore, "frameworks/qtcore/stack/CMakeLists.txt":
                 "add_library(ZRQtStack SHARED a.cpp)\ntarget_link_libraries(ZRQtStack PRIVATE ZRQtExplore)\n"},
             "frameworks/qtcore/stack/CMakeLists.txt:2: links ZRQtExplore reaches frameworks/qtcore/explore "
             "sideways from frameworks/qtcore/stack"),
            ("base names the catalogue's folder", {"frameworks/qtcore/base/CMakeLists.txt":
                 "add_library(ZRQtCoreBase SHARED a.cpp)\n"
                 "target_include_directories(ZRQtCoreBase PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../explore)\n"},
             "frameworks/qtcore/base/CMakeLists.txt:2: names ${CMAKE_CURRENT_SOURCE_DIR}/../explore "
             "reaches frameworks/qtcore/explore"),
            ("the pixel operations include the stack's filter", {
                 "frameworks/qtcore/stack/include/ZRQtStack/ZRCoreFilter.h": "#pragma once\n",
                 "frameworks/qtcore/pixels/ops/ZRCoreLookOps.h": "#pragma once\n#include <ZRQtStack/ZRCoreFilter.h>\n"},
             "frameworks/qtcore/pixels/ops/ZRCoreLookOps.h:2: #include <ZRQtStack/ZRCoreFilter.h> "
             "(frameworks/qtcore/stack/include/ZRQtStack/ZRCoreFilter.h) reaches frameworks/qtcore/stack "
             "(sub-floor 3 of qtcore's services) from frameworks/qtcore/pixels (sub-floor 2)"),
            ("the pixel library links the stack", {
                 "frameworks/qtcore/stack/CMakeLists.txt": "add_library(ZRQtStack SHARED a.cpp)\n",
                 "frameworks/qtcore/pixels/CMakeLists.txt":
                     "add_library(ZRQtPixels SHARED a.cpp)\ntarget_link_libraries(ZRQtPixels PRIVATE ZRQtStack)\n"},
             "frameworks/qtcore/pixels/CMakeLists.txt:2: links ZRQtStack reaches frameworks/qtcore/stack "
             "(sub-floor 3 of qtcore's services) from frameworks/qtcore/pixels (sub-floor 2)"),
            ("base includes the pixel library", {
                 "frameworks/qtcore/pixels/include/ZRQtPixels/ZRCoreImage.h": "#pragma once\n",
                 "frameworks/qtcore/base/ZRQtImage.cpp": "#include <ZRQtPixels/ZRCoreImage.h>\n"},
             "frameworks/qtcore/base/ZRQtImage.cpp:1: #include <ZRQtPixels/ZRCoreImage.h> "
             "(frameworks/qtcore/pixels/include/ZRQtPixels/ZRCoreImage.h) reaches frameworks/qtcore/pixels "
             "(sub-floor 2 of qtcore's services) from frameworks/qtcore/base (sub-floor 1)"),
            ("a folder of qtcore without a service", {"frameworks/qtcore/newservice/N.cpp": "int n;\n"},
             "frameworks/qtcore/newservice: a folder of qtcore without a service"),
            ("a service's headers under another service's prefix", {
                 "frameworks/qtcore/explore/include/ZRQtStack/ZRExploreKey.h": "#pragma once\n"},
             "frameworks/qtcore/explore/include/ZRQtStack: public headers of qtcore's service explore under the "
             "prefix ZRQtStack/ (its prefix is ZRQtExplore/"),
            ("a second folder's headers under a prefix named after the folder", {
                 "frameworks/qtcore/imagecache/include/ZRQtImageCache/ZRImageCacheMgr.h": "#pragma once\n"},
             "frameworks/qtcore/imagecache/include/ZRQtImageCache: public headers of qtcore's service preview under "
             "the prefix ZRQtImageCache/ (its prefix is ZRQtPreview/"),
            ("an include under a prefix of no service", {
                 "app/documents/KLDoc.cpp": "// x\n#include <ZRQtImageCache/ZRImageCacheMgr.h>\n"},
             "app/documents/KLDoc.cpp:2: #include <ZRQtImageCache/ZRImageCacheMgr.h> names ZRQtImageCache/, the "
             "include prefix of no service of qtcore"),
            ("the pixel library includes the header the build makes for the stack", {
                 "frameworks/qtcore/pixels/render/ZRCoreRender.cpp": "#include <ZRQtStack/ZRFilterParameterKeys.h>\n"},
             "frameworks/qtcore/pixels/render/ZRCoreRender.cpp:1: #include <ZRQtStack/ZRFilterParameterKeys.h> "
             "(made by the build in frameworks/qtcore/stack/include/ZRQtStack/ZRFilterParameterKeys.h) reaches "
             "frameworks/qtcore/stack (sub-floor 3 of qtcore's services) from frameworks/qtcore/pixels (sub-floor 2)"),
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
        code, out = run_on({"testsupport/T.cpp": '#include "../app/window/KLMainWindow.h"\n'})
        self.assertEqual(code, 0, out)


class AppSubFloorsTest(unittest.TestCase):
    def test_includes_down_the_application_and_inside_its_meetings_pass(self):
        code, out = run_on({
            # a module uses the editing kit, the kit the documents, the kit's two rooms each other
            "app/edit/PCController.cpp": '#include "KLToolManager.h"\n#include "KLEmitter.h"\n',
            "app/layers/KLLayerDocs.h": '#pragma once\n#include "KLDocMgr.h"\n',
            "app/panes/ZRCoreStackPane.cpp": '#include "KLToolManager.h"\n',
            # the main window and main/ use every room below, and each other
            "app/window/KLMainWindowDocs.cpp": '#include "KLLayer.h"\n#include "YSCtrlr.h"\n#include "FTCtrlr.h"\n',
            "app/main/KLProgram.cpp": '#include "KLMainWindow.h"\n#include "KLDocMgr.h"\n',
            # a room's sub-folders see their room and the rooms below
            "app/documents/commands/AddLayersCommand.cpp": '#include "KLDoc.h"\n#include "KLSettings.h"\n',
            # a module's bundle folder is the module's
            "app/browse/bundle/Bundle.cpp": '#include "../BRController.h"\n',
            # the application's own CMake file names its folders
            "app/CMakeLists.txt": "add_library(corvane_lumex_app STATIC a.cpp)\n"
                                  "target_link_libraries(corvane_lumex_app PUBLIC HBX)\n"
                                  "target_include_directories(corvane_lumex_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/browse)\n",
        })
        self.assertEqual(code, 0, out)
        self.assertIn("0 crossings of the application's sub-floors", out)

    def test_tests_of_the_application_reach_anything_in_it(self):
        code, out = run_on({
            "app/settings/tests/SettingsTest.cpp": '#include "KLMainWindow.h"\n#include "BRController.h"\n'
                                                   '#include "AppTestSupport.h"\n',
            "app/tests/window/LayersWindowTest.cpp": '#include "KLLayer.h"\n#include "KLExportDlg.h"\n',
            "app/tests/LayerTestSupport.h": '#pragma once\n#include "PCController.h"\n',
            "app/documents/tests/CMakeLists.txt": "target_include_directories(t PRIVATE ${PROJECT_SOURCE_DIR}/app/browse)\n",
            # a test program defined beside a room's code
            "app/browse/CMakeLists.txt": "add_library(kl_browse STATIC a.cpp)\n",
            "app/settings/CMakeLists.txt": "zr_add_test_executable(settings_tests SOURCES a.cpp LIBS kl_browse)\n",
        })
        self.assertEqual(code, 0, out)

    def test_crossings_of_the_sub_floors_are_named_with_file_and_line(self):
        cases = [
            ("a module reaches another", {"app/browse/BRControllerEdits.cpp": '#include <x>\n#include "KLLayer.h"\n'},
             'app/browse/BRControllerEdits.cpp:2: #include "KLLayer.h" (app/layers/KLLayer.h) '
             "reaches app/layers sideways from app/browse (one sub-floor of the application, rooms apart)"),
            ("a module reaches the main window", {"app/export/KLExportDlg.cpp": '#include "KLMainWindow.h"\n'},
             'app/export/KLExportDlg.cpp:1: #include "KLMainWindow.h" (app/window/KLMainWindow.h) '
             "reaches the main window (sub-floor 6 of the application) from app/export (sub-floor 5)"),
            ("the settings reach a module", {"app/settings/KLSettings.cpp": '#include "BRController.h"\n'},
             'app/settings/KLSettings.cpp:1: #include "BRController.h" (app/browse/BRController.h) '
             "reaches app/browse (sub-floor 5 of the application) from app/settings (sub-floor 1)"),
            ("the settings reach up by a relative path", {"app/settings/KLSettings.cpp": '#include "../documents/KLDocMgr.h"\n'},
             "reaches app/documents (sub-floor 2 of the application) from app/settings (sub-floor 1)"),
            ("a shell service reaches the main window", {"app/shell/KLToolbox.cpp": '#include "KLMainWindow.h"\n'},
             "app/shell/KLToolbox.cpp:1: #include \"KLMainWindow.h\" (app/window/KLMainWindow.h) "
             "reaches the main window (sub-floor 6 of the application) from app/shell (sub-floor 3)"),
            ("the documents reach the module manager", {"app/documents/KLDocMgr.cpp": '#include "KLPluginMgr.h"\n'},
             "reaches app/modules (sub-floor 3 of the application) from app/documents (sub-floor 2)"),
            ("the editing kit reaches a module", {"app/tools/KLCropTool.cpp": '#include "PCController.h"\n'},
             "reaches app/edit (sub-floor 5 of the application) from app/tools (sub-floor 4)"),
            ("the picture program reaches the settings", {"app/extras/ExtrasBorders.cpp": '#include "KLSettings.h"\n'},
             "reaches app/settings sideways from app/extras"),
            ("the application's code reaches its tests", {"app/shell/KLUtils.cpp": '#include "AppTestSupport.h"\n'},
             "(app/tests/AppTestSupport.h) reaches app/tests (sub-floor 7 of the application) from app/shell"),
            ("a room's code reaches its own tests", {
                "app/browse/tests/BrowseFixture.h": "#pragma once\n",
                "app/browse/BRController.cpp": '#include "tests/BrowseFixture.h"\n'},
             "(app/browse/tests/BrowseFixture.h) reaches app/tests (sub-floor 7 of the application) from app/browse"),
            ("a room links another", {
                "app/browse/CMakeLists.txt": "add_library(kl_browse STATIC a.cpp)\n",
                "app/settings/CMakeLists.txt": "add_library(kl_settings STATIC a.cpp)\n"
                                               "target_link_libraries(kl_settings PRIVATE kl_browse)\n"},
             "app/settings/CMakeLists.txt:2: links kl_browse reaches app/browse (sub-floor 5 of the application) "
             "from app/settings (sub-floor 1)"),
            ("a room names another's folder", {"app/documents/CMakeLists.txt":
                 "add_library(kl_docs STATIC a.cpp)\ntarget_include_directories(kl_docs PRIVATE ${PROJECT_SOURCE_DIR}/app/edit)\n"},
             "app/documents/CMakeLists.txt:2: names ${PROJECT_SOURCE_DIR}/app/edit reaches app/edit"),
            ("a room's sub-folder is the room", {"app/documents/commands/AddLayersCommand.cpp": '#include "BRController.h"\n'},
             'app/documents/commands/AddLayersCommand.cpp:1: #include "BRController.h" (app/browse/BRController.h) '
             "reaches app/browse (sub-floor 5 of the application) from app/documents (sub-floor 2)"),
            ("a shell service reaches the program around the window",
             {"app/shell/KLEmitter.cpp": '#include "KLLaunchArguments.h"\n', "app/main/KLLaunchArguments.h": "#pragma once\n"},
             "reaches app/main (sub-floor 6 of the application) from app/shell (sub-floor 3)"),
            ("a folder without a sub-floor", {"app/newroom/KLNew.h": "#pragma once\n"},
             "app/newroom: a folder of the application without a sub-floor"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = run_on(extra)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                if "without a sub-floor" not in expected:
                    self.assertIn(f"not in {KNOWN}", out)


class AppSubFoldersTest(unittest.TestCase):
    # Sub-folders of the rooms, each with a header of its own.
    SUBFOLDERS = {
        "app/documents/bundles/PCModel.h": "#pragma once\n",
        "app/documents/stack/PCStackCtrlr.h": '#pragma once\n#include "PCModel.h"\n',
        "app/documents/model/KLLayer.h": '#pragma once\n#include "PCStackCtrlr.h"\n',
        "app/documents/preview/ZRRenderer.h": '#pragma once\n#include "KLLayer.h"\n',
        "app/documents/commands/AddLayersCommand.h": '#pragma once\n#include "KLLayer.h"\n',
        "app/tools/crop/KLCropToolCtrlr.h": '#pragma once\n#include "KLToolManager.h"\n',
        "app/tools/masks/KLMaskBrushToolCtrlr.h": '#pragma once\n#include "KLToolManager.h"\n',
        "app/tools/retouch/KLBlurBrushToolCtrlr.h": '#pragma once\n#include "KLMaskBrushToolCtrlr.h"\n',
        "app/tools/builtin/KLBuiltInTools.cpp": '#include "KLCropToolCtrlr.h"\n#include "KLBlurBrushToolCtrlr.h"\n',
        "app/panes/adjustments/ZRCoreStackPaneToner.h": '#pragma once\n#include "ZRCoreStackPane.h"\n',
    }

    def test_sub_folders_use_their_own_those_below_them_and_their_meetings(self):
        code, out = run_on({
            **self.SUBFOLDERS,
            **meetings("documents model commands: the document makes its edits as commands",
                       "documents model preview: the document draws itself through the renderer"),
            # the document and its commands meet, both ways
            "app/documents/model/KLDoc.cpp": '#include "AddLayersCommand.h"\n#include "ZRRenderer.h"\n',
            "app/documents/commands/AddLayersCommand.cpp": '#include "KLLayer.h"\n#include "ZRRenderer.h"\n',
            # a sub-folder uses the rooms below its room, any sub-folder of them
            "app/tools/masks/KLMaskBrushToolCtrlr.cpp": '#include "AddLayersCommand.h"\n#include "KLDocMgr.h"\n',
            # a room above uses every sub-folder of the rooms below
            "app/edit/PCController.cpp": '#include "KLBlurBrushToolCtrlr.h"\n#include "ZRCoreStackPaneToner.h"\n',
            # a folder without sources needs no place
            "app/documents/filtertables/table.json": "{}\n",
        })
        self.assertEqual(code, 0, out)
        self.assertIn("0 crossings of the application's sub-floors", out)
        # the document with its commands and with its renderer, and the two pairs of rooms that meet
        self.assertIn("4 pairs of the application's folders that include each other both ways", out)

    def test_a_sub_folder_that_reaches_up_or_sideways_in_its_room_is_named(self):
        cases = [
            ("the bundles reach the stack", {"app/documents/bundles/PCAuto.cpp": '#include "PCStackCtrlr.h"\n'},
             'app/documents/bundles/PCAuto.cpp:1: #include "PCStackCtrlr.h" (app/documents/stack/PCStackCtrlr.h) '
             "reaches app/documents/stack (sub-floor 2 of app/documents) from app/documents/bundles (sub-floor 1)"),
            ("the stack reaches the commands by a relative path",
             {"app/documents/stack/PCRotate.h": '#pragma once\n#include "../commands/AddLayersCommand.h"\n'},
             "reaches app/documents/commands (sub-floor 6 of app/documents) from app/documents/stack (sub-floor 2)"),
            ("the renderer reaches the commands", {"app/documents/preview/ZRRenderer.cpp": '#include "AddLayersCommand.h"\n'},
             "reaches app/documents/commands (sub-floor 6 of app/documents) from app/documents/preview (sub-floor 4)"),
            ("the room's own folder reaches its sub-folder", {"app/tools/KLToolFactory.cpp": '#include "KLCropToolCtrlr.h"\n'},
             'app/tools/KLToolFactory.cpp:1: #include "KLCropToolCtrlr.h" (app/tools/crop/KLCropToolCtrlr.h) '
             "reaches app/tools/crop (sub-floor 1 of app/tools) from app/tools (sub-floor 0)"),
            ("the panes' shared parts reach an adjustment pane", {"app/panes/ZRCoreStackPane.cpp": '#include "ZRCoreStackPaneToner.h"\n'},
             "reaches app/panes/adjustments (sub-floor 1 of app/panes) from app/panes (sub-floor 0)"),
            ("a tool reaches the table of tools", {"app/tools/retouch/KLBlurBrushToolCtrlr.cpp": '#include "KLBuiltInTools.h"\n',
                                                   "app/tools/builtin/KLBuiltInTools.h": "#pragma once\n"},
             "reaches app/tools/builtin (sub-floor 3 of app/tools) from app/tools/retouch (sub-floor 2)"),
            ("two sub-folders of one sub-floor", {"app/tools/crop/KLCropToolCtrlr.cpp": '#include "KLMaskBrushToolCtrlr.h"\n'},
             "reaches app/tools/masks sideways from app/tools/crop (one sub-floor of app/tools, sub-folders apart)"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = run_on({**self.SUBFOLDERS, **extra})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertIn(f"name the pair with the reason it must see each other in {MEETINGS}", out)

    def test_only_a_meeting_with_its_reason_lets_sub_folders_include_each_other(self):
        both_ways = {"app/documents/preview/ZRRenderer.cpp": '#include "AddLayersCommand.h"\n',
                     "app/documents/commands/AddLayersCommand.cpp": '#include "ZRRenderer.h"\n'}
        up = ('app/documents/preview/ZRRenderer.cpp:1: #include "AddLayersCommand.h" '
              "(app/documents/commands/AddLayersCommand.h) reaches app/documents/commands")
        cases = [
            # name, the tree's extra files, its exit code, what it must print
            ("a new pair that includes both ways", {}, 1, up),
            ("the pair listed as known crossings", {KNOWN: "# known\n"
                                                    "app/documents/preview/ZRRenderer.cpp -> app/documents/commands/AddLayersCommand.h\n"},
             1, up),
            # with the two pairs of rooms that meet in every tree here (the shell and the module
            # manager, the panes and the tools)
            ("the pair named with its reason",
             meetings("documents preview commands: the renderer draws what the commands add"), 0,
             "3 pairs of the application's folders that include each other both ways"),
            ("the pair named with the room's own folder written as a dot",
             meetings("documents . preview: wrongly placed"), 1, up),
            ("the pair named without a reason", meetings("documents preview commands:"), 1,
             f'{MEETINGS}:2: documents preview commands:: not a line "<room> <sub-folder> <sub-folder>: <reason>"'),
            ("the pair named with one sub-folder only", meetings("documents preview: the renderer"), 1,
             f"{MEETINGS}:2: documents preview: the renderer: not a line"),
            ("the pair named twice", meetings("documents preview commands: the renderer draws them",
                                              "documents commands preview: again"), 1,
             f"{MEETINGS}:3: documents commands preview: again: the pair is named again (line 2)"),
            ("a meeting of a sub-folder without its place",
             meetings("documents preview commands: the renderer draws them",
                      "documents preview newpart: no such sub-folder"), 1,
             f"{MEETINGS}:3: documents: 'preview' and 'newpart': a meeting of sub-folders without their places"),
        ]
        for name, extra, code_expected, expected in cases:
            with self.subTest(name):
                code, out = run_on({**self.SUBFOLDERS, **both_ways, **extra})
                self.assertEqual(code, code_expected, out)
                self.assertIn(expected, out)

    def test_a_meeting_no_include_needs_fails(self):
        cases = [
            # name, the includes of the tree, the meeting's line that is no longer needed (or None)
            ("the pair still includes both ways",
             {"app/documents/model/KLDoc.cpp": '#include "AddLayersCommand.h"\n'}, None),
            ("only the lower one still reaches up", {"app/documents/model/KLDoc.cpp": '#include "AddLayersCommand.h"\n',
                                                     "app/documents/commands/AddLayersCommand.h": "#pragma once\n"},
             None),
            ("the class that reached up has moved below",
             {"app/documents/model/KLLayerAdder.h": "#pragma once\n",
              "app/documents/model/KLDoc.cpp": '#include "KLLayerAdder.h"\n'}, "2"),
            ("only tests reach up", {"app/documents/tests/DocTest.cpp": '#include "AddLayersCommand.h"\n'}, "2"),
        ]
        lines = meetings("documents model commands: the document makes its edits as commands",
                         "tools . crop: the tools' table makes the crop tool")
        for name, extra, stale in cases:
            with self.subTest(name):
                code, out = run_on({**self.SUBFOLDERS, **lines, **extra,
                                    "app/tools/KLToolFactory.cpp": '#include "KLCropToolCtrlr.h"\n'})
                if stale is None:
                    self.assertEqual(code, 0, out)
                else:
                    self.assertEqual(code, 1, out)
                    self.assertIn(f"{MEETINGS}:{stale}: app/documents/model and app/documents/commands: "
                                  "a meeting no include needs any more (each runs down its room); "
                                  "delete this line", out)
                    self.assertEqual(out.count("a meeting no include needs"), 1, out)
        with self.subTest("the room's own folder no longer reaches its sub-folder"):
            code, out = run_on({**self.SUBFOLDERS, **lines,
                                "app/documents/model/KLDoc.cpp": '#include "AddLayersCommand.h"\n'})
            self.assertEqual(code, 1, out)
            self.assertIn(f"{MEETINGS}:3: app/tools and app/tools/crop: a meeting no include needs any more", out)
            self.assertEqual(out.count("a meeting no include needs"), 1, out)

    def test_a_sub_folder_without_its_place_fails(self):
        cases = [
            ("a new sub-folder of a room with sub-floors", {"app/documents/newpart/KLNew.h": "#pragma once\n"},
             "app/documents/newpart: a sub-folder of app/documents without its place among the room's sub-floors"),
            ("the first sub-folder of a room", {"app/edit/parts/PCPart.cpp": "int x;\n"},
             "app/edit/parts: a sub-folder of app/edit without its place among the room's sub-floors"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = run_on({**self.SUBFOLDERS, **extra})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_the_tests_of_a_room_reach_every_sub_folder(self):
        code, out = run_on({**self.SUBFOLDERS,
                            "app/documents/tests/DocTest.cpp": '#include "PCModel.h"\n#include "AddLayersCommand.h"\n',
                            "app/tools/tests/ToolTest.cpp": '#include "KLBuiltInTools.h"\n#include "KLCropToolCtrlr.h"\n',
                            "app/tools/builtin/KLBuiltInTools.h": "#pragma once\n"})
        self.assertEqual(code, 0, out)

    def test_include_dirs_name_what_each_folder_may_include(self):
        with tree({**self.SUBFOLDERS, **DOC_MEETINGS, "app/documents/jobs/KLCropThread.h": "#pragma once\n"}) as root:
            code, out = check(root, "--include-dirs")
            self.assertEqual(code, 0, out)
            grants = {line.split()[0]: set(line.split()[1:]) for line in out.splitlines()}
        cases = [
            # folder, what it is given, what it is not
            ("app/settings", set(), {"app/documents"}),
            ("app/documents/bundles", {"app/settings"}, {"app/documents/stack"}),
            ("app/documents/stack", {"app/documents/bundles", "app/settings"}, {"app/documents/model"}),
            # the renderer sees the document, whose headers include what the document meets
            ("app/documents/preview", {"app/documents/model", "app/documents/commands", "app/documents/jobs"},
             {"app/tools"}),
            ("app/tools", {"app/documents/model", "app/panes", "app/shell"},
             {"app/tools/crop", "app/tools/builtin", "app/edit"}),
            ("app/tools/crop", {"app/tools", "app/panes/adjustments"}, {"app/tools/masks", "app/tools/builtin"}),
            ("app/tools/retouch", {"app/tools/masks", "app/tools/crop"}, {"app/tools/builtin"}),
            ("app/tools/builtin", {"app/tools/crop", "app/tools/masks", "app/tools/retouch"}, {"app/edit"}),
            ("app/window", {"app/edit", "app/browse", "app/tools/builtin", "app/main"}, set()),
        ]
        for folder, given, withheld in cases:
            with self.subTest(folder):
                self.assertIn(folder, grants)
                self.assertLessEqual(given, grants[folder])
                self.assertEqual(withheld & grants[folder], set())
        self.assertNotIn("app/tests", {g for granted in grants.values() for g in granted})
        self.assertNotIn("app/tests", grants)


class KnownCrossingsTest(unittest.TestCase):
    CROSSINGS = {
        "app/settings/KLSettings.cpp": '#include "BRController.h"\n#include "KLEmitter.h"\n',
        "app/export/KLExportDlg.cpp": '#include "KLMainWindow.h"\n',
    }
    LINES = ["app/export/KLExportDlg.cpp -> app/window/KLMainWindow.h",
             "app/settings/KLSettings.cpp -> app/browse/BRController.h",
             "app/settings/KLSettings.cpp -> app/shell/KLEmitter.h"]

    def known(self, *lines):
        return {KNOWN: "# may only shrink\n" + "".join(line + "\n" for line in lines)}

    def test_listed_crossings_pass_and_each_unlisted_one_fails(self):
        code, out = run_on({**self.CROSSINGS, **self.known(*self.LINES)})
        self.assertEqual(code, 0, out)
        self.assertIn("3 crossings of the application's sub-floors still listed", out)
        # a line excuses its own file and header, no other header of the file and no other file
        for missing in range(len(self.LINES)):
            with self.subTest(missing=self.LINES[missing]):
                lines = self.LINES[:missing] + self.LINES[missing + 1:]
                code, out = run_on({**self.CROSSINGS, **self.known(*lines)})
                self.assertEqual(code, 1, out)
                file, header = self.LINES[missing].split(" -> ")
                self.assertIn(f"{file}:", out)
                self.assertIn(f"({header}) reaches", out)
                self.assertIn(f"not in {KNOWN} (cut it: the list may only shrink)", out)
                self.assertIn("check-layers: 1 dependencies that do not run down", out)

    def test_a_listed_crossing_that_is_gone_fails_and_asks_for_its_line_to_go(self):
        cases = [
            ("the include was cut", {"app/settings/KLSettings.cpp": '#include "KLEmitter.h"\n'},
             "app/settings/KLSettings.cpp -> app/browse/BRController.h", 3),
            ("the file was removed", {"app/settings/KLSettings.cpp": None},
             "app/settings/KLSettings.cpp -> app/browse/BRController.h", 3),
            ("the header moved down to a room it may use", {
                "app/browse/BRController.h": None, "app/shell/BRController.h": "#pragma once\n"},
             "app/settings/KLSettings.cpp -> app/browse/BRController.h", 3),
        ]
        for name, change, gone, number in cases:
            with self.subTest(name), tree({**self.CROSSINGS, **self.known(*self.LINES)}) as root:
                for path, text in change.items():
                    if text is None:
                        os.remove(os.path.join(root, path))
                    else:
                        with open(os.path.join(root, path), "w") as f:
                            f.write(text)
                code, out = check(root)
                self.assertEqual(code, 1, out)
                self.assertIn(f"{KNOWN}:{number}: {gone}: no longer crosses; delete this line "
                              f"(or rewrite the list: scripts/check-layers --write-known)", out)

    def test_a_line_listed_twice_fails(self):
        code, out = run_on({**self.CROSSINGS, **self.known(*self.LINES, self.LINES[0])})
        self.assertEqual(code, 1, out)
        self.assertIn(f"{KNOWN}:5: {self.LINES[0]}: listed again (line 2); delete this line", out)

    def test_the_list_excuses_no_crossing_of_the_floors(self):
        line = "core/Base/x.cpp -> frameworks/hbx/include/HBX/HBXHost.h"
        code, out = run_on({"core/Base/x.cpp": "#include <HBX/HBXHost.h>\n", **self.known(line)})
        self.assertEqual(code, 1, out)
        self.assertIn("core/Base/x.cpp:1: #include <HBX/HBXHost.h>", out)
        self.assertIn(f"{KNOWN}:2: {line}: no longer crosses", out)

    def test_write_known_rewrites_the_list_sorted_and_names_what_it_added(self):
        with tree(self.CROSSINGS) as root:
            code, out = check(root, "--write-known")
            self.assertEqual(code, 1, out)  # every line is new to a tree without a list
            for line in self.LINES:
                self.assertIn(f"{KNOWN}: new line: {line}", out)
            self.assertIn(f"{KNOWN} holds 3 crossings (was 0: 0 gone, 3 new)", out)
            written = read(root, KNOWN)
            body = [line for line in written.splitlines() if line and not line.startswith("#")]
            self.assertEqual(body, self.LINES)
            self.assertIn("may only shrink", written)
            self.assertEqual(check(root)[0], 0)
            # a second rewrite of an exact list changes nothing and adds nothing
            code, out = check(root, "--write-known")
            self.assertEqual(code, 0, out)
            self.assertIn("holds 3 crossings (was 3: 0 gone, 0 new)", out)
            self.assertEqual(read(root, KNOWN), written)
            # a cut crossing leaves the list; a new one joins it, named, and the rewrite says so
            with open(os.path.join(root, "app/settings/KLSettings.cpp"), "w") as f:
                f.write('#include "KLEmitter.h"\n')
            with open(os.path.join(root, "app/layers/KLLayer.cpp"), "w") as f:
                f.write('#include "BRController.h"\n')
            code, out = check(root, "--write-known")
            self.assertEqual(code, 1, out)
            self.assertIn(f"{KNOWN}: new line: app/layers/KLLayer.cpp -> app/browse/BRController.h", out)
            self.assertIn("holds 3 crossings (was 3: 1 gone, 1 new)", out)
            self.assertNotIn("KLSettings.cpp -> app/browse/BRController.h", read(root, KNOWN))
            self.assertEqual(check(root)[0], 0)

    def test_write_known_still_names_crossings_of_the_floors(self):
        with tree({"core/Base/x.cpp": "#include <HBX/HBXHost.h>\n"}) as root:
            code, out = check(root, "--write-known")
            self.assertEqual(code, 1, out)
            self.assertIn("core/Base/x.cpp:1: #include <HBX/HBXHost.h>", out)
            self.assertNotIn("core/Base", read(root, KNOWN))


class GlobalCallBudgetsTest(unittest.TestCase):
    GLOBALS = "scripts/global-calls-known.txt"
    CALLS = {
        # two calls (one the signal hub's getSharedInstance) and a door's static; the
        # definitions (of the door's statics too), the declarations and a comment are no calls
        "app/documents/KLDocMgr.cpp": "KLDocMgr* KLDocMgr::sharedInstance() {\n  return sInstance;\n}\n"
                                      "QWidget* KLAppWindow::dialogParent() { return sInstalled; }\n"
                                      "void KLAppWindow::uninstall(KLAppWindow* window) {\n  sInstalled = nullptr;\n}\n"
                                      "void f() { KLSettings::sharedInstance()->x(); KLEmitter::getSharedInstance(); }\n"
                                      "// KLSettings::sharedInstance() in a comment\n"
                                      "QWidget* p = KLAppWindow::dialogParent();\n",
        "app/documents/KLDocMgr.h": "#pragma once\nclass KLDocMgr {\n  static KLDocMgr* sharedInstance();\n  static KLEmitter* getSharedInstance();\n};\n",
        # a context made from nothing is a call, in an expression or as a local; a member the
        # constructor fills, a context handed over and the type's own default are not
        "app/documents/KLDocJob.cpp": "void j(const KLAppContext& handed) {\n  KLDocJob a(KLAppContext());\n"
                                      "  const KLAppContext made;\n  KLAppContext copy = handed;\n}\n",
        "app/documents/KLDocJob.h": "#pragma once\nclass KLDocJob {\n  const KLAppContext mContext;\n};\n",
        "app/settings/KLAppContext.h": "class KLAppContext {\n public:\n  KLAppContext() = default;\n};\n",
        # tests, benchmarks and fuzz targets have no budget
        "app/documents/tests/DocTest.cpp": "void t() { KLDocMgr::sharedInstance(); }\n",
        "bench/b2.cpp": "void b() { KLDocMgr::sharedInstance(); }\n",
    }

    def budgets(self, *lines):
        return {self.GLOBALS: "# may only shrink\n" + "".join(line + "\n" for line in lines)}

    def test_a_folder_at_its_budget_passes_and_counts_only_calls_outside_tests(self):
        code, out = run_on({**self.CALLS, **self.budgets("app/documents 5")})
        self.assertEqual(code, 0, out)
        self.assertIn("5 global calls, each folder inside its budget", out)

    def test_a_folder_over_or_under_its_budget_or_without_one_fails(self):
        cases = [
            ("over", "app/documents 4", "app/documents: 5 global calls (sharedInstance(), KLAppWindow's statics, contexts made from nothing), "
                                        "over its budget of 4"),
            ("under", "app/documents 6", "app/documents: 5 calls now, under its budget of 6; lower it"),
            ("none", "app/layers 1", "app/documents: 5 global calls (sharedInstance(), KLAppWindow's statics, contexts made from nothing), "
                                     "over its budget of 0"),
            ("a line that does not read", "app/documents three", "not a line"),
        ]
        for name, line, expected in cases:
            with self.subTest(name):
                code, out = run_on({**self.CALLS, **self.budgets(line)})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_write_known_lowers_budgets_and_never_raises_one(self):
        with tree({**self.CALLS, **self.budgets("app/documents 7", "app/layers 1")}) as root:
            code, out = check(root, "--write-known")
            self.assertEqual(code, 0, out)
            self.assertIn("app/documents 5\n", read(root, self.GLOBALS))
            self.assertNotIn("app/layers", read(root, self.GLOBALS))
            self.assertEqual(check(root)[0], 0)
            with open(os.path.join(root, "app/documents/KLDocMgr2.cpp"), "w") as f:
                f.write("void g() { KLDocMgr::sharedInstance(); }\n")
            code, out = check(root, "--write-known")
            self.assertEqual(code, 1, out)
            self.assertIn("the budget is not raised", out)
            self.assertIn("app/documents 5\n", read(root, self.GLOBALS))


if __name__ == "__main__":
    unittest.main()
