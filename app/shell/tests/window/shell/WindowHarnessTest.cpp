// The harness itself, on the real program: it starts and shows its window on the private X
// server, the screen copy holds the drawn window, the menu bar opens its menus and Escape
// closes them, and a second phase starts the program again on the same home.
#include "WindowTest.h"

#include "KLMainWindow.h"

#include <QAction>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QtTest/QTest>

namespace {

using wintest::WindowTest;

class WindowHarness : public WindowTest {};

TEST_F(WindowHarness, TheProgramStartsShowsItsWindowAndQuitsAndStartsAgain) {
  const QString marker = wintest::homePath(QStringLiteral("phase-one-ran"));
  if (phase() == 2) {
    // The same home as the first start: its marker is there and the program starts again.
    EXPECT_TRUE(QFile::exists(marker));
    ASSERT_TRUE(launch());
    shot(QStringLiteral("restarted"));
    EXPECT_TRUE(quit());
    return;
  }
  // A first start with no catalogued folder asks for a folder to browse.
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(QDir().mkpath(pictures));
  wintest::chooseFolder(pictures);
  ASSERT_TRUE(launch());
  const QImage first = shot(QStringLiteral("started"));
  ASSERT_FALSE(first.isNull());
  EXPECT_GE(first.width(), 800);
  // Something is drawn: not one flat colour.
  int differing = 0;
  const QRgb corner = first.pixel(0, 0);
  for (int y = 0; y < first.height(); y += 7)
    for (int x = 0; x < first.width(); x += 7) differing += first.pixel(x, y) != corner;
  EXPECT_GT(differing, 100);

  // The menu bar's Help menu opens on a click and lists its entries; Escape closes it.
  ASSERT_TRUE(wintest::menu({QStringLiteral("Help")}));
  QMenu* help = wintest::openMenu();
  ASSERT_NE(nullptr, help);
  QStringList entries;
  for (QAction* action : help->actions()) entries.append(action->text());
  EXPECT_TRUE(entries.contains(QStringLiteral("About Corvane Lumex"))) << entries.join(QStringLiteral(", ")).toStdString();
  shot(QStringLiteral("help-menu"));
  QTest::keyClick(help, Qt::Key_Escape);
  EXPECT_TRUE(wintest::waitUntil([help] { return !help->isVisible(); }, 5000));

  QFile file(marker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(quit());
  EXPECT_TRUE(runNextPhase());
}

}  // namespace
