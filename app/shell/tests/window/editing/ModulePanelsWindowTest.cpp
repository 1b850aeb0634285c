// The side panels are kept per module: the left panel hidden in Develop (Window > Show
// Browser Panel) stays as it was in Browse, and is hidden again when Develop comes back.
#include "FilmstripSupport.h"
#include "WindowTest.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "TripFixture.h"

#include <ZRAppKit/ZRWelcomeWindow.h>

#include <QAbstractButton>
#include <QFileInfo>

namespace {

using namespace wintest;

class ModulePanelsWindow : public WindowTest {
 protected:
  static bool leftPanelShows() {
    QWidget* left = named(QStringLiteral("LeftTabs"));
    return left != nullptr && left->isVisible();
  }
  static bool inModule(bool browse) {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && current->isBrowse() == browse && KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }
  // The photo chosen in the grid (none: the one browse shows) in Develop.
  bool develop(const QString& name = QString()) {
    if (!name.isEmpty()) {
      if (!waitUntil([name] { return photoCell(name).found(); }, 60000)) return false;
      const Cell cell = photoCell(name);
      click(cell.widget, cell.at);
    }
    QAbstractButton* develop = button(QStringLiteral("DEVELOP"));
    if (develop == nullptr) return false;
    click(develop);
    return waitUntil([] { return inModule(false) && exposureField() != nullptr; }, 60000);
  }
};

TEST_F(ModulePanelsWindow, EachModuleKeepsItsOwnSidePanels) {
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  const QString trip = pictures + QStringLiteral("/Trip");
  chooseFolder(trip);
  ASSERT_TRUE(launch({trip}));
  if (waitUntil([] { return find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); }) != nullptr; },
                5000)) {
    auto* welcome = find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); });
    if (QAbstractButton* close = button(QStringLiteral("Close"), welcome)) click(close);
  }
  EXPECT_TRUE(leftPanelShows());

  ASSERT_TRUE(develop(QStringLiteral("IMG_2.jpg")));
  ASSERT_TRUE(leftPanelShows());
  ASSERT_TRUE(menu({QStringLiteral("Window"), QStringLiteral("Show Browser Panel")}));
  ASSERT_TRUE(waitUntil([] { return !leftPanelShows(); }, 5000));
  shot(QStringLiteral("develop-without-the-left-panel"));

  // Browse shows its panel as it was left there.
  QAbstractButton* browse = button(QStringLiteral("BROWSE"));
  ASSERT_NE(nullptr, browse);
  click(browse);
  ASSERT_TRUE(waitUntil([] { return inModule(true); }, 60000));
  EXPECT_TRUE(waitUntil([] { return leftPanelShows(); }, 5000));
  shot(QStringLiteral("browse-with-its-panel"));

  // Develop again: its panel hidden, as the user left it.
  ASSERT_TRUE(develop());
  settle(500);
  EXPECT_FALSE(leftPanelShows());
  shot(QStringLiteral("develop-again"));
  EXPECT_TRUE(quit());
}

}  // namespace
