// The populated grid the screenshot test shows: twelve cells of a fake model (eleven
// photos and a folder with its badge) in four columns under a row of breadcrumbs, with
// thumbnails made through the browser cache, ratings, labels and like flags from a
// metadata delegate, captions always shown and three photos selected (the middle one
// current). ready() tells when every photo's thumbnail has arrived.
#pragma once

#include "FakeBrowserModel.h"

#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/MavrelBrowserMetadataDelegate.h>
#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QVBoxLayout>

namespace widgetstest {

// Badges of the photos by their number: ratings 0 to 5, a label on every third, a like
// flag on every fourth, settings on every fifth.
class ScreenshotMetadata : public MavrelBrowserMetadataDelegate {
 public:
  explicit ScreenshotMetadata(const QList<ZRExploreKey>& keys) : mKeys(keys) {}
  int32_t get(const ZRExploreKey& key, BItemMetadataParams& params) override {
    const int n = mKeys.indexOf(key);
    if (n < 0) return 1016;
    static const char* const labels[] = {"Red", "Yellow", "Green", "Blue", "Purple"};
    params.rating = n % 6;
    params.colorLabel = n % 3 == 0 ? QString::fromLatin1(labels[(n / 3) % 5]) : QString();
    params.userFlag = n % 4 == 1 ? kBrowserItemUserFlagLiked : (n % 4 == 3 ? kBrowserItemUserFlagDisliked : 0);
    params.hasSettings = n % 5 == 2 ? 1 : 0;
    return 0;
  }
  void registerForUpdates(MavrelBrowserController*) override {}
  void unregisterForUpdates(MavrelBrowserController*) override {}

 private:
  QList<ZRExploreKey> mKeys;
};

// Gives every item the colour-label table, as the browse grid does.
class ScreenshotController : public MavrelBrowserController {
 public:
  using MavrelBrowserController::MavrelBrowserController;
  void finishItemInit(BrowserItem* item, const ZRExploreKey& key) override {
    MavrelBrowserController::finishItemInit(item, key);
    item->setLabelOptions([](QList<QPair<QString, QString>>& names, QList<QKeySequence>&, QList<QIcon>&,
                             QMap<QString, QColor>& colors) {
      names = {{QStringLiteral("Red"), QStringLiteral("Red")}, {QStringLiteral("Yellow"), QStringLiteral("Yellow")},
               {QStringLiteral("Green"), QStringLiteral("Green")}, {QStringLiteral("Blue"), QStringLiteral("Blue")},
               {QStringLiteral("Purple"), QStringLiteral("Purple")}};
      colors = {{QStringLiteral("Red"), QColor(230, 60, 50)},   {QStringLiteral("Yellow"), QColor(240, 200, 40)},
                {QStringLiteral("Green"), QColor(60, 190, 80)}, {QStringLiteral("Blue"), QColor(60, 120, 230)},
                {QStringLiteral("Purple"), QColor(160, 80, 200)}};
    });
  }
};

class ScreenshotGrid : public QWidget {
 public:
  ScreenshotGrid() {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ZRTheme::BACKGROUND_COLOR);
    colours.setColor(QPalette::Base, ZRTheme::BACKGROUND_COLOR);
    colours.setColor(QPalette::WindowText, ZRTheme::TEXT_COLOR);
    colours.setColor(QPalette::ButtonText, ZRTheme::TEXT_COLOR);
    setPalette(colours);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new MavrelBrowseOptionsBar(this);
    bar->addBreadcrumb(QStringLiteral("Pictures"), ZRExploreKey());
    bar->addBreadcrumb(QStringLiteral("Trip"), ZRExploreKey());
    layout->addWidget(bar);
    mView = new MavrelGraphicsView(this);
    mView->setGridMode(1);
    mView->setBackgroundBrush(QColor(ZRTheme::BACKGROUND_COLOR));
    layout->addWidget(mView, 1);

    mKeys = mModel.addPhotos(11);
    const ZRExploreKey folder = mModel.add(QStringLiteral("Day 2"), true);
    mModel.setOverlay(folder, ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Browse/Badges/FolderBadge.png")));
    mCache = new MavrelBrowserCache();
    mModel.setCache(mCache);
    mController = new ScreenshotController(MavrelBrowserController::kModeGrid, 4, mView, &mModel);
    mCache->setCallback([this](const ZRExploreKey& key, int32_t serial) { mController->onResizeReady(key, serial); });
    mDelegate = new ScreenshotMetadata(mKeys);
    mController->setMetadataDelegate(mDelegate);
    mController->setAlwaysShowFilename(true);
    resize(560, 470);
  }
  ~ScreenshotGrid() override {
    mController->Release();
    mDelegate->Release();
    mCache->Release();
  }

  // Lists the folder and selects three photos; call once the window has its size.
  void populate() {
    mController->performSearch();
    mController->clearAndSetBrowserSelection(QList<ZRExploreKey>{mKeys.at(5), mKeys.at(6), mKeys.at(9)});
    mController->setBrowserItemSelectedByKey(mKeys.at(6), kZRSelectionStateMostSelected);
  }
  // Every photo in view shows its thumbnail.
  bool ready() const {
    if (mController->items().isEmpty()) return false;
    for (BrowserItem* item : mController->items())
      if (!mModel.isContainer(item->getCacheKey()) && item->image().isNull()) return false;
    return true;
  }
  MavrelBrowserController* controller() const { return mController; }

 private:
  mutable FakeBrowserModel mModel;
  MavrelGraphicsView* mView = nullptr;
  MavrelBrowserCache* mCache = nullptr;
  ScreenshotController* mController = nullptr;
  ScreenshotMetadata* mDelegate = nullptr;
  QList<ZRExploreKey> mKeys;
};

}  // namespace widgetstest
