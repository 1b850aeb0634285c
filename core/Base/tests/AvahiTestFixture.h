// Test base for everything that publishes or browses through the real discovery daemon.
// The daemons come from avahi/avahi-fixture.sh: every test process registers with it, the
// first one starts a private D-Bus and an avahi-daemon restricted to loopback, and the
// script stops what it started once no registered process is alive.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class AvahiDaemonTest : public ::testing::Test {
 protected:
  // The fixture script sits in the source tree; the build folder's CMakeCache.txt, found
  // upwards from this executable, says where that is. ZR_AVAHI_FIXTURE overrides.
  static std::string FixtureScript() {
    if (const char* path = std::getenv("ZR_AVAHI_FIXTURE")) return path;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (; !error && !folder.empty(); folder = folder.parent_path()) {
      std::ifstream cache(folder / "CMakeCache.txt");
      for (std::string line; cache && std::getline(cache, line);)
        if (line.rfind(key, 0) == 0) return line.substr(key.size()) + "/core/Base/tests/avahi/avahi-fixture.sh";
      if (folder == folder.root_path()) break;
    }
    return {};
  }

  // Runs the fixture script once per test process.
  static void SetUpTestSuite() {
    // Avahi's library otherwise warns on standard error that it is a compatibility layer.
    setenv("AVAHI_COMPAT_NOWARN", "1", 1);
    // The daemons speak on the system bus the script starts, at its usual address; a test
    // executable that keeps its program off the machine's bus (the application's) must not
    // keep these tests off it too.
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string script = FixtureScript();
    if (script.empty() || !std::filesystem::exists(script)) {
      sStatus = 1;
      sMessage = "avahi-fixture.sh not found (set ZR_AVAHI_FIXTURE)";
      return;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string log = std::string(tmp && *tmp ? tmp : "/tmp") + "/avahi-fixture-" + std::to_string(getpid()) + ".log";
    const std::string command = "bash '" + script + "' up " + std::to_string(getpid()) + " >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    sStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    sMessage = text.str();
    std::remove(log.c_str());
  }

  // Exit status 77 of the script means this machine cannot run the daemons (not root).
  void SetUp() override {
    if (sStatus == 77) GTEST_SKIP() << "no discovery daemon for this test: " << sMessage;
    ASSERT_EQ(0, sStatus) << "the discovery daemons did not start: " << sMessage;
  }

  static inline int sStatus = 1;
  static inline std::string sMessage;
};
