// Started without a display, the program says in words what it needs and how an installed
// program is started without a desktop, and ends with status 1, instead of Qt's abort (status 134) and its
// advice to reinstall.
#include "AppProcessTest.h"

namespace {

class NoDisplay : public apptest::AppProcessTest {};

TEST_F(NoDisplay, TheProgramSaysItNeedsADisplayOrAVirtualOne) {
  struct Case {
    const char* name;
    const char* display;  // null: not set
  };
  const Case cases[] = {{"no DISPLAY", nullptr}, {"a display nobody serves", ":917"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEnv.remove(QStringLiteral("QT_QPA_PLATFORM"));
    mEnv.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (c.display == nullptr)
      mEnv.remove(QStringLiteral("DISPLAY"));
    else
      mEnv.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    QProcess* program = launch({});
    ASSERT_TRUE(program->waitForFinished(apptest::kChildTimeoutMs));
    const QString said = QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_EQ(QProcess::NormalExit, program->exitStatus()) << said.toStdString();
    EXPECT_EQ(1, program->exitCode()) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("the program needs a display"))) << said.toStdString();
    // The way an installed program's user has: the source tree's scripts are not there.
    EXPECT_TRUE(said.contains(QStringLiteral("xvfb-run corvane-lumex"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("scripts/"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Reinstalling"))) << said.toStdString();
    if (c.display != nullptr) {
      EXPECT_TRUE(said.contains(QStringLiteral(":917"))) << said.toStdString();
    }
  }
}

}  // namespace
