// The main window keeps the width it was given while the browser shows a folder deep
// below long folder names and a photo is selected (the breadcrumbs and the count text grow);
// the breadcrumbs show their end, the folder shown; and after quitting and starting again
// the window comes back no wider.
#include "GridItemSupport.h"
#include "TripFixture.h"
#include "WindowTest.h"

#include "KLMainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QToolButton>

namespace {

using wintest::WindowTest;

class BrowseWindowWidth : public WindowTest {
 protected:
  static QString deepFolder() {
    QString folder = wintest::homePath(QStringLiteral("Pictures"));
    for (int level = 1; level <= 12; ++level)
      folder += QStringLiteral("/A rather long folder name, level %1").arg(level);
    return folder;
  }
  static int screenWidth() { return QGuiApplication::primaryScreen()->availableGeometry().width(); }
  static QToolButton* crumb(const QString& text) {
    return wintest::find<QToolButton>([&](QToolButton* button) { return button->text() == text; });
  }
};

TEST_F(BrowseWindowWidth, ADeepFolderAndASelectionLeaveTheWindowsWidthAsItWas) {
  const QString trip = deepFolder() + QStringLiteral("/Trip");
  if (phase() == 2) {
    ASSERT_TRUE(launch({trip}));
    wintest::closeWelcomePage();
    ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridItemInView(QStringLiteral("IMG_2.jpg")) != nullptr; }));
    wintest::settle(1000);
    QFile before(wintest::homePath(QStringLiteral("width")));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_LE(window()->frameGeometry().width(), before.readAll().toInt()) << "the window came back wider";
    EXPECT_LE(window()->frameGeometry().width(), screenWidth());
    shot(QStringLiteral("restarted"));
    EXPECT_TRUE(quit());
    return;
  }
  ASSERT_TRUE(triptest::MakeTrip(deepFolder()));
  ASSERT_TRUE(launch({trip}));
  const int width = window()->frameGeometry().width();
  EXPECT_LE(width, screenWidth());
  wintest::closeWelcomePage();
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridCell(QStringLiteral("IMG_2.jpg")) != QPoint(-1, -1); }));
  wintest::click(wintest::gridView()->viewport(), wintest::gridCell(QStringLiteral("IMG_2.jpg")));
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::itemCountText() == QStringLiteral("1 Selected - 9 Total"); }, 10000));
  wintest::settle(1500);
  shot(QStringLiteral("deep-selected"));
  EXPECT_EQ(window()->frameGeometry().width(), width) << "the window widened itself";
  EXPECT_LE(window()->frameGeometry().right(), QGuiApplication::primaryScreen()->availableGeometry().right());
  // The folder shown is the crumb a user sees, inside the window.
  QToolButton* last = crumb(QStringLiteral("Trip"));
  ASSERT_NE(last, nullptr);
  const QRect shown(last->mapTo(window(), QPoint(0, 0)), last->size());
  EXPECT_TRUE(window()->rect().contains(shown)) << "the Trip crumb lies outside the window";
  QWidget* strip = wintest::named(QStringLiteral("BreadcrumbStrip"));
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(QRect(strip->mapTo(window(), QPoint(0, 0)), strip->size()).contains(shown)) << "the Trip crumb is cut off";
  QFile kept(wintest::homePath(QStringLiteral("width")));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.write(QByteArray::number(window()->frameGeometry().width()));
  kept.close();
  ASSERT_TRUE(quit());
  EXPECT_TRUE(runNextPhase());
}

}  // namespace
