// Linked into every test executable: before anything else runs, point HOME, the XDG
// folders and TMPDIR at a private folder of the build tree, so that no test touches the
// real user's files, whether it runs under ctest or by hand.
//
// ctest runs the cases of one executable side by side, each in a process of its own, so the
// folder is the process's own (ZR_TEST_HOME, under the executable's folder): no two cases
// share a settings store, a data folder or the files another one is making. It goes when the
// process ends, so that runs do not pile up. A program a test starts inherits the folder of
// the test that started it. What a test keeps to be looked at afterwards (a screenshot) goes
// to ZR_TEST_OUTPUT, the executable's folder, which stays.
#include "ZRTestPaths.h"

#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0700); }

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

struct TestEnvironment {
  TestEnvironment() {
    const std::string output = zrTestPath("ZR_TEST_HOME_DIR");
    const std::string parent = output.substr(0, output.rfind('/'));
    MakeFolder(parent);
    MakeFolder(output);
    setenv("ZR_TEST_OUTPUT", output.c_str(), 1);
    // Started by a test of this executable: its folder is the starter's.
    const char* inherited = std::getenv("ZR_TEST_HOME");
    if (inherited != nullptr && std::strncmp(inherited, (output + "/p").c_str(), output.size() + 2) == 0) return;
    home = output + "/p" + std::to_string(::getpid());
    owner = ::getpid();
    // A run that was killed left its folder behind, and process ids come round again: a
    // folder of this name is an earlier process's, whose catalogue, settings and caches this
    // run must not inherit.
    nftw(home.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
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
  ~TestEnvironment() {
    // A forked child (a death test) that ends through exit() must not take the folder of the
    // process that is still running.
    if (home.empty() || owner != ::getpid()) return;
    nftw(home.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }

  std::string home;
  pid_t owner = 0;
};

// Constructed before main() and before every other static object of the executable, and so
// destroyed after them.
__attribute__((init_priority(101))) TestEnvironment gTestEnvironment;

}  // namespace
