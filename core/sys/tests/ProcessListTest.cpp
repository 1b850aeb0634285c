#include "SysFixture.h"
#include "zrsys/ZRSysProcesses.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace {

class ProcessList : public SysFixture {
 protected:
  // One /proc/<pid> folder: short name, state letter, command line (arguments joined with
  // zero bytes) and, when given, the target of its "exe" link.
  void AddProcess(int pid, const char* shortName, char state, const QByteArray& commandLine,
                  const char* executable = nullptr) {
    const std::string folder = "/proc/" + std::to_string(pid);
    Write((folder + "/comm").c_str(), QByteArray(shortName) + "\n");
    Write((folder + "/stat").c_str(),
          QByteArray::number(pid) + " (" + shortName + ") " + state + " 1 1 1 0 -1 4194560\n");
    Write((folder + "/cmdline").c_str(), commandLine);
    if (executable) {
      const QByteArray link = QFile::encodeName(mRoot) + QByteArray(folder.c_str()) + "/exe";
      ASSERT_EQ(0, symlink(executable, link.constData()));
    }
  }
};

TEST_F(ProcessList, ListsUserProgramsByPidWithTheirNames) {
  AddProcess(4200, "CorvaneLumex", 'S', QByteArray("/opt/corvane/bin/CorvaneLumex\0--one\0", 35),
             "/opt/corvane/bin/CorvaneLumex");
  AddProcess(31, "kworker/0:1", 'I', QByteArray());   // a kernel thread: no command line
  AddProcess(77, "defunct", 'Z', QByteArray());       // ended, not yet collected
  AddProcess(900, "python3", 'R', QByteArray("python3\0/srv/tool.py\0", 22), "/usr/bin/python3.11 (deleted)");
  MakeFolder("/proc/self");
  MakeFolder("/proc/sys");
  const std::vector<ZRSysProcess> processes = zrsysListProcesses(mRoot);
  ASSERT_EQ(2u, processes.size());
  EXPECT_EQ(900, processes[0].pid);
  EXPECT_EQ(QStringLiteral("python3"), processes[0].shortName);
  EXPECT_EQ(QStringLiteral("python3.11"), processes[0].executableName);
  EXPECT_EQ(QStringLiteral("python3"), processes[0].argumentName);
  EXPECT_EQ(4200, processes[1].pid);
  EXPECT_EQ(QStringLiteral("CorvaneLumex"), processes[1].executableName);
  EXPECT_EQ(QStringLiteral("CorvaneLumex"), processes[1].argumentName);
}

TEST_F(ProcessList, ZombieWhoseNameHoldsParenthesesIsStillRecognised) {
  AddProcess(10, "odd) R (name", 'Z', QByteArray("x\0", 2));
  EXPECT_TRUE(zrsysListProcesses(mRoot).empty());
}

TEST(ProcessNames, MatchIgnoresCaseAndKnowsTheKernelCut) {
  ZRSysProcess process;
  process.shortName = QStringLiteral("CorvaneLumexHel");  // the kernel keeps 15 bytes
  process.executableName = QStringLiteral("corvane-helper");
  process.argumentName = QStringLiteral("sh");
  struct Case {
    const char* name;
    bool matches;
  } cases[] = {
      {"CORVANE-HELPER", true},       // executable file name, other case
      {"SH", true},                   // first argument's file name
      {"corvanelumexhelper", true},   // longer than 15 bytes: compared with the cut name
      {"CorvaneLumexHel", true},
      {"CorvaneLumexHe", false},      // shorter than the short name: no prefix match
      {"corvane", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.matches, zrsysProcessHasName(process, QString::fromUtf8(c.name))) << c.name;
}

TEST(ProcessesOfThisMachine, ThisProcessIsListed) {
  const std::vector<ZRSysProcess> processes = zrsysListProcesses(QString());
  const auto self = std::find_if(processes.begin(), processes.end(),
                                 [](const ZRSysProcess& p) { return p.pid == static_cast<int32_t>(getpid()); });
  ASSERT_NE(self, processes.end());
  EXPECT_EQ(QStringLiteral("sys_tests"), self->executableName);
  EXPECT_TRUE(std::is_sorted(processes.begin(), processes.end(),
                             [](const ZRSysProcess& a, const ZRSysProcess& b) { return a.pid < b.pid; }));
}

TEST(ProcessesOfThisMachine, AProcessThatEndedIsNotAliveBeforeItsParentCollectsIt) {
  EXPECT_TRUE(zrsysProcessIsAlive(getpid()));
  EXPECT_TRUE(zrsysProcessIsAlive(1));  // init: alive whether or not we may signal it
  for (const int64_t none : {int64_t{0}, int64_t{-1}, int64_t{INT32_MAX} + 1})
    EXPECT_FALSE(zrsysProcessIsAlive(none)) << none;

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  // Waits for the end without collecting it: the child stays a zombie, which kill(0)
  // still finds.
  siginfo_t info = {};
  ASSERT_EQ(0, waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT));
  EXPECT_EQ(0, kill(child, 0));
  EXPECT_FALSE(zrsysProcessIsAlive(child));
  ASSERT_EQ(child, waitpid(child, nullptr, 0));
  EXPECT_FALSE(zrsysProcessIsAlive(child));
}

TEST(ProcessesOfThisMachine, TheProgramOfALiveProcessIsKnownAndOfAnEndedOneNot) {
  char self[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_EQ(zrsysProcessExecutable(getpid()), QByteArray(self));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(child, waitpid(child, nullptr, 0));
  EXPECT_TRUE(zrsysProcessExecutable(child).isEmpty());
  EXPECT_TRUE(zrsysProcessExecutable(0).isEmpty());
}

}  // namespace
