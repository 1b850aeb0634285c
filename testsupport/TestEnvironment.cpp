// Linked into every test executable: before anything else runs, point HOME, the XDG
// folders and TMPDIR at a private folder of the build tree, so that no test touches the
// real user's files, whether it runs under ctest or by hand.
#include "ZRTestPaths.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0700); }

struct TestEnvironment {
  TestEnvironment() {
    const std::string home = zrTestPath("ZR_TEST_HOME_DIR");
    const std::string parent = home.substr(0, home.rfind('/'));
    MakeFolder(parent);
    MakeFolder(home);
    for (const char* sub : {"/data", "/cache", "/config", "/shared", "/tmp"}) MakeFolder(home + sub);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (home + "/shared:/usr/local/share:/usr/share").c_str(), 1);
    setenv("TMPDIR", (home + "/tmp").c_str(), 1);
    setenv("ZR_TEST_HOME", home.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
};

// Constructed before main() and before every other static object of the executable.
__attribute__((init_priority(101))) const TestEnvironment gTestEnvironment;

}  // namespace
