#!/usr/bin/env python3
"""The Debian package holds exactly the installed tree below /usr, with dependencies
computed from what its programs and libraries link, and control fields dpkg accepts.

Usage: package_test.py BUILD_DIR: makes the package into BUILD_DIR/package with CPack
(after a build), then checks it."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.path.abspath(sys.argv.pop(1))


def make_package():
    shutil.rmtree(os.path.join(BUILD, "package"), ignore_errors=True)
    subprocess.run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake")], cwd=BUILD, check=True,
                   stdout=subprocess.DEVNULL)
    made = [n for n in os.listdir(os.path.join(BUILD, "package")) if n.endswith(".deb")]
    if len(made) != 1:
        raise RuntimeError("CPack wrote %s" % made)
    return os.path.join(BUILD, "package", made[0])


PACKAGE = make_package()


def field(name):
    return subprocess.run(["dpkg-deb", "-f", PACKAGE, name], capture_output=True, text=True, check=True).stdout.strip()


class PackageTest(unittest.TestCase):
    def test_the_package_holds_the_installed_tree_and_nothing_else(self):
        listing = subprocess.run(["dpkg-deb", "-c", PACKAGE], capture_output=True, text=True, check=True).stdout
        packed = {line.split(None, 5)[5].split(" -> ")[0].lstrip(".") for line in listing.splitlines()
                  if not line.startswith("d")}
        for wanted in ["/usr/bin/corvane-lumex", "/usr/bin/pshost-run", "/usr/lib/corvane/libZRCore11.so",
                       "/usr/lib/corvane/libHBX.so", "/usr/lib/corvane/plugins/KestinBrowse.hbxplugin/KestinBrowse.so",
                       "/usr/lib/corvane/plugins/KestinResize.hbxplugin/Info.plist",
                       "/usr/lib/corvane/host-plugins/CorvaneResize/libCorvaneResize.so",
                       "/usr/share/corvane/cameras.xml", "/usr/share/applications/com.mavrelsoftware.CorvaneLumex.desktop",
                       "/usr/share/metainfo/com.mavrelsoftware.CorvaneLumex.metainfo.xml",
                       "/usr/share/mime/packages/corvane-lumex.xml", "/usr/share/man/man1/corvane-lumex.1",
                       "/usr/share/icons/hicolor/256x256/apps/com.mavrelsoftware.CorvaneLumex.png"]:
            self.assertIn(wanted, packed)
        stage = tempfile.mkdtemp(prefix="package-test-")
        try:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr", "--component", "runtime"], check=True,
                           stdout=subprocess.DEVNULL, env=dict(os.environ, DESTDIR=stage))
            installed = set()
            for parent, _, names in os.walk(stage):
                installed |= {os.path.join(parent, n)[len(stage):] for n in names}
        finally:
            shutil.rmtree(stage, ignore_errors=True)
        self.assertEqual(sorted(installed - packed), [], "installed but not in the package")
        self.assertEqual(sorted(packed - installed), [], "in the package but not installed")

    def test_its_dependencies_come_from_what_it_links(self):
        depends = field("Depends")
        for wanted in ["libqt5core5a", "libqt5widgets5", "libc6", "libjpeg62-turbo", "libtiff6", "liblcms2-2",
                       "libsqlite3-0", "libqt5sql5-sqlite"]:
            self.assertRegex(depends, r"(^|, )%s\b" % re.escape(wanted))
        # Our own libraries are inside the package, never a dependency on another one.
        self.assertNotIn("ZRCore", depends)
        self.assertEqual("corvane", field("Package"))
        self.assertEqual("graphics", field("Section"))
        self.assertTrue(field("Version"))


if __name__ == "__main__":
    unittest.main()
