#include "SysFixture.h"
#include "zrsys/ZRSysLaunch.h"

#include <cerrno>
#include <csignal>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class Launch : public SysFixture {
 protected:
  QByteArray Path(const char* relative) { return QFile::encodeName(mRoot) + relative; }
  void WriteProgram(const char* relative, mode_t mode = 0755) {
    Write(relative, "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(0, chmod(Path(relative).constData(), mode));
  }
};

TEST_F(Launch, ExecutableOfFilesAndApplicationFolders) {
  WriteProgram("/tool");
  WriteProgram("/Corvane Lumex.app/Corvane Lumex");
  WriteProgram("/Installed/bin/Installed");
  WriteProgram("/Both.app/Both");
  WriteProgram("/Both.app/bin/Both");
  WriteProgram("/Locked.app/Locked", 0644);
  MakeFolder("/Empty.app");
  struct Case {
    const char* application;
    int32_t result;
    const char* executable;
  } cases[] = {
      {"/tool", 0, "/tool"},
      {"/Corvane Lumex.app", 0, "/Corvane Lumex.app/Corvane Lumex"},
      {"/Corvane Lumex.app/", 0, "/Corvane Lumex.app/Corvane Lumex"},
      {"/Installed", 0, "/Installed/bin/Installed"},
      {"/Both.app", 0, "/Both.app/Both"},  // the folder's own file comes first
      {"/Locked.app", EACCES, nullptr},
      {"/Empty.app", ENOENT, nullptr},
      {"/missing", ENOENT, nullptr},
  };
  for (const Case& c : cases) {
    QByteArray executable;
    EXPECT_EQ(c.result, zrsysApplicationExecutable(Path(c.application), &executable)) << c.application;
    if (c.executable) {
      EXPECT_EQ(Path(c.executable), executable) << c.application;
    }
  }
}

TEST_F(Launch, FailuresReturnErrnoWithoutStartingAnything) {
  WriteProgram("/Locked", 0644);
  int32_t pid = -7;
  EXPECT_EQ(EACCES, zrsysLaunch(Path("/Locked"), {}, &pid));
  EXPECT_EQ(ENOENT, zrsysLaunch(Path("/nothing"), {}, &pid));
  EXPECT_EQ(-7, pid);
}

// Waits up to 10 s for the launched program to end. The launcher collects its status
// itself, so the process may be gone before the wait starts.
bool WaitForEnd(int32_t pid) {
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return errno == ESRCH;
  pollfd wait = {handle, POLLIN, 0};
  const bool ended = poll(&wait, 1, 10000) == 1;
  close(handle);
  return ended;
}

TEST_F(Launch, TheProgramInheritsOnlyTheStandardDescriptors) {
  // A descriptor opened without close-on-exec, as a library or the application might.
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  ASSERT_EQ(50, dup2(ends[1], 50));
  ASSERT_EQ(0, fcntl(50, F_GETFD) & FD_CLOEXEC);
  const QByteArray report = Path("/report");
  Write("/probe", "#!/bin/sh\n"
                  "for fd in 0 1 2 50; do [ -e /proc/$$/fd/$fd ] && printf '%s ' $fd; done > \"$1\"\n");
  ASSERT_EQ(0, chmod(Path("/probe").constData(), 0755));

  int32_t pid = 0;
  const int32_t launched = zrsysLaunch(Path("/probe"), {report}, &pid);
  close(50);
  close(ends[0]);
  close(ends[1]);
  ASSERT_EQ(0, launched);
  ASSERT_TRUE(WaitForEnd(pid));
  QFile file(QFile::decodeName(report));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("0 1 2 "), file.readAll());
}

// A launched child is signalled through its process descriptor only: while it runs the
// kill reaches it; once it has ended and been collected, nothing is signalled, even though
// its process id may by then name another process.
TEST_F(Launch, ChildIsSignalledThroughItsDescriptorOnly) {
  Write("/wait", "#!/bin/sh\nexec sleep 30\n");
  ASSERT_EQ(0, chmod(Path("/wait").constData(), 0755));
  int32_t pid = 0;
  int pidfd = -1;
  ASSERT_EQ(0, zrsysLaunchChild(Path("/wait"), {}, &pid, &pidfd));
  ASSERT_GE(pidfd, 0);
  EXPECT_NE(0, fcntl(pidfd, F_GETFD) & FD_CLOEXEC);
  EXPECT_EQ(0, zrsysSignalChild(pidfd, 0));
  EXPECT_EQ(0, zrsysSignalChild(pidfd, SIGKILL));
  pollfd wait = {pidfd, POLLIN, 0};
  ASSERT_EQ(1, poll(&wait, 1, 10000));
  // The collector reaps it on its own; then the descriptor names a process that is gone.
  int32_t answer = 0;
  for (int i = 0; i < 100000 && (answer = zrsysSignalChild(pidfd, 0)) == 0; ++i) std::this_thread::yield();
  EXPECT_EQ(ESRCH, zrsysSignalChild(pidfd, SIGKILL));
  EXPECT_EQ(EBADF, zrsysSignalChild(-1, SIGKILL));
  close(pidfd);
}

}  // namespace
