// The layers module's mini browser: tabs of folder models, browsing to a folder, opening
// folders in place, opening photos, its column modes and what it remembers.
#include "support/BrowserTestSupport.h"

#include <ZRWidgets/MavrelBrowserMetadataDelegate.h>
#include <ZRWidgets/MavrelLayersBrowser.h>
#include <ZRWidgets/MavrelLayersBrowserController.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using widgetstest::FakeBrowserModel;
using widgetstest::Flush;

namespace {

// Stands in for a metadata source and lists the controllers registered with it, so that a test can
// tell when the browser hands it over and takes it back. The list holds plain pointers and owns
// none of them.
class CountingDelegate : public MavrelBrowserMetadataDelegate {
 public:
  // Gives every key a rating of 1 and reports success, whatever the key is.
  int32_t get(const ZRExploreKey&, BItemMetadataParams& params) override {
    params.rating = 1;
    return 0;
  }
  // Appends without looking for a duplicate, so a controller registered twice would show up as two
  // entries and fail a comparison with a one-entry list.
  void registerForUpdates(MavrelBrowserController* browser) override { browsers.append(browser); }
  void unregisterForUpdates(MavrelBrowserController* browser) override { browsers.removeAll(browser); }
  QList<MavrelBrowserController*> browsers;
};

class LayersBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folders = new FakeBrowserModel();
    // Trips has to be added first, because its key is the parent passed for Summer, a.jpg and
    // b.jpg. The top level therefore holds Trips and loose.jpg, and Trips holds the other three.
    trips = folders->add(QStringLiteral("Trips"), true);
    loose = folders->add(QStringLiteral("loose.jpg"));
    summer = folders->add(QStringLiteral("Summer"), true, trips);
    a = folders->add(QStringLiteral("a.jpg"), false, trips);
    b = folders->add(QStringLiteral("b.jpg"), false, trips);
    extras = new FakeBrowserModel();
    extras->setIDString(QStringLiteral("ExtrasModel"));
    extras->add(QStringLiteral("border.png"));
    browser.resize(300, 400);
    browser.show();
  }
  void TearDown() override {
    // Runs while the browser and both models still exist; the browser is a member and goes only
    // after TearDown.
    Flush();
    // The browser's tabs own the models handed to them; one never handed is the test's.
    if (!extrasHanded) delete extras;
  }

  // Members are built in the order they are declared, so this has to stay above the browser: a
  // widget cannot be constructed before the application.
  widgetstest::ApplicationFirst application;
  MavrelLayersBrowser browser;
  FakeBrowserModel* folders = nullptr;
  FakeBrowserModel* extras = nullptr;
  // A test that passes extras to addModel has to set this, or TearDown deletes a model that a tab
  // owns as well.
  bool extrasHanded = false;
  ZRExploreKey trips, loose, summer, a, b;
};

TEST_F(LayersBrowserTest, TabsBrowsingAndOpeningInPlace) {
  QSignalSpy paths(&browser, &MavrelLayersBrowser::updateLastBrowsedPathSignal);
  QSignalSpy tabs(&browser, &MavrelLayersBrowser::updateLastBrowsedTabSignal);
  // The 2 is the tab's number, which clickedTabSlot takes later. The empty last key makes the tab
  // start at the top level instead of in a folder.
  ASSERT_TRUE(browser.addModel(folders, 2, false, false, ZRQtPath(), ZRExploreKey()));
  ASSERT_TRUE(browser.addModel(extras, 4, false, true, ZRQtPath(QStringLiteral("Extras")), ZRExploreKey()));
  // Reached only when addModel returned true. A refusal ends the test above, and TearDown then
  // deletes extras.
  extrasHanded = true;
  MavrelLayersBrowserController* controller = browser.controller();
  ASSERT_NE(controller, nullptr);
  // Adding models is not enough to finish the set-up; that happens in doShowMe, which also opens
  // the first tab.
  EXPECT_FALSE(browser.isInitDone());
  browser.doShowMe();
  EXPECT_TRUE(browser.isInitDone());
  EXPECT_EQ(controller->keys(), (QList<ZRExploreKey>{trips, loose}));
  // Two tabs were added but one report is expected, for the tab that was opened.
  ASSERT_EQ(tabs.count(), 1);
  EXPECT_EQ(tabs.at(0).at(0).toString(), QStringLiteral("2")) << "a tab without a name goes by its number";

  // Browsing to a folder loads it through the model with the browser's filter.
  ZRQtPathFilter images;
  // The filter must be in place before the browse, since the model records the extensions it was
  // given at the moment it is explored.
  images.setExtensions({QStringLiteral("jpg")});
  browser.setFilterTypes(images);
  ASSERT_EQ(browser.changeBrowsePath(ZRQtPath(trips.show(), true)), 0);
  EXPECT_EQ(folders->explored, QStringList{trips.show()});
  EXPECT_EQ(folders->exploredFilter, QStringList{QStringLiteral("jpg")});
  // Summer is listed as a folder of Trips, and its own contents are not asked for.
  EXPECT_FALSE(folders->exploredRecursive);
  EXPECT_EQ(controller->keys(), (QList<ZRExploreKey>{summer, a, b}));
  ASSERT_EQ(paths.count(), 1);
  EXPECT_EQ(paths.at(0).at(0).value<ZRQtPath>().text(), trips.show());
  EXPECT_EQ(browser.changeBrowsePath(ZRQtPath(QStringLiteral("/fake/nowhere"), true)), kZRNotFoundErr);
  EXPECT_EQ(controller->keys(), (QList<ZRExploreKey>{summer, a, b})) << "a folder that cannot be loaded changes nothing";

  // A double click opens a folder in place and reports the new folder.
  controller->handleItemDoubleClick(summer);
  EXPECT_EQ(controller->getCurrentContainer(), summer);
  // One report for Trips and one for Summer make two, so the failed browse in between reported no
  // path.
  ASSERT_EQ(paths.count(), 2);
  EXPECT_EQ(paths.at(1).at(0).value<ZRQtPath>().text(), summer.show());
  // Trips and then Summer were opened, which gives two jump items with the outer folder first.
  // Jumping to item 0 therefore leads back to the contents of Trips.
  ASSERT_EQ(controller->jumpItems().size(), 2);
  EXPECT_EQ(controller->jumpItems().at(0).key, trips);
  controller->jumpToJumpItem(0);
  EXPECT_EQ(controller->keys(), (QList<ZRExploreKey>{summer, a, b}));

  // Each tab keeps its own place.
  ASSERT_TRUE(browser.selectTabByID(QStringLiteral("Extras")));
  // The current tab is the number given to addModel, 4, and not the tab's position in the row.
  EXPECT_EQ(browser.currentTab(), 4);
  EXPECT_EQ(tabs.last().at(0).toString(), QStringLiteral("Extras"));
  EXPECT_EQ(controller->keys().size(), 1);
  // Tab 2 comes back showing Trips, where it was left, and not the top level it started from.
  browser.clickedTabSlot(2);
  EXPECT_EQ(controller->keys(), (QList<ZRExploreKey>{summer, a, b}));
  EXPECT_FALSE(browser.selectTabByID(QStringLiteral("Nowhere")));
}

TEST_F(LayersBrowserTest, ClicksOpenPhotosOneOrSeveral) {
  // With trips as the start key, the first show lists the contents of Trips without a browse.
  browser.addModel(folders, 2, false, false, ZRQtPath(), trips);
  browser.doShowMe();
  MavrelLayersBrowserController* controller = browser.controller();
  ASSERT_EQ(controller->keys(), (QList<ZRExploreKey>{summer, a, b}));
  QSignalSpy single(&browser, &MavrelLayersBrowser::singleClickPreviewSignal);
  QSignalSpy one(&browser, &MavrelLayersBrowser::doubleClickPreviewSignal);
  QSignalSpy several(&browser, &MavrelLayersBrowser::openMultipleSelectedSignal);
  // A plain click previews the photo and also selects it. The Control clicks below add to this
  // selection, so it has to come first.
  controller->handleItemClick(a, Qt::NoModifier);
  EXPECT_EQ(single.count(), 1);
  controller->handleItemDoubleClick(a);
  ASSERT_EQ(one.count(), 1);
  EXPECT_EQ(one.at(0).at(0).value<ZRExploreKey>(), a);
  // Return with two photos (and a folder) selected opens the photos together.
  controller->handleItemClick(summer, Qt::ControlModifier);
  controller->handleItemClick(b, Qt::ControlModifier);
  controller->handleOpenAction();
  ASSERT_EQ(several.count(), 1);
  // The selection is a, summer and b; the folder is dropped from the list that is reported.
  EXPECT_EQ(several.at(0).at(0).value<QList<ZRExploreKey>>(), (QList<ZRExploreKey>{a, b}));
  EXPECT_EQ(browser.getCurrentItemList(), (QList<ZRExploreKey>{summer, a, b}));
  EXPECT_EQ(browser.getObjectPathByKey(a).text(), a.show());
}

TEST_F(LayersBrowserTest, ColumnModesAndTheMetadataDelegate) {
  QSignalSpy modes(&browser, &MavrelLayersBrowser::updateLastBrowserColumnModeSignal);
  // The test keeps the reference it got from new until the Release at the end, because it still
  // reads the list after the browser has let the delegate go.
  auto* delegate = new CountingDelegate();
  browser.setMetadataDelegate(delegate);
  browser.addModel(folders, 2, false, false, ZRQtPath(), ZRExploreKey());
  EXPECT_EQ(delegate->browsers, QList<MavrelBrowserController*>{browser.controller()})
      << "a controller made later gets the delegate";
  // Two columns is the mode before anything is changed, and the sequence below counts from it.
  EXPECT_EQ(browser.getColumnMode(), 2);
  // From 2 the first toggle goes to 3 and the second wraps to 1. The slot then gives 3 and the
  // setter 1, which makes the reports 3, 1, 3, 1. The last call passes false and adds no report.
  browser.toggleBrowserMode();
  browser.toggleBrowserMode();
  browser.threeColumnSlot();
  browser.setColumnMode(1);
  browser.setColumnMode(2, false);
  std::vector<int> reported;
  for (const QList<QVariant>& signal : modes) reported.push_back(signal.at(0).toInt());
  EXPECT_EQ(reported, (std::vector<int>{3, 1, 3, 1}));
  // The unreported change still reaches the controller, so silence concerns the signal and not the
  // mode.
  EXPECT_EQ(browser.controller()->requestedColumns(), 2);
  browser.clearModels();
  EXPECT_FALSE(browser.isInitDone());
  browser.setMetadataDelegate(nullptr);
  EXPECT_TRUE(delegate->browsers.isEmpty());
  delegate->Release();
}

}  // namespace
