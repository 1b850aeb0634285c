#!/usr/bin/env python3
"""The measure of reaches for process-wide objects and holders of the whole application
context, on small trees made for each case: it must count every form of a reach and every
class that keeps the context, leave out what it does not measure, and hold each folder to
its budgets."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-service-reaches")
KNOWN = "scripts/service-reaches-known.txt"


def check(root, *arguments):
    done = subprocess.run([sys.executable, CHECK, *arguments, root], capture_output=True, text=True)
    return done.returncode, done.stdout


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def budgets(*lines):
    return {KNOWN: "# may only shrink\n" + "".join(line + "\n" for line in lines)}


def figures(files):
    """The folders' figures the measure writes for a tree: folder -> (reaches, holders)."""
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        check(root, "--write-known")
        with open(os.path.join(root, KNOWN)) as f:
            rows = [line.split() for line in f if line.strip() and not line.startswith("#")]
    return {folder: (int(r), int(h)) for folder, r, h in rows}


class ReachesTest(unittest.TestCase):
    def test_each_form_of_a_reach_counts_once(self):
        cases = [
            ("a service's instance", "void f() { KLSettings::sharedInstance()->x(); }\n", 1),
            ("the signal hub's", "void f() { KLEmitter::getSharedInstance()->emitRefresh(); }\n", 1),
            ("an instance with a reference", "void f() { ZRHeldCore<ZRNDService> s(ZRNDService::sharedInstanceAddRef()); }\n", 1),
            ("an instance that may not be there", "void f() { if (BRPlugin* b = BRPlugin::existingInstance()) b->x(); }\n", 1),
            ("the window door's statics", "void f() { KLAppWindow::installed(); QWidget* p = KLAppWindow::dialogParent(); }\n", 2),
            ("a context made from nothing", "void f() { KLDocJob a(KLAppContext()); KLDocJob b(KLAppContext{}); }\n", 2),
            ("a context variable made from nothing", "void f() {\n  const KLAppContext made;\n}\n", 1),
            ("two reaches on one line", "void f() { X::sharedInstance(); Y::sharedInstanceAddRef(); }\n", 2),
            ("a handed context", "void f(const KLAppContext& handed) { KLAppContext copy = handed; handed.settings(); }\n", 0),
            ("a comment", "// KLSettings::sharedInstance() once reached for it\nvoid f() {}\n", 0),
            ("the definitions", "KLDocMgr* KLDocMgr::sharedInstance() {\n  return s;\n}\n"
                                "KLDocMgr* KLDocMgr::sharedInstanceAddRef() {\n  return s;\n}\n"
                                "BRPlugin* KLOther::existingInstance() {\n  return s;\n}\n"
                                "QWidget* KLAppWindow::dialogParent() { return s; }\n", 0),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                found = figures({"app/documents/KLDocJob.cpp": text})
                self.assertEqual(found.get("app/documents", (0, 0))[0], expected, found)

    def test_declarations_and_a_default_constructor_are_no_reaches(self):
        found = figures({
            "app/documents/KLDocMgr.h": "#pragma once\nclass KLDocMgr {\n  static KLDocMgr* sharedInstance();\n"
                                        "  static KLDocMgr* sharedInstanceAddRef();\n"
                                        "  static KLDocMgr* existingInstance();\n};\n",
            "app/settings/KLAppContext.h": "class KLAppContext {\n public:\n  KLAppContext() = default;\n};\n",
        })
        self.assertEqual(found, {})

    def test_only_app_and_frameworks_outside_the_window_the_module_roots_and_tests_are_measured(self):
        reach = "void f() { KLSettings::sharedInstance(); }\n"
        cases = [
            ("a folder of app", "app/browse/BRController.cpp", reach, {"app/browse": (1, 0)}),
            ("a framework", "frameworks/qtcore/nd/ZRNDService.cpp", reach, {"frameworks/qtcore/nd": (1, 0)}),
            ("a sub-folder is a folder of its own", "app/documents/model/KLDoc.cpp", reach,
             {"app/documents/model": (1, 0)}),
            ("the main window", "app/window/KLMainWindow.cpp", reach, {}),
            ("the main window's sub-folder", "app/window/parts/KLPart.cpp", reach, {}),
            ("a test", "app/browse/tests/BRTest.cpp", reach, {}),
            ("a test helper", "testsupport/T.cpp", reach, {}),
            ("a benchmark", "bench/b.cpp", reach, {}),
            ("another floor", "core/Base/x.cpp", reach, {}),
            ("a module root", "app/browse/controller/BRPlugin.cpp", "BRPlugin::BRPlugin() { X::sharedInstance(); }\n", {}),
            ("a part of a module root", "app/edit/PCPluginApply.cpp", "void PCPlugin::apply() { X::sharedInstance(); }\n", {}),
            ("the module manager", "app/modules/KLPluginMgrSettings.cpp", "void KLPluginMgr::s() { X::sharedInstance(); }\n", {}),
            ("a module root's header", "app/layers/KLLayersPlugin.h", "class KLLayersPlugin {\n  const KLAppContext mContext;\n};\n", {}),
            # a file named like a root that holds another class is measured
            ("a file named like a root", "app/edit/PCPluginWizard.cpp", "void PCWizard::run(PCPlugin* p) { X::sharedInstance(); }\n",
             {"app/edit": (1, 0)}),
            ("a header named like a root", "app/edit/PCPluginDialog.h", "class PCPluginDialog {\n  const KLAppContext mContext;\n};\n",
             {"app/edit": (0, 1)}),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(figures({path: text}), expected)


class HoldersTest(unittest.TestCase):
    def test_each_class_that_keeps_the_context_is_a_holder(self):
        cases = [
            ("a member by value", "class A {\n  const KLAppContext mContext;\n};\n", 1),
            ("by reference", "class A {\n  const KLAppContext& mContext;  // the window's\n};\n", 1),
            ("made by a call", "class A {\n  const KLAppContext mContext = makeContext(1, 2);\n};\n", 1),
            ("by pointer", "class A {\n  KLAppContext* mContext = nullptr;\n};\n", 1),
            ("in a holder", "class A {\n  std::optional<KLAppContext> mContext;\n};\n", 1),
            ("made in braces", "struct A {\n  KLAppContext context{};\n};\n", 1),
            ("after Qt's macros and an access specifier",
             "class A : public QObject {\n  Q_OBJECT\n  Q_PROPERTY(int x READ x)\n\n private:\n  const KLAppContext mContext;\n};\n", 1),
            ("after a member initialised in braces and a macro after a struct",
             "struct D {\n  int x;\n};\nQ_DECLARE_METATYPE(D)\nclass A {\n  int m[2] = {};\n  const KLAppContext mContext;\n};\n", 1),
            ("two members of one class", "class A {\n  const KLAppContext mContext;\n  KLAppContext* mOther;\n};\n", 1),
            ("a nested class and its outer one",
             "class A {\n  struct B {\n    const KLAppContext context;\n  };\n  const KLAppContext mContext;\n};\n", 2),
            ("a class of a source file", "namespace {\nclass Job final : public ZRQtJob {\n public:\n"
                                         "  explicit Job(const KLAppContext& c) : mContext(c) {}\n"
                                         "  const KLAppContext mContext;\n};\n}  // namespace\n", 1),
            ("a template class", "template <typename T>\nclass A : public B<T> {\n  const KLAppContext mContext;\n};\n", 1),
            # what only passes a context through, or keeps part of it, is no holder
            ("a constructor's parameter", "class A {\n public:\n  explicit A(const KLAppContext& context);\n"
                                          "  KLSettings& mSettings;\n};\n", 0),
            ("a parameter with its default", "class A {\n  void run(int a, const KLAppContext context = KLAppContext());\n};\n", 0),
            ("a function that answers it", "class A {\n  const KLAppContext& context() const { return c(); }\n"
                                           "  KLAppContext made() const;\n};\n", 0),
            ("a callback that takes it", "class A {\n  std::function<void(const KLAppContext&)> mRun;\n};\n", 0),
            ("a variable of a function", "void f(const KLAppContext& handed) {\n  const KLAppContext copy = handed;\n}\n", 0),
            ("a variable of a member function", "class A {\n  void f() {\n    const KLAppContext copy = g();\n  }\n};\n", 0),
            ("a declaration and an enum", "class A;\nenum class KLKind {\n  KLAppContext,\n};\n", 0),
            ("a comment and a text", "class A {\n  // const KLAppContext mContext;\n  const char* m = \"KLAppContext x;\";\n};\n", 0),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                found = figures({"app/tools/KLTool.h": text})
                self.assertEqual(found.get("app/tools", (0, 0))[1], expected, found)


class BudgetsTest(unittest.TestCase):
    TREE = {
        "app/documents/KLDocJob.cpp": "void f() { KLSettings::sharedInstance(); KLEmitter::getSharedInstance(); }\n",
        "app/documents/KLDocJob.h": "class KLDocJob {\n  const KLAppContext mContext;\n};\n",
        "app/settings/KLPaths.cpp": "void g() { KLAppWindow::installed(); }\n",
    }

    def run_on(self, *lines):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**self.TREE, **budgets(*lines)})
            return check(root)

    def test_folders_at_their_budgets_pass_and_the_totals_are_held_against_the_bars(self):
        code, out = self.run_on("app/documents 2 1", "app/settings 1 0")
        self.assertEqual(code, 0, out)
        self.assertIn("3 reaches for process-wide objects (bar: at most 100) and 1 holders of the whole "
                      "application context (bar: 0)", out)

    def test_a_folder_over_or_under_a_budget_or_without_one_fails(self):
        cases = [
            ("reaches over", ("app/documents 1 1", "app/settings 1 0"),
             "app/documents: 2 reaches for process-wide objects"),
            ("reaches under", ("app/documents 3 1", "app/settings 1 0"),
             f"{KNOWN}:2: app/documents: 2 reaches now, under its budget of 3; lower it"),
            ("holders over", ("app/documents 2 0", "app/settings 1 0"),
             "app/documents: 1 classes keep the whole application context (KLDocJob (app/documents/KLDocJob.h:2)), "
             "over its budget of 0"),
            ("holders under", ("app/documents 2 2", "app/settings 1 0"),
             f"{KNOWN}:2: app/documents: 1 holders of the whole context now, under its budget of 2"),
            ("a folder without a line", ("app/documents 2 1",),
             "app/settings: 1 reaches for process-wide objects"),
            ("a line of a folder without reaches", ("app/documents 2 1", "app/settings 1 0", "app/layers 1 0"),
             f"{KNOWN}:4: app/layers: 0 reaches now, under its budget of 1"),
            ("a line that does not read", ("app/documents 2", "app/settings 1 0"), "not a line"),
            ("a folder listed twice", ("app/documents 2 1", "app/settings 1 0", "app/settings 1 0"), "not a line"),
        ]
        for name, lines, expected in cases:
            with self.subTest(name):
                code, out = self.run_on(*lines)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_write_known_lowers_budgets_and_never_raises_one(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**self.TREE, **budgets("app/documents 5 3", "app/settings 1 0", "app/layers 2 1")})
            code, out = check(root, "--write-known")
            self.assertEqual(code, 0, out)
            with open(os.path.join(root, KNOWN)) as f:
                written = f.read()
            self.assertIn("app/documents 2 1\napp/settings 1 0\n", written)
            self.assertNotIn("app/layers", written)
            self.assertIn("may only shrink", written)
            self.assertEqual(check(root)[0], 0)
            make_tree(root, {"app/documents/KLDocJob2.h": "struct KLDocJob2 {\n  KLAppContext* mContext;\n};\n",
                             "app/documents/KLDocJob2.cpp": "void h() { X::existingInstance(); }\n"})
            code, out = check(root, "--write-known")
            self.assertEqual(code, 1, out)
            self.assertIn("app/documents: 3 reaches, over its budget of 2", out)
            self.assertIn("app/documents: 2 holders of the whole context, over its budget of 1", out)
            self.assertIn("the budget is not raised", out)
            with open(os.path.join(root, KNOWN)) as f:
                self.assertIn("app/documents 2 1\n", f.read())
            self.assertEqual(check(root)[0], 1)


if __name__ == "__main__":
    unittest.main()
