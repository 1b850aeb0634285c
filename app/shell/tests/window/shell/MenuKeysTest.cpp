// One key, one command: in every place of every module the window shows (Browse's grid,
// Photo and Compare views, Develop, Effects, Layers with and without a photo, Resize and the
// developers' Tester), with the module's menus and the window's own in the bar and every
// menu opened once (each menu sets its entries' states as it opens), no key is held by two
// enabled entries, window shortcuts or buttons at once. A key two of them hold runs
// neither: the toolkit takes it for ambiguous and drops it.
#include "LayersWindowSupport.h"
#include "MenuKeysSupport.h"
#include "ModulePlacesSupport.h"
#include "DevelopSupport.h"

#include "KLMainWindow.h"

#include <QFile>

namespace {

enum class Where { BrowseGrid, BrowsePhoto, BrowseCompare, Develop, Effects, Resize, LayersEmpty, LayersPhoto, Tester };

const char* whereName(Where where) {
  switch (where) {
    case Where::BrowseGrid: return "BrowseGrid";
    case Where::BrowsePhoto: return "BrowsePhoto";
    case Where::BrowseCompare: return "BrowseCompare";
    case Where::Develop: return "Develop";
    case Where::Effects: return "Effects";
    case Where::Resize: return "Resize";
    case Where::LayersEmpty: return "LayersEmpty";
    case Where::LayersPhoto: return "LayersPhoto";
    case Where::Tester: return "Tester";
  }
  return "";
}

class MenuKeys : public modplaces::PlacesTest, public ::testing::WithParamInterface<Where> {
 protected:
  // Every menu of the bar opened with a click on its title and closed with Escape, as a
  // user looks through them.
  void openEveryMenu() {
    QMenuBar* bar = window()->menuBar();
    for (QAction* title : bar->actions()) {
      if (!title->isVisible() || title->menu() == nullptr) continue;
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
      QMenu* menu = title->menu();
      if (!wintest::waitUntil([menu] { return menu->isVisible(); }, 5000)) {
        ADD_FAILURE() << "the menu " << title->text().toStdString() << " did not open";
        continue;
      }
      QTest::keyClick(menu, Qt::Key_Escape);
      wintest::waitUntil([menu] { return !menu->isVisible(); }, 5000);
    }
    wintest::settle(300);
    layerswin::activateMainWindow();
  }

  // The developers' switch set in the settings of a first start (phase 1); the Tester's
  // module button is offered from the next start on.
  bool turnOnShowDebug() {
    wintest::chooseFolder(wintest::homePath(QString()));
    if (!launch() || !quit()) return false;
    QFile file(wintest::homePath(QStringLiteral("config/Mavrel/CorvaneLumex2017.plist")));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray text = file.readAll();
    file.close();
    const QByteArray off = "<key>ShowDebug</key>\n\t<integer>0</integer>";
    if (!text.contains(off)) return false;
    text.replace(off, "<key>ShowDebug</key>\n\t<integer>1</integer>");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
  }

  bool go(Where where) {
    switch (where) {
      case Where::BrowseGrid: return reach(modplaces::Place::BrowseGrid);
      case Where::BrowsePhoto: return reach(modplaces::Place::BrowsePhoto);
      case Where::BrowseCompare: return reach(modplaces::Place::BrowseCompare);
      case Where::Develop: return reach(modplaces::Place::Develop);
      case Where::Effects: return reach(modplaces::Place::Effects);
      case Where::Resize: return reach(modplaces::Place::Resize);
      case Where::LayersEmpty:
      case Where::LayersPhoto: {
        const QString photo = layerswin::writePhoto();
        if (photo.isEmpty()) return false;
        wintest::chooseFolder(wintest::homePath(QStringLiteral("Pictures")));
        if (!launch()) return false;
        layerswin::closeWelcome();
        if (where == Where::LayersPhoto) return layerswin::openInLayers(photo) != nullptr;
        MavrelModuleButton* layers = layerswin::moduleButton(QStringLiteral("Layers"));
        if (layers == nullptr) return false;
        wintest::click(layers);
        return wintest::waitUntil([layers] { return layers->isChecked(); }, 10000);
      }
      case Where::Tester: {
        wintest::chooseFolder(wintest::homePath(QString()));
        if (!launch()) return false;
        layerswin::closeWelcome();
        MavrelModuleButton* tester = layerswin::moduleButton(QStringLiteral("Tester"));
        if (tester == nullptr) return false;
        wintest::click(tester);
        return wintest::waitUntil([tester] { return tester->isChecked(); }, 10000);
      }
    }
    return false;
  }
};

TEST_P(MenuKeys, NoKeyIsHeldByTwoEnabledEntries) {
  if (GetParam() == Where::Tester && phase() == 1) {
    ASSERT_TRUE(turnOnShowDebug()) << "the settings file holds no ShowDebug to turn on";
    EXPECT_TRUE(runNextPhase());
    return;
  }
  ASSERT_TRUE(go(GetParam())) << "could not reach " << whereName(GetParam());
  wintest::settle(500);
  layerswin::activateMainWindow();
  EXPECT_TRUE(menukeys::ambiguousKeys(window()).isEmpty())
      << "at rest:\n" << menukeys::ambiguousKeys(window()).join(QLatin1Char('\n')).toStdString();
  openEveryMenu();
  shot(QStringLiteral("menus-seen"));
  EXPECT_TRUE(menukeys::ambiguousKeys(window()).isEmpty())
      << "with every menu opened once:\n" << menukeys::ambiguousKeys(window()).join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(quit());
}

INSTANTIATE_TEST_SUITE_P(EveryModule, MenuKeys,
                         ::testing::Values(Where::BrowseGrid, Where::BrowsePhoto, Where::BrowseCompare, Where::Develop,
                                           Where::Effects, Where::Resize, Where::LayersEmpty, Where::LayersPhoto,
                                           Where::Tester),
                         [](const ::testing::TestParamInfo<Where>& info) { return std::string(whereName(info.param)); });

// Ctrl+M is Show Mask's in the editing modules (Meta+M on the Mac, where Ctrl+M minimises):
// with a filter to mask, the key turns the mask display on, which the Mask menu's check
// mark then shows, and the window stays as it was; pressed again it turns it off.
TEST_F(MenuKeys, CtrlMShowsAndHidesTheMaskInEffects) {
  ASSERT_TRUE(go(Where::Effects));
  devtest::waitForPicture();
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Vintage")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::control(QStringLiteral("amountSlider")) != nullptr; }));
  layerswin::activateMainWindow();
  auto showMaskChecked = [] {
    bool checked = false;
    if (!wintest::menu({QStringLiteral("Mask")})) return false;
    if (QMenu* menu = wintest::openMenu())
      for (QAction* entry : menu->actions())
        if (entry->text() == QLatin1String("Show Mask")) checked = entry->isChecked();
    QTest::keyClick(wintest::openMenu(), Qt::Key_Escape);
    wintest::settle(200);
    layerswin::activateMainWindow();
    return checked;
  };
  ASSERT_FALSE(showMaskChecked());
  wintest::key(Qt::Key_M, Qt::ControlModifier);
  wintest::settle(500);
  shot(QStringLiteral("ctrl-m"));
  EXPECT_FALSE(window()->isMinimized());
  EXPECT_TRUE(showMaskChecked()) << "Ctrl+M did not turn the mask display on";
  wintest::key(Qt::Key_M, Qt::ControlModifier);
  wintest::settle(500);
  EXPECT_FALSE(showMaskChecked()) << "Ctrl+M again did not turn it off";
  EXPECT_FALSE(window()->isMinimized());
}

}  // namespace
