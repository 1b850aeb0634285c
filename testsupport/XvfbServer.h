// A private X server started for one test. It reports its display number on a pipe when it
// is ready (-displayfd), so nothing polls or sleeps, and it is stopped when the object goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace zrtest {

// Whether an Xvfb binary is on the path; tests that need one skip without it.
inline bool XvfbInstalled() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

class XvfbServer {
 public:
  // screen: the geometry and depth of screen 0 ("WxHxD"). keepAfterLastClient keeps the
  // server's atoms and properties when its last client leaves (-noreset), as a desktop
  // session's server does.
  explicit XvfbServer(std::string screen, bool keepAfterLastClient = false)
      : mScreen(std::move(screen)), mKeepAfterLastClient(keepAfterLastClient) {}
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  ~XvfbServer() {
    if (mPid > 0) {
      kill(mPid, SIGTERM);
      int status = 0;
      waitpid(mPid, &status, 0);
    }
  }

  // The display name, or empty when Xvfb is not installed or did not start.
  std::string Start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    const std::string fd = std::to_string(fds[1]);
    std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp"};
    if (mKeepAfterLastClient) argv.push_back("-noreset");
    for (const char* arg : {"-screen", "0"}) argv.push_back(arg);
    argv.push_back(mScreen.c_str());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], fds[1]);  // keeps the write end open in the child
    // Neither of the test's output streams goes to the server: a test that dies before its
    // server is stopped would otherwise hold the pipes ctest reads until the server ends.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned =
        posix_spawnp(&mPid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      mPid = -1;
      close(fds[0]);
      return {};
    }
    std::string number;
    pollfd ready = {fds[0], POLLIN, 0};
    while (poll(&ready, 1, 20000) == 1) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number.push_back(c);
    }
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
  }

 private:
  std::string mScreen;
  bool mKeepAfterLastClient = false;
  pid_t mPid = -1;
};

}  // namespace zrtest
