#!/usr/bin/env python3
"""The include paths the build gives the application's folders: a folder finds the headers of
the folders the layer check lets it use and not those of a folder above it, so that an include
the check forbids also fails to compile.

  include_paths_test.py <compiler> <target>=<dir>|<dir>... ...

Each target's include folders come from the build (its INCLUDE_DIRECTORIES); a header is
found when the compiler's preprocessor, given those folders alone, has it.
"""
import os
import subprocess
import sys
import tempfile
import unittest

# target, header, whether the target's sources may include it
CASES = [
    ("kl_settings", "KLSettings.h", True),
    ("kl_settings", "KLDoc.h", False),               # the documents stand above the settings
    ("kl_settings", "BRController.h", False),
    ("kl_documents_bundles", "PCModel.h", True),
    ("kl_documents_bundles", "KLSettings.h", True),
    ("kl_documents_bundles", "PCStackCtrlr.h", False),  # the stack stands above the bundles
    ("kl_documents_stack", "PCAutoFunction.h", True),
    ("kl_documents_stack", "KLDoc.h", False),        # and the document above the stack
    ("kl_documents_model", "AddLayersCommand.h", True),  # the document and its commands meet
    ("kl_documents_model", "KLToolManager.h", False),
    ("kl_tools", "KLToolManager.h", True),
    ("kl_tools", "KLDoc.h", True),
    ("kl_tools", "KLCropToolCtrlr.h", False),        # the tool kit's own folder below its tools
    ("kl_tools", "PCController.h", False),           # a module above the kit
    ("kl_tools_crop", "KLToolManager.h", True),
    ("kl_tools_crop", "KLMaskBrushToolCtrlr.h", False),  # tools of one sub-floor apart
    ("kl_tools_retouch", "KLLayerMaskBrushToolCtrlr.h", True),
    ("kl_tools_masks", "KLBlurBrushToolCtrlr.h", False),  # the retouch brushes above the mask tools
    ("kl_tools_builtin", "KLCropToolCtrlr.h", True),
    ("kl_panes", "ZRCoreStackPaneToner.h", True),
    ("kl_panes", "ZRCoreStackPaneAdjustment.h", False),  # the adjustment panes above the shared parts
    ("kl_edit", "KLCropToolCtrlr.h", True),
    ("kl_edit", "BRController.h", False),            # modules apart
    ("kl_edit", "KLMainWindow.h", False),            # the main window above the modules
    ("kl_window", "BRController.h", True),
    ("kl_window", "PCController.h", True),
]


def found(compiler, folders, header):
    with tempfile.TemporaryDirectory() as scratch:
        probe = os.path.join(scratch, "probe.cpp")
        with open(probe, "w") as f:
            f.write(f'#if !__has_include("{header}")\n#error not found\n#endif\n')
        command = [compiler, "-E", "-x", "c++", "-std=c++20", probe, "-o", os.devnull]
        command += [f"-I{folder}" for folder in folders]
        return subprocess.run(command, capture_output=True, text=True).returncode == 0


class IncludePathsTest(unittest.TestCase):
    compiler = None
    folders = {}

    def test_each_folder_finds_what_it_may_use_and_nothing_above(self):
        for target, header, allowed in CASES:
            with self.subTest(target=target, header=header):
                self.assertIn(target, self.folders, "the build gave no include folders for the target")
                self.assertEqual(found(self.compiler, self.folders[target], header), allowed,
                                 f"{target} {'does not find' if allowed else 'finds'} {header}")

    def test_the_probe_tells_a_missing_header(self):
        # the compiler's own answer, so that a probe that can never fail shows here
        self.assertFalse(found(self.compiler, [], "KLSettings.h"))


if __name__ == "__main__":
    IncludePathsTest.compiler = sys.argv[1]
    for argument in sys.argv[2:]:
        target, _, joined = argument.partition("=")
        IncludePathsTest.folders[target] = [d for d in joined.split("|") if d]
    unittest.main(argv=sys.argv[:1])
