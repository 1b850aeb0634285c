// The window's start-up: its steps run in their order, what each window step may rely on
// has started before it, and the first failing step ends the start-up, named in the log.
#include "FreshSettingsTest.h"
#include "AppServicesForTests.h"

#include "KLDocMgr.h"
#include "KLToolbox.h"
#include "KLWindowStartup.h"
#include "ZRTestSupport.h"

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

namespace {

// The log lines that hold `text`.
QStringList matching(const zrtest::LogCapture& log, const QString& text) {
  QStringList found;
  for (const std::string& line : log.lines())
    if (QString::fromStdString(line).contains(text)) found.append(QString::fromStdString(line).trimmed());
  return found;
}

class WindowStartupTest : public apptest::FreshSettingsTest {};

TEST_F(WindowStartupTest, StepsRunInOrderUpToTheFirstThatFails) {
  struct Case {
    const char* failing;  // the window step that fails; null: none does
    int32_t result;
    const char* ran;  // the window steps that ran
  };
  const Case cases[] = {
      {nullptr, 0, "panels|menu bar|preset browser|filter browser|modules|sharing|"},
      {"panels", kZRNotSupportedErr, "panels|"},
      {"modules", 4711, "panels|menu bar|preset browser|filter browser|modules|"},
      {"sharing", kZRBadArgumentErr, "panels|menu bar|preset browser|filter browser|modules|sharing|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing != nullptr ? c.failing : "none fails");
    QWidget window;
    KLWindowStartup startup(window, apptest::context(), [](const ZRQtServerMsg&) {});
    zrtest::LogCapture log;
    QString ran;
    bool toolboxBeforePanels = false;
    bool serverBeforeSharing = false;
    auto step = [&](const char* name, std::function<void()> check = {}) {
      return [&, name, check]() -> int32_t {
        ran += QString::fromLatin1(name) + QLatin1Char('|');
        if (check) check();
        return c.failing != nullptr && qstrcmp(c.failing, name) == 0 ? c.result : 0;
      };
    };
    KLWindowStartup::WindowSteps steps;
    // The panels are the first of the window's parts: the services object (which the
    // document manager reports to) is there already.
    steps.panels = step("panels", [&] {
      toolboxBeforePanels = startup.toolbox() != nullptr && apptest::services().docMgr().toolbox() == startup.toolbox();
    });
    steps.menuBar = step("menu bar");
    steps.presetBrowser = step("preset browser");
    steps.filterBrowser = step("filter browser");
    steps.modules = step("modules");
    // The command server takes requests only once everything it hands them to is there.
    steps.sharing = step("sharing", [&] { serverBeforeSharing = startup.server().port() != 0; });

    EXPECT_EQ(c.result, startup.run(steps));
    EXPECT_EQ(QString::fromLatin1(c.ran), ran);
    EXPECT_TRUE(toolboxBeforePanels);
    EXPECT_FALSE(serverBeforeSharing);
    EXPECT_EQ(c.failing == nullptr, startup.server().port() != 0);
    const QStringList failures = matching(log, QStringLiteral("KLMainWindow::initialize: step"));
    if (c.failing == nullptr) {
      EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    } else {
      ASSERT_EQ(1, failures.size()) << failures.join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(failures[0].contains(QStringLiteral("step \"%1\" failed with %2").arg(QString::fromLatin1(c.failing)).arg(c.result)))
          << failures[0].toStdString();
    }
    startup.server().stop(true);
    startup.stopServices();
    startup.shutdown();
    // The document manager outlives the window and must not report to a services object
    // that goes with it.
    EXPECT_EQ(nullptr, apptest::services().docMgr().toolbox());
  }
}

// A window step left out is a fault of the window's, not a step to pass over: the start-up
// ends there.
TEST_F(WindowStartupTest, AWindowStepLeftOutEndsTheStartup) {
  QWidget window;
  KLWindowStartup startup(window, apptest::context(), [](const ZRQtServerMsg&) {});
  zrtest::LogCapture log;
  bool modulesRan = false;
  KLWindowStartup::WindowSteps steps;
  steps.panels = [] { return 0; };
  steps.menuBar = [] { return 0; };
  steps.filterBrowser = [] { return 0; };
  steps.modules = [&] {
    modulesRan = true;
    return 0;
  };
  steps.sharing = [] { return 0; };
  EXPECT_EQ(kZRBadArgumentErr, startup.run(steps));
  EXPECT_FALSE(modulesRan);
  EXPECT_EQ(1, matching(log, QStringLiteral("step \"preset browser\" failed")).size());
  startup.stopServices();
  startup.shutdown();
}

}  // namespace
