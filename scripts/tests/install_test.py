#!/usr/bin/env python3
"""The installed tree is a program of its own: `cmake --install` into a fresh prefix, the
prefix then moved elsewhere, gives a program that finds every part of itself relative to
where it lies. The installed program is started from there with the build folder and the
source tree hidden (a private mount namespace lays empty folders over them), on an X server
of its own, and must show its window, answer a ping from another program, and take a photo
that a second start hands over. The desktop's files (menu entry, metainfo, file types,
icons) pass their own validators.

Usage: install_test.py BUILD_DIR"""
import os
import plistlib
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.join(ROOT, "build")
DESKTOP_ID = "com.mavrelsoftware.CorvaneLumex"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
WAIT = 60 * float(os.environ.get("ZR_TEST_WAIT_SCALE", "1"))


def wait_until(check, seconds=WAIT, step=0.05):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(step)
    return check()


def is_elf(path):
    try:
        with open(path, "rb") as handle:
            return handle.read(4) == b"\x7fELF"
    except OSError:
        return False


def hidden_folders():
    """The folders the installed program must not need: the source tree and the build."""
    folders = [ROOT]
    if not BUILD.startswith(ROOT + os.sep):
        folders.append(BUILD)
    return folders


def hiding_prefix():
    """The command words that run a program with the source and build folders covered by
    empty ones, or None where this system lets no process make a mount namespace."""
    mounts = " && ".join("mount -t tmpfs -o size=1m,mode=0555 none '%s'" % f for f in hidden_folders())
    for words in (["unshare", "--mount", "--propagation", "private"],
                  ["unshare", "--mount", "--map-root-user", "--propagation", "private"]):
        probe = subprocess.run(words + ["sh", "-c", mounts + " && test ! -e '%s'" % os.path.join(ROOT, "CMakeLists.txt")],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            return words + ["sh", "-c", mounts + ' && exec "$0" "$@"']
    return None


def ping(port):
    """Sends the local command server a ping as another program does; its answer."""
    body = plistlib.dumps({}, fmt=plistlib.FMT_XML)
    request = (b"GET /layers?cmd=ping HTTP/1.1\r\nContent-Type: text/xml; charset=UTF8\r\n"
               b"Content-Length: %d\r\n\r\n" % len(body)) + body
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        connection.sendall(request)
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = connection.recv(65536)
            if not chunk:
                return answer
            answer += chunk
        head, _, rest = answer.partition(b"\r\n\r\n")
        length = int(re.search(rb"Content-Length:\s*(\d+)", head, re.I).group(1))
        while len(rest) < length:
            chunk = connection.recv(65536)
            if not chunk:
                break
            rest += chunk
        return head + b"\r\n\r\n" + rest


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="install-test-")
        first = os.path.join(cls.work, "first-prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", first, "--component", "runtime"],
                       check=True, stdout=subprocess.DEVNULL)
        # Moved after the install: nothing may remember where it was put first.
        cls.prefix = os.path.join(cls.work, "moved", "prefix")
        os.makedirs(os.path.dirname(cls.prefix))
        os.rename(first, cls.prefix)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def installed(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_every_program_and_library_finds_its_parts_relative_to_itself(self):
        elves = []
        for parent, _, names in os.walk(self.prefix):
            elves += [os.path.join(parent, n) for n in names if is_elf(os.path.join(parent, n))]
        names = {os.path.relpath(e, self.prefix) for e in elves}
        for wanted in ["bin/corvane-lumex", "bin/pshost-run", "lib/corvane/libZRCore11.so", "lib/corvane/libZRXmpKit.so",
                       "lib/corvane/libZRLumex.so", "lib/corvane/plugins/KestinBrowse.hbxplugin/KestinBrowse.so",
                       "lib/corvane/plugins/KestinResize.hbxplugin/KestinResize.so",
                       "lib/corvane/host-plugins/CorvaneResize/libCorvaneResize.so"]:
            self.assertIn(wanted, names)
        problems = []
        for elf in elves:
            dynamic = subprocess.run(["readelf", "-d", elf], capture_output=True, text=True, check=True).stdout
            for paths in re.findall(r"\((?:RPATH|RUNPATH)\)\s+Library (?:rpath|runpath): \[(.*)\]", dynamic):
                problems += ["%s: run path %s" % (elf, p) for p in paths.split(":") if not p.startswith("$ORIGIN")]
            linked = subprocess.run(["ldd", elf], capture_output=True, text=True).stdout
            problems += ["%s: %s" % (elf, line.strip()) for line in linked.splitlines()
                         if "not found" in line or any(f in line for f in hidden_folders())]
        self.assertEqual([], problems)

    def test_shipped_files_lie_below_the_prefix(self):
        resources = self.installed("share", "corvane")
        for wanted in ["cameras.xml", "camera_spec.jsn", "Extras/Textures", "Extras/Borders",
                       "MaskBug/FactoryPresets", "Presets/vintage-Warm.zrp"]:
            self.assertTrue(os.path.exists(os.path.join(resources, wanted)), wanted)
        for parent, _, names in os.walk(self.prefix):
            self.assertEqual([], [n for n in names if n.endswith(".stamp")], parent)
        proxy = self.installed("lib", "corvane", "host-plugins", "CorvaneResize", "share", "corvane", "HBXProxyInfo.plist")
        with open(proxy, "rb") as handle:
            program = plistlib.load(handle)["exec_path"]
        bundle = os.path.dirname(os.path.dirname(os.path.dirname(proxy)))
        self.assertFalse(os.path.isabs(program), program)
        self.assertTrue(os.path.samefile(os.path.join(bundle, program), self.installed("bin", "corvane-lumex")))
        self.assertTrue(os.path.getsize(self.installed("share", "man", "man1", "corvane-lumex.1")) > 0)

    def test_the_desktop_files_pass_their_validators(self):
        entry = self.installed("share", "applications", DESKTOP_ID + ".desktop")
        subprocess.run(["desktop-file-validate", entry], check=True)
        with open(entry) as handle:
            text = handle.read()
        self.assertIn("Categories=", text)
        self.assertRegex(text, r"(?m)^Categories=.*\bGraphics;.*\bPhotography;")
        self.assertRegex(text, r"(?m)^Exec=corvane-lumex %F$")
        self.assertRegex(text, r"(?m)^Icon=%s$" % re.escape(DESKTOP_ID))
        self.assertIn("image/jpeg;", text)
        metainfo = self.installed("share", "metainfo", DESKTOP_ID + ".metainfo.xml")
        if shutil.which("appstreamcli"):
            subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], check=True, stdout=subprocess.DEVNULL)
        # The file types: the database built from the package file alone knows each glob.
        mime = os.path.join(self.work, "mime")
        os.makedirs(os.path.join(mime, "packages"))
        shutil.copy(self.installed("share", "mime", "packages", "corvane-lumex.xml"), os.path.join(mime, "packages"))
        made = subprocess.run(["update-mime-database", "-V", mime], capture_output=True, text=True)
        self.assertEqual(0, made.returncode, made.stderr)
        self.assertNotIn("Error", made.stderr + made.stdout)
        with open(os.path.join(mime, "globs2")) as handle:
            globs = handle.read()
        for kind, glob in [("image/x-kwav", "*.kwv"), ("application/x-corvane-sidecar", "*.corvane"),
                           ("application/x-corvane-preset-package", "*.zrpreset")]:
            self.assertIn("%s:%s" % (kind, glob), globs)
        from PIL import Image
        for size in ICON_SIZES:
            icon = self.installed("share", "icons", "hicolor", "%dx%d" % (size, size), "apps", DESKTOP_ID + ".png")
            with Image.open(icon) as picture:
                self.assertEqual((size, size), picture.size)
                # Drawn, not blank: the corners are clear and the middle is not.
                rgba = picture.convert("RGBA")
                self.assertEqual(0, rgba.getpixel((0, 0))[3])
                self.assertEqual(255, rgba.getpixel((size // 2, size // 2))[3])

    def test_the_installed_program_starts_answers_and_takes_a_photo_without_the_build(self):
        program = self.installed("bin", "corvane-lumex")
        self.assertTrue(os.access(program, os.X_OK))
        home = os.path.join(self.work, "home")
        for sub in ("data", "config", "cache"):
            os.makedirs(os.path.join(home, sub))
        env = {k: v for k, v in os.environ.items() if not k.startswith(("ZR_", "LD_", "QT_"))}
        env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), TMPDIR=os.path.join(home, "cache"))
        env.pop("WAYLAND_DISPLAY", None)
        # A sanitizer build's options name suppression files in the source tree, which the
        # program cannot see here: it gets copies of them.
        for variable in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if variable not in env:
                continue
            def copied(match):
                source = match.group(1)
                if not any(source.startswith(f + os.sep) for f in hidden_folders()) or not os.path.isfile(source):
                    return match.group(0)
                copy = os.path.join(self.work, variable.lower() + "-" + os.path.basename(source))
                shutil.copy(source, copy)
                return "suppressions=" + copy
            env[variable] = re.sub(r"suppressions=([^:]+)", copied, env[variable])
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as handle:
            env["DISPLAY"] = ":" + handle.readline().strip()
        hide = hiding_prefix()
        if hide is None:
            print("install test: no mount namespace here; the source and build folders stay visible and only "
                  "the program's mapped files are checked", file=sys.stderr)
        words = (hide or []) + [program]
        app = subprocess.Popen(words, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            product = os.path.join(home, "data", "Mavrel", "Corvane Lumex 2017")
            server = os.path.join(product, "ServerData.plist")
            log_file = os.path.join(product, "Corvane Lumex Log.txt")

            def read_log():
                try:
                    with open(log_file, "rb") as handle:
                        return handle.read()
                except OSError:
                    return b""

            def port():
                try:
                    with open(server, "rb") as handle:
                        data = plistlib.load(handle)
                except Exception:
                    return None
                return data.get("listen_port") if data.get("pid", app.pid) == app.pid else None

            listening = wait_until(port)
            self.assertTrue(listening, read_log()[-4000:].decode(errors="replace"))
            self.assertTrue(wait_until(lambda: b"Local command server listening" in read_log()))
            # The window: a mapped top-level window of the program on the X server.
            shown = wait_until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(app.pid), "--name", "."],
                                                      env=env, capture_output=True, text=True).stdout.split())
            self.assertTrue(shown, "no window of the installed program")
            self.assertIn(b"Pong", ping(listening))
            # A second start hands its photo to the first and ends at once.
            photo = os.path.join(home, "handed over.jpg")
            subprocess.run(["convert", "-size", "64x48", "xc:#28aa3d", photo], check=True)
            second = subprocess.run((hide or []) + [program, photo], env=env, capture_output=True, timeout=WAIT)
            self.assertEqual(0, second.returncode, second.stderr.decode(errors="replace"))
            self.assertTrue(wait_until(lambda: b"received " + photo.encode() in read_log()),
                            read_log()[-4000:].decode(errors="replace"))
            # Everything it mapped came from the installed tree or the system.
            with open("/proc/%d/maps" % app.pid) as handle:
                mapped = {line.split()[-1] for line in handle if "/" in line}
            self.assertEqual([], sorted(m for m in mapped if any(m.startswith(f + os.sep) for f in hidden_folders())))
            self.assertIn(self.installed("lib", "corvane", "plugins", "KestinBrowse.hbxplugin", "KestinBrowse.so"), mapped)
            self.assertIn(self.installed("lib", "corvane", "libZRCore11.so"), mapped)
            self.assertEqual(None, app.poll())
        finally:
            app.send_signal(signal.SIGKILL)
            app.wait()
            xvfb.terminate()
            xvfb.wait()

    def test_the_installed_host_plug_in_starts_the_installed_program(self):
        """The proxy road from the installed pshost-run and plug-in bundle: the bundle names the
        program by a path relative to itself, so the run succeeds only when that path leads to
        the installed program, which then resizes the document and ends with the run."""
        tests = os.path.join(BUILD, "photoshop", "Photoshop", "Proxy", "ps_proxy_tests")
        env = dict(os.environ, ZR_TEST_PATH_PSHOST_RUN=self.installed("bin", "pshost-run"),
                   ZR_TEST_PATH_CORVANE_RESIZE_BUNDLE=self.installed("lib", "corvane", "host-plugins", "CorvaneResize"),
                   ZR_TEST_PATH_ZR_APP_PROGRAM=self.installed("bin", "corvane-lumex"))
        run = subprocess.run([tests, "--gtest_filter=ProxyAcceptance.ThePlugInStartsTheApplicationWhenNoneRuns"], env=env,
                             capture_output=True, text=True, timeout=10 * WAIT)
        self.assertEqual(0, run.returncode, run.stdout[-4000:] + run.stderr[-4000:])
        self.assertIn("[  PASSED  ] 1 test", run.stdout)

    def test_version_and_help_come_from_the_installed_program(self):
        version = subprocess.run([self.installed("bin", "corvane-lumex"), "--version"], capture_output=True, text=True,
                                 env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), timeout=WAIT)
        self.assertEqual(0, version.returncode)
        self.assertRegex(version.stdout, r"^Corvane Lumex \d+")
        helped = subprocess.run([self.installed("bin", "corvane-lumex"), "--help"], capture_output=True, text=True,
                                env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), timeout=WAIT)
        self.assertIn(self.installed("lib", "corvane", "plugins"), helped.stdout)


if __name__ == "__main__":
    unittest.main()
