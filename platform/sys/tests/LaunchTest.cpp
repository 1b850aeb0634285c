#include "SysFixture.h"
#include "zrsys/ZRSysLaunch.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

class Launch : public SysFixture {
 protected:
  QByteArray Path(const char* relative) { return QFile::encodeName(root) + relative; }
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

}  // namespace
