// The first steps of a new user: the "Trip" photos lie in the Pictures folder, the browse
// module's "Open your pictures folder" shortcut shows them, and after quitting and starting
// again the browser shows the same folder without asking for one.
#include "BrowseGridSupport.h"
#include "PhotoViewSupport.h"
#include "TripFixture.h"
#include "WindowTest.h"

#include <QFileDialog>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

using wintest::WindowTest;

class BrowsePictures : public WindowTest {
 protected:
  static bool tripShown() {
    for (const QString& name : triptest::TripFiles())
      if (wintest::gridCell(name) == QPoint(-1, -1)) return false;
    return true;
  }
  static bool crumbShows(const QString& name) {
    for (QWidget* widget : wintest::allWidgets()) {
      auto* crumb = qobject_cast<QToolButton*>(widget);
      if (crumb != nullptr && crumb->text() == name) return true;
    }
    return false;
  }
};

TEST_F(BrowsePictures, TheTripFolderFromThePicturesShortcutIsShownAgainAfterARestart) {
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  if (phase() == 2) {
    // The same folder, and nobody asked where to look.
    int questions = 0;
    wintest::whenModal([&questions](QWidget* modal) {
      if (qobject_cast<QFileDialog*>(modal) == nullptr) return false;
      ++questions;
      QTest::keyClick(modal, Qt::Key_Escape);
      return true;
    });
    ASSERT_TRUE(launch());
    EXPECT_TRUE(wintest::waitUntil([] { return tripShown(); }));
    EXPECT_TRUE(wintest::waitUntil([] { return crumbShows(QStringLiteral("Trip")); }, 10000));
    shot(QStringLiteral("restarted"));
    EXPECT_EQ(0, questions);
    EXPECT_TRUE(quit());
    return;
  }
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  // A first start with nothing catalogued may ask where to look: the home folder, so that
  // it is the shortcut that finds the Pictures.
  wintest::chooseFolder(wintest::homePath(QString()));
  ASSERT_TRUE(launch());
  wintest::closeWelcomePage();
  shot(QStringLiteral("started"));
  QAbstractButton* shortcut = wintest::button(QStringLiteral("Open your pictures folder"));
  ASSERT_NE(nullptr, shortcut);
  wintest::click(shortcut);
  ASSERT_TRUE(wintest::openFromGrid(QStringLiteral("Trip")));
  EXPECT_TRUE(wintest::waitUntil([] { return tripShown(); }));
  shot(QStringLiteral("trip"));
  ASSERT_TRUE(quit());
  EXPECT_TRUE(runNextPhase());
}

}  // namespace
