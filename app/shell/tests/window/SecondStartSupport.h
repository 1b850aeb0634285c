// A second start of the program while the first runs, as a user's second `corvane-lumex
// photo.jpg` is: the same program (this test executable, so that the single-instance guard
// takes the running one for its own) started in a process of its own with the same home,
// while this process keeps its event loop turning, so that the running window can answer
// the second start's request. The child runs the same test case with phase() one higher;
// its body is the second start (secondStart below).
#pragma once

#include "WindowTest.h"

#include "KLApplication.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

namespace wintest {

// Starts phase `phase` of the current test in the background, on this process's display;
// null when it could not start.
inline std::unique_ptr<QProcess> startPhase(int phase) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto child = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ZR_WINDOW_PHASE"), QString::number(phase));
  child->setProcessEnvironment(environment);
  child->setProcessChannelMode(QProcess::ForwardedChannels);
  child->start(QStringLiteral("/proc/self/exe"),
               {QStringLiteral("--gtest_filter=%1.%2")
                    .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()))});
  if (!child->waitForStarted(scaled(10000))) return nullptr;
  return child;
}

// Waits (turning the event loop) until the child ends; its exit code, or -1 when it did not
// end in time (it is then killed).
inline int finished(QProcess& child, int milliseconds = 60000) {
  if (!waitUntil([&] { return child.state() == QProcess::NotRunning; }, milliseconds)) {
    child.kill();
    child.waitForFinished();
    return -1;
  }
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// The second start itself, in the child: the program started with `arguments` as
// `corvane-lumex` starts it. True when a running instance took them (the start then ends
// with `exitCode`, 0 when every path was taken) instead of showing a window of its own.
inline bool secondStart(const QStringList& arguments, int& exitCode) {
  static int argc = 1;
  static char name[] = "corvane-lumex";
  static char* argv[] = {name, nullptr};
  KLApplication::prepareProcess(arguments);
  // One application object per process, alive until the process ends, as in main.
  auto* app = new KLApplication(argc, argv);
  exitCode = -1;
  return !app->start(arguments, exitCode) && app->mainWindow() == nullptr;
}

}  // namespace wintest
