// Browse views: the album, smart-album and overview strategies over a real catalogue, and
// the breadcrumbs of a location.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRAlbumViewStrategy.h"
#include "BRBreadcrumbMgr.h"
#include "BRController.h"
#include "BRFilmstripLeader.h"
#include "BRFolderViewStrategy.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BROverviewStrategies.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "BRPreviewGeneratorBridge.h"
#include "BRPreviewWatcher.h"
#include "BRFolderPreviewDiscoveryThread.h"
#include "BRViewLocation.h"
#include "KLSettings.h"

#include <TestKit/FakeHost.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreDSPathResult.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>
#include <ZRWidgets/IFilmstripFollower.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRQtExplore/ZRExploreResultView.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// Makes the parent folders first, then encodes a small green JPEG in memory and writes it out. A
// failed ASSERT here returns from this helper alone, so the calling test carries on to its next
// line.
void writePhoto(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A started, active browse module over a catalogue of its own; refreshes of the grid are
// recorded instead of timed.
class browse_strategy : public ::testing::Test {
 protected:
  // The order matters: the old settings go before anything reads them, the catalogue runs on its
  // own temporary folder before the controller exists, and both views are put in the host before
  // startup is handed them.
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
    mController = std::make_unique<BRController>(&mHost, BRControllerServices(apptest::context()));
    mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    mHost.views.insert(0, mPreview->gridView());
    mHost.views.insert(6, mPreview.get());
    mController->startup(mPreview->gridView(), mPreview.get());
    mController->activate();
    mPreview->activate();
    // The replacement starts no timer at all. It notes the delay asked of the refresh timer and
    // drops requests for other timers, so a test compares a list such as {500} instead of waiting
    // half a second.
    grid()->setTimerStarter([this](QTimer& timer, int32_t milliseconds) {
      if (&timer == &grid()->refreshTimer()) mRefreshes.append(milliseconds);
    });
  }
  // The controller goes before the preview, since startup gave it that preview and its grid view.
  // The catalogue service stops after both are gone, and the image caches are closed last, when
  // their users have let go of them.
  void TearDown() override {
    mController->shutdown();
    mController.reset();
    mPreview.reset();
    ZRExploreService::shutdownService();
    KLSettings::destroySharedInstance();
    ZRImageCacheMgr::closeUnused();
  }

  ZRExploreService* service() { return ZRExploreService::sharedInstance(); }
  BRGridController* grid() { return mController->gridController(); }
  QString root() const { return mPhotos.path(); }
  // Whether the path is a folder is read from the disk at the moment of the call, so a path that
  // does not exist yet is passed on as no folder.
  ZRExploreKey keyOf(const QString& path) {
    ZRExploreKey key;
    EXPECT_EQ(0, service()->keyFromPath(ZRQtPath(path, QFileInfo(path).isDir()), key));
    return key;
  }
  // Writes the photos first and then explores the folder once, with default parameters. The tests
  // that need the subfolders as well explore by themselves with recursive set.
  void catalogue(const QString& folder, const QStringList& names) {
    for (const QString& name : names) writePhoto(folder + QLatin1Char('/') + name);
    ZRExploreParams params;
    ZRExploreKey key;
    ASSERT_EQ(0, service()->explore(ZRQtPath(folder, true), params, key, nullptr));
  }
  // Works on a copy of the photo, which reaches the catalogue through update. A photo without a
  // metadata record gets a new one first, and the single Release further down serves both the
  // record that was found and the one made here.
  void rate(const QString& path, int32_t rating) {
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(0, service()->readPhotoCopy(keyOf(path), photo));
    ASSERT_NE(photo, nullptr);
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    if (properties == nullptr) {
      properties = new ZRExploreMetadataProperties();
      photo->setMetadataProperties(properties);
    }
    properties->setRating(rating);
    QString error;
    ASSERT_EQ(0, service()->update(photo, kExploreUpdateMetadata, nullptr, error));
    properties->Release();
    photo->Release();
  }
  // Stores an album with the given members and returns its key, read before the album is released.
  // An empty guid leaves the album's own in place. The checks are EXPECT because an ASSERT cannot
  // be used in a function that returns a value.
  ZRExploreKey makeAlbum(const QString& name, const QList<ZRExploreKey>& members, const QString& guid = QString()) {
    auto* album = new ZRExploreAlbum();
    album->setName(name);
    album->setExists(true);
    if (!guid.isEmpty()) album->setGuid(guid);
    album->addItems(members);
    QString error;
    EXPECT_EQ(0, service()->update(album, kExploreUpdateItem, nullptr, error));
    const ZRExploreKey key = album->key();
    album->Release();
    return key;
  }
  // A mount table with the root and, when `withCard`, the card below the photos.
  void mountTable(bool withCard) {
    // The lines have the layout of Linux's /proc/self/mountinfo. The card's line names 22, the id
    // of the root mount, as its parent, and its mount point lies inside the photos folder. Writing
    // with Truncate means that a second call with false takes the card's line away again.
    QByteArray text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    if (withCard) text += "40 22 0:50 / " + (root() + "/Card").toUtf8() + " rw,relatime shared:9 - nfs4 server:/export rw\n";
    QFile file(mDatabase.path() + "/mountinfo");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
  }
  // Runs `step` and returns once the catalogue has told its listeners of the change of
  // `kind` for `key` it makes and the main thread has taken what the controller queued for
  // it: what follows never meets that message still on its way, however quickly the
  // steps after it run.
  void untilToldOf(ZRExploreMessage kind, const ZRExploreKey& key, const std::function<void()>& step) {
    // A listener that remembers whether the awaited change was announced. The flag is atomic so
    // that it can be set on whichever thread the service calls its listeners while the loop below
    // reads it.
    struct Seen : ZRExploreService::Listener {
      ZRExploreMessage kind;
      ZRExploreKey key;
      std::atomic<bool> told{false};
      void message(const QList<ZRExploreServiceChange>& changes) override {
        for (const ZRExploreServiceChange& change : changes)
          if (change.kind() == kind && change.key() == key) told.store(true);
      }
    } seen;
    // Kind and key are filled in before the listener is added, so no message is compared with
    // unset values.
    seen.kind = kind;
    seen.key = key;
    // Below the controller's priority: told after it, so its queued call is posted by then.
    service()->addListener(&seen, 0);
    // The step runs with the listener already in place, so a change announced during the step
    // itself is not missed.
    step();
    // Ten seconds bound the wait: a change that does not come fails the check on told below
    // instead of hanging the run.
    QDeadlineTimer deadline(10000);
    while (!seen.told.load() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The listener lives on this function's stack, so it is removed before the ASSERT, which may
    // return early and would otherwise leave the service holding a dead object.
    service()->removeListener(&seen);
    ASSERT_TRUE(seen.told.load());
    QCoreApplication::processEvents();
  }
  template <typename T>
  T* strategy(BRViewStrategyType type) {
    // Gives null when the controller's strategy for the type is of another class, which is why
    // callers check the result before they use it.
    return dynamic_cast<T*>(mController->getViewStrategy(type));
  }

  // The catalogue's own files and the photos lie in separate folders, so exploring the photos does
  // not meet the database. Members are destroyed in reverse order, which keeps both folders and
  // the host alive until the controller and the preview are gone.
  QTemporaryDir mDatabase;
  QTemporaryDir mPhotos;
  FakeHost mHost;
  std::unique_ptr<BRController> mController;
  std::unique_ptr<BRPreview> mPreview;
  // The delays in milliseconds asked of the grid's refresh timer, in the order they were asked.
  // Tests clear the list before the step they measure.
  QList<int32_t> mRefreshes;
};

// Goes through one volume's life: an album is opened while the card is mounted, the card
// disappears, albums are opened without it, and then volume messages are given to the strategy by
// hand. The card's folder and files stay on disk throughout. Only the mount table changes, so the
// catalogue has nothing else to tell it that the volume is gone.
TEST_F(browse_strategy, AlbumOnAnUnmountedVolumeOpensWithNothingWatchedAndRefreshesWhenItsVolumeGoes) {
  const QString card = root() + "/Card/Trip";
  const QString local = root() + "/Local";
  catalogue(card, {"a.jpg", "b.jpg"});
  catalogue(local, {"c.jpg"});
  mountTable(true);
  service()->setMountTableFile(mDatabase.path() + "/mountinfo");
  const ZRExploreKey onCard = makeAlbum("Card photos", {keyOf(card + "/a.jpg"), keyOf(card + "/b.jpg")});
  const ZRExploreKey mixed = makeAlbum("Mixed", {keyOf(card + "/a.jpg"), keyOf(local + "/c.jpg")});

  // Both volumes mounted: the album's folders are watched.
  ASSERT_EQ(0, mPreview->openKey(mixed, true, {}));
  ASSERT_EQ(kBRViewStrategyAlbum, mController->currentViewStrategyType());
  // The two folders are Card/Trip and Local, one for each photo of the mixed album.
  EXPECT_EQ(2, mController->sources()->watchedPaths().size());

  // The card goes away.
  mountTable(false);
  untilToldOf(kExploreMessageVolumeWentAway, ZRExploreKey(root() + "/Card"),
              [this] { ASSERT_EQ(0, service()->lookForNewSources()); });
  ASSERT_EQ(0, mController->openFavorites(true));  // leaving the album lets its folders go
  EXPECT_TRUE(mController->sources()->watchedPaths().isEmpty());
  // Opening still succeeds although both photos of this album lie on the missing card. There is
  // just no folder left to watch.
  ASSERT_EQ(0, mPreview->openKey(onCard, true, {}));
  EXPECT_TRUE(mController->sources()->watchedPaths().isEmpty());

  auto* album = strategy<BRAlbumViewStrategy>(kBRViewStrategyAlbum);
  ASSERT_NE(album, nullptr);
  struct Case {
    const char* name;
    ZRExploreMessage kind;
    ZRExploreKey key;
    QList<int32_t> refreshes;
  };
  ASSERT_EQ(0, mPreview->openKey(mixed, true, {}));
  // What opening the album left queued for the main thread (a grid refresh among it) is
  // taken now, whether or not its search window happened to turn the event loop: the
  // cases count only what their own messages ask for.
  QCoreApplication::processEvents();
  // The open album has one photo on the card and one on the local disk. The card going asks for
  // one refresh after 500 ms, while a volume that holds none of its photos, or the card coming
  // back, asks for none.
  const Case cases[] = {
      {"the card went", kExploreMessageVolumeWentAway, keyOf(root() + "/Card"), {500}},
      {"an unrelated volume went", kExploreMessageVolumeWentAway, keyOf(root() + "/Elsewhere"), {}},
      {"the card came", kExploreMessageVolumeAppeared, keyOf(root() + "/Card"), {}},
  };
  QDir().mkpath(root() + "/Elsewhere");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mRefreshes.clear();
    ZRExploreServiceChange change(c.kind, kExploreItemTypeFolder, c.key);
    // The message goes straight to the strategy rather than through the service. The event loop is
    // turned afterwards because a refresh may be asked for through a queued call, which would
    // otherwise be missed or counted in the next case.
    album->exploreMessage(change);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.refreshes, mRefreshes);
  }
}

// The criteria ask for a rating of at least 4, so a.jpg with 5 matches and b.jpg, which is not
// rated, does not. The cases further down build on that split: one photo shown, one not.
TEST_F(browse_strategy, SmartAlbumRefreshesOnMatchChangesAndRemovals) {
  const QString trip = root() + "/Trip";
  catalogue(trip, {"a.jpg", "b.jpg"});
  rate(trip + "/a.jpg", 5);
  auto* params = new ZRExploreSearchParams();
  params->setName(QStringLiteral("Best"));
  params->setRating(4);
  params->setRatingCompareType(ZRExploreSearchParams::kRatingAtLeast);
  ASSERT_EQ(0, service()->saveSmartAlbum(params, false, nullptr));
  params->Release();

  mController->setCurrentViewStrategyType(kBRViewStrategySmartAlbum, false);
  auto* smart = strategy<BRSmartAlbumViewStrategy>(kBRViewStrategySmartAlbum);
  ASSERT_NE(smart, nullptr);
  // The strategy is opened by hand here, so the name has to be on the location before open is
  // given it. Non-null params then show that the saved criteria were found under that name.
  mController->location()->setSmartAlbumName(QStringLiteral("Best"));
  ASSERT_EQ(0, smart->open(mController->location()));
  ASSERT_NE(smart->params(), nullptr);
  smart->activateSearch(kBRViewStrategyFolder);
  // The first search runs the smart album's own.
  smart->search(ZRExploreSearchParams(), kBRFilterCurrentLocation);
  // This is the starting point of the cases. A listing with b.jpg in it, or without a.jpg, would
  // turn their expected refreshes round.
  ASSERT_EQ((QList<ZRExploreKey>{keyOf(trip + "/a.jpg")}), grid()->getKeysInCachedResults());

  const ZRExploreKey a = keyOf(trip + "/a.jpg");
  const ZRExploreKey b = keyOf(trip + "/b.jpg");
  // Builds the catalogue's message that a photo starts or stops matching. The item key stays
  // invalid: the smart album is told by its name, and the photo travels in the hint key.
  auto matchChange = [](const QString& name, ZRExploreHints detail, const ZRExploreKey& photo) {
    ZRExploreServiceChange change(kExploreMessageUpdate, kExploreItemTypeSmartAlbum, ZRExploreKey());
    change.setName(name);
    change.setFlags(detail);
    change.setHintKey(photo);
    return change;
  };
  struct Case {
    const char* name;
    ZRExploreServiceChange change;
    QList<int32_t> refreshes;
  };
  // A refresh is due just when the message would alter the listing: a photo not shown that starts
  // matching, or a shown one that stops matching or is removed. Match changes ask for 100 ms and a
  // removed photo for 1000 ms. Refreshes are recorded and not run, so the listing stays at a.jpg
  // and no case depends on the one before it.
  const Case cases[] = {
      {"b starts matching", matchChange("Best", kExploreHintAddToAlbum, b), {100}},
      {"a, shown, starts matching", matchChange("Best", kExploreHintAddToAlbum, a), {}},
      {"a stops matching", matchChange("Best", kExploreHintRemoveFromAlbum, a), {100}},
      {"b, not shown, stops matching", matchChange("Best", kExploreHintRemoveFromAlbum, b), {}},
      {"another smart album", matchChange("Other", kExploreHintAddToAlbum, b), {}},
      {"shown photo removed", ZRExploreServiceChange(kExploreMessageRemove, kExploreItemTypePhoto, a), {1000}},
      {"other photo removed", ZRExploreServiceChange(kExploreMessageRemove, kExploreItemTypePhoto, b), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mRefreshes.clear();
    smart->exploreMessage(c.change);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.refreshes, mRefreshes);
  }
  // Without criteria held (after deactivation) nothing refreshes.
  smart->deactivate();
  mRefreshes.clear();
  // The same message as in the first case, which asked for a refresh then. What differs is that
  // the strategy has been deactivated.
  smart->exploreMessage(matchChange("Best", kExploreHintAddToAlbum, b));
  EXPECT_TRUE(mRefreshes.isEmpty());
}

TEST_F(browse_strategy, AlbumsOverviewListsAlbumsThenSmartAlbumsWithProxiesOnly) {
  const QString trip = root() + "/Trip";
  catalogue(trip, {"a.jpg"});
  // An album whose guid reads like the smart album's name: found under that name, it is
  // still no proxy of the smart album.
  const ZRExploreKey album = makeAlbum("Holiday", {keyOf(trip + "/a.jpg")}, QStringLiteral("Best"));
  auto* params = new ZRExploreSearchParams();
  params->setName(QStringLiteral("Best"));
  params->setRating(4);
  ASSERT_EQ(0, service()->saveSmartAlbum(params, false, nullptr));
  // The proxy's key is derived from the id of the saved criteria, so it is worked out before they
  // are released.
  const ZRExploreKey proxy = ZRExploreSmartAlbumProxy::keyForGuid(params->id());
  params->Release();

  ASSERT_EQ(0, mController->openAlbumsOverview(true));
  ASSERT_EQ(kBRViewStrategyAlbumsOverview, mController->currentViewStrategyType());
  auto* overview = strategy<BRTopAlbumsViewStrategy>(kBRViewStrategyAlbumsOverview);
  // The order is part of the check here: the album comes first and the smart album's proxy after
  // it.
  EXPECT_EQ((QList<ZRExploreKey>{album, proxy}), overview->children());
  EXPECT_EQ(BRViewLocation::kAlbumsOverview, mController->location()->type());
  // The grid lists the container's children.
  const QList<ZRExploreKey> listed = grid()->sortedKeys();
  // Compared as sets, because the grid sorts its keys by its own rule and need not keep the
  // container's order.
  EXPECT_EQ((QSet<ZRExploreKey>{album, proxy}), QSet<ZRExploreKey>(listed.begin(), listed.end()));

  // A new album reaches the open overview once.
  const ZRExploreKey later = makeAlbum("Later", {});
  // The same message is sent twice. The first adds the album and asks for a refresh after 100 ms.
  // The second finds the key among the children already, so it neither adds it again nor
  // refreshes.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    mRefreshes.clear();
    overview->exploreMessage(ZRExploreServiceChange(kExploreMessageAdd, kExploreItemTypeAlbum, later));
    QCoreApplication::processEvents();
    EXPECT_EQ(round == 0 ? QList<int32_t>{100} : QList<int32_t>{}, mRefreshes);
  }
  EXPECT_EQ((QList<ZRExploreKey>{album, proxy, later}), overview->children());
  mRefreshes.clear();
  // An added photo is no album, so the overview ignores it even though the key is a valid one from
  // the catalogue.
  overview->exploreMessage(ZRExploreServiceChange(kExploreMessageAdd, kExploreItemTypePhoto, keyOf(trip + "/a.jpg")));
  EXPECT_TRUE(mRefreshes.isEmpty());
}

TEST_F(browse_strategy, DrivesOverviewFollowsVolumesThatComeAndGo) {
  QDir().mkpath(root() + "/Card");
  QDir().mkpath(root() + "/Stick");
  mountTable(true);
  service()->setMountTableFile(mDatabase.path() + "/mountinfo");
  auto* drives = strategy<BRTopDrivesViewStrategy>(kBRViewStrategyDrivesOverview);
  ASSERT_NE(drives, nullptr);
  // Set before the overview is opened, because opening fills the children from this list. Of the
  // two volumes given, just the card becomes a child.
  drives->setVolumeProvider([this] {
    // A volume the catalogue cannot take (a relative path) is passed over.
    return QList<QPair<ZRQtPath, QString>>{{ZRQtPath(QStringLiteral("relative/vol"), true), QStringLiteral("BAD")},
                                           {ZRQtPath(root() + "/Card", true), QStringLiteral("CARD")}};
  });
  ASSERT_EQ(0, mController->openDrivesOverview(true));
  EXPECT_TRUE(drives->isListening());
  const ZRExploreKey card = keyOf(root() + "/Card");
  const ZRExploreKey stick = keyOf(root() + "/Stick");
  EXPECT_EQ((QList<ZRExploreKey>{card}), drives->children());
  struct Case {
    ZRExploreMessage kind;
    ZRExploreKey key;
    QList<ZRExploreKey> children;
    QList<int32_t> refreshes;
  };
  // These cases build on each other, so their order matters. The stick joins the card and asks for
  // a refresh after 500 ms, then the card leaves without one, and a plain update changes nothing
  // in the list that is left.
  const Case cases[] = {
      {kExploreMessageVolumeAppeared, stick, {card, stick}, {500}},
      {kExploreMessageVolumeWentAway, card, {stick}, {}},
      {kExploreMessageUpdate, card, {stick}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    mRefreshes.clear();
    drives->message({ZRExploreServiceChange(c.kind, kExploreItemTypeFolder, c.key)});
    QCoreApplication::processEvents();
    EXPECT_EQ(c.children, drives->children());
    EXPECT_EQ(c.refreshes, mRefreshes);
  }
  // Leaving the overview must also end its listening, or the service would go on telling a view
  // that is not shown.
  drives->deactivate();
  EXPECT_FALSE(drives->isListening());
}

TEST_F(browse_strategy, OverviewSearchWithoutCriteriaOnlyReinitialises) {
  // The overview is opened first and then searched with empty criteria. Such a search must leave
  // the view as an overview, with no results of its own. The invalid key of the single crumb means
  // that clicking it leads nowhere.
  auto* favorites = strategy<BRTopFavoritesViewStrategy>(kBRViewStrategyFavoritesOverview);
  ASSERT_NE(favorites, nullptr);
  ASSERT_EQ(0, mController->openFavorites(true));
  favorites->activateSearch(kBRViewStrategyFolder);
  favorites->search(ZRExploreSearchParams(), kBRFilterCurrentLocation);
  // The crumb bar shows the overview's title alone.
  const auto crumbs = mController->itemCount()->browseOptionsBar()->breadcrumbs();
  ASSERT_EQ(1, crumbs.size());
  EXPECT_EQ(QStringLiteral("Cataloged Folders"), crumbs.first().first);
  EXPECT_FALSE(crumbs.first().second.isValid());
}


// ---- The catalogue's preview maker ----------------------------------------------------------------------

TEST(browse_strategy_previews, CatalogCoresBecomeAThreadLimitWithinTheProcessors) {
  struct Case {
    bool configured;
    int32_t value;
    int32_t processors;
    int32_t limit;
  };
  // Without a configured value the limit is 1. The value -1 leaves the choice to the code, which
  // takes 4 of 8 processors and 1 of 3 or of 1. Positive values are capped at the processor count,
  // so 16 on 8 gives 8. Zero, other negative values and a processor count of 0 still end at 1, so
  // the limit does not fall to nothing.
  const Case cases[] = {
      {false, 0, 8, 1}, {true, -1, 8, 4}, {true, -1, 1, 1}, {true, 16, 8, 8}, {true, 3, 8, 3},
      {true, 0, 8, 1},  {true, -7, 8, 1}, {true, -1, 3, 1}, {true, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.configured << " " << c.value << " on " << c.processors);
    EXPECT_EQ(c.limit, BRPreviewGeneratorBridge::threadLimit(c.configured, c.value, c.processors));
  }
}

TEST(browse_strategy_previews, SmallPhotosThatAreNoRawFilesAskForSmallPictures) {
  struct Case {
    bool raw;
    int32_t width, height, normal, flags;
  };
  // One side of at most 300 is enough for the small kind, 128: 300 by 4000 qualifies either way
  // round, while 301 by 301 keeps its normal flags. A raw file keeps them at 200 by 200 too, and
  // so does a photo of 0 by 0, whose size is not known.
  const Case cases[] = {
      {false, 300, 4000, 4, 128}, {false, 4000, 300, 4, 128}, {false, 301, 301, 4, 4},
      {true, 200, 200, 1540, 1540}, {false, 0, 0, 4, 4},      {false, 120, 80, 8, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.raw ? " raw" : ""));
    EXPECT_EQ(c.flags, BRFitSizeFavoriteStrategy::kindFlagsFor(c.raw, c.width, c.height, c.normal));
  }
}

// A fit-size policy that hands its requests to the test.
class RecordingPolicy : public BRFitSizeFavoriteStrategy {
 public:
  QList<ZRPreviewSvcParams*> queued;  // retained
  RecordingPolicy() : BRFitSizeFavoriteStrategy(BRPreviewServices(apptest::context())) {
    // The queue answers 0, as if the job had been taken, but runs nothing. A test therefore ends a
    // job itself by calling the request's completion. Each request is retained because the tests
    // read it long after the call that queued it.
    setQueue([this](ZRPreviewSvcParams* request) {
      request->AddRef();
      queued.append(request);
      return 0;
    });
  }

 protected:
  // The destructor is protected, so a test makes the policy with new and lets go of it with
  // Release. The references taken in the queue are given back here.
  ~RecordingPolicy() override {
    for (ZRPreviewSvcParams* request : queued) request->Release();
  }
};

TEST_F(browse_strategy, DamagedPhotoIsNotTriedAgainUntilItsFileChanges) {
  const QString trip = root() + "/Trip";
  catalogue(trip, {"bad.jpg"});
  const QString path = trip + "/bad.jpg";
  const QDateTime processed = QDateTime::fromSecsSinceEpoch(1600000000);
  {
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(0, service()->readPhotoCopy(keyOf(path), photo));
    photo->setCorrupt(ZRExplorePhoto::kCorruptUnreadable);
    photo->setLastDateProcessed(processed);
    ZRExploreMetadataProperties* properties = new ZRExploreMetadataProperties();
    // One side is 300, so the request that comes later carries the small kind, 128.
    properties->setDimensions(300, 4000);
    photo->setMetadataProperties(properties);
    properties->Release();
    QString error;
    ASSERT_EQ(0, service()->update(photo, kExploreUpdateMetadata, nullptr, error));
    photo->Release();
  }
  auto* policy = new RecordingPolicy();
  QDateTime fileDate = processed;
  // The date is read through a reference, so the test lets the file change by assigning to
  // fileDate, with no write to the disk.
  policy->setFileDate([&](const ZRQtPath&) { return fileDate; });
  QList<QPair<ZRExploreKey, int32_t>> notes;
  BRFavoritePreviewParams params;
  params.diskCacheParams = mController->diskCaches()->watchedContentParams();
  params.clientID = 42;
  params.notify = [&](const ZRExploreKey& key, int32_t code) { notes.append({key, code}); };
  ASSERT_NE(params.diskCacheParams, nullptr);

  // Both start as true, so the false values checked below must have been written by the call. The
  // file's date equals the date the photo was last processed, which holds back a new try.
  bool cached = true, wanted = true;
  EXPECT_EQ(0, policy->checkFavoritePreview(params, ZRQtPath(path), keyOf(path), cached, wanted));
  EXPECT_FALSE(cached);
  EXPECT_FALSE(wanted);
  EXPECT_TRUE(policy->queued.isEmpty());

  // The file changed: it is tried once more, and the date it was tried with is kept, so
  // asking again before the file changes once more asks for nothing.
  fileDate = processed.addSecs(60);
  // Reset so that the true below is the call's own answer. The second call then has to turn it
  // back to false for the same file date.
  wanted = false;
  EXPECT_EQ(0, policy->checkFavoritePreview(params, ZRQtPath(path), keyOf(path), cached, wanted));
  EXPECT_TRUE(wanted);
  EXPECT_EQ(0, policy->checkFavoritePreview(params, ZRQtPath(path), keyOf(path), cached, wanted));
  EXPECT_FALSE(wanted);
  ASSERT_EQ(1, policy->queued.size());
  ZRPreviewSvcParams* request = policy->queued.first();
  EXPECT_EQ(128, request->kindFlags());
  EXPECT_EQ(42, request->clientID());
  EXPECT_EQ(QStringLiteral("PreviewBridge"), request->clientName());
  EXPECT_TRUE(policy->isInFlight(keyOf(path)));

  // Cancelled: the key may be asked for again, and the catalogue hears of it.
  auto* runnable = new ZRPreviewSvcRunnable(request, nullptr);
  runnable->setStatus(kUserCancelledErr);
  request->completion()(runnable);
  runnable->Release();
  EXPECT_FALSE(policy->isInFlight(keyOf(path)));
  ASSERT_EQ(1, notes.size());
  EXPECT_EQ(keyOf(path), notes.first().first);
  EXPECT_EQ(kUserCancelledErr, notes.first().second);
  // The date moves on once more because the photo was already tried with the one 60 seconds after
  // processed. Asking with that date again would queue nothing.
  fileDate = processed.addSecs(120);
  EXPECT_EQ(0, policy->checkFavoritePreview(params, ZRQtPath(path), keyOf(path), cached, wanted));
  ASSERT_EQ(2, policy->queued.size());
  // The service ends every job it took, as it would at its shut-down.
  auto* last = new ZRPreviewSvcRunnable(policy->queued.last(), nullptr);
  last->setStatus(kUserCancelledErr);
  // The second job's completion adds the second note. The policy is released after it, once no
  // queued job is left that could still report to it.
  policy->queued.last()->completion()(last);
  last->Release();
  EXPECT_EQ(2, notes.size());
  policy->Release();
}

TEST_F(browse_strategy, HealthyPhotoAskedTwiceBeforeItsJobEndsQueuesOneJob) {
  const QString trip = root() + "/Trip";
  catalogue(trip, {"ok.jpg"});
  const QString path = trip + "/ok.jpg";
  auto* policy = new RecordingPolicy();
  BRFavoritePreviewParams params;
  params.diskCacheParams = mController->diskCaches()->watchedContentParams();
  // The second round is still answered as wanted and not cached, yet queues nothing, because the
  // first job for this key is under way. The two flags start at the opposite of what is expected,
  // so an unwritten one would show.
  for (int round = 0; round < 2; ++round) {
    bool cached = true, wanted = false;
    EXPECT_EQ(0, policy->checkFavoritePreview(params, ZRQtPath(path), keyOf(path), cached, wanted));
    EXPECT_TRUE(wanted);
    EXPECT_FALSE(cached);
  }
  ASSERT_EQ(1, policy->queued.size());
  // Done: the key leaves the in-flight set.
  auto* runnable = new ZRPreviewSvcRunnable(policy->queued.first(), nullptr);
  // No notify was set in the parameters of this test, so the completion has to clear the key with
  // nobody to tell.
  policy->queued.first()->completion()(runnable);
  runnable->Release();
  EXPECT_FALSE(policy->isInFlight(keyOf(path)));
  policy->Release();
}

// A photo counts as processed once its job ended, not when it was queued: a job cancelled by
// a quit leaves it without a date, so the next start asks for its preview again.
TEST_F(browse_strategy, APhotoCountsAsProcessedOnlyOnceItsJobEndedUncancelled) {
  const QString trip = root() + "/Trip";
  catalogue(trip, {"made.jpg", "cut.jpg"});
  const QDateTime fileDate = QDateTime::fromSecsSinceEpoch(1700000000);
  auto* policy = new RecordingPolicy();
  policy->setFileDate([&](const ZRQtPath&) { return fileDate; });
  BRFavoritePreviewParams params;
  params.diskCacheParams = mController->diskCaches()->watchedContentParams();
  // Reads a new copy on each call, so the date is the one the catalogue holds at that moment. A
  // photo that was not processed gives an invalid date.
  const auto processed = [&](const QString& name) {
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(0, service()->readPhotoCopy(keyOf(trip + "/" + name), photo));
    const QDateTime date = photo != nullptr ? photo->lastDateProcessed() : QDateTime();
    if (photo != nullptr) photo->Release();
    return date;
  };
  for (const QString& name : {QStringLiteral("made.jpg"), QStringLiteral("cut.jpg")}) {
    bool cached = true, wanted = false;
    EXPECT_EQ(0, policy->checkFavoritePreview(params, ZRQtPath(trip + "/" + name), keyOf(trip + "/" + name), cached, wanted));
    EXPECT_TRUE(wanted);
  }
  ASSERT_EQ(2, policy->queued.size());
  EXPECT_FALSE(processed("made.jpg").isValid()) << "queued only";
  EXPECT_FALSE(processed("cut.jpg").isValid()) << "queued only";

  // The index is the place in the queue, which follows the order of asking: 0 is made.jpg, whose
  // job ends well, and 1 is cut.jpg, whose job is cancelled.
  const struct {
    int index;
    int32_t status;
  } endings[] = {{0, 0}, {1, kUserCancelledErr}};
  for (const auto& ending : endings) {
    auto* runnable = new ZRPreviewSvcRunnable(policy->queued.at(ending.index), nullptr);
    runnable->setStatus(ending.status);
    policy->queued.at(ending.index)->completion()(runnable);
    runnable->Release();
  }
  // The marks are written off the preview service's workers, soon after the jobs end.
  policy->flushProcessedMarks();
  // The date kept is the file's own and not the time at which the job ended, so it can later be
  // compared with the file's date to see a change.
  EXPECT_EQ(fileDate, processed("made.jpg"));
  EXPECT_FALSE(processed("cut.jpg").isValid()) << "cancelled by the quit";
  policy->Release();
}

TEST_F(browse_strategy, BridgeHasAClientOfItsOwnAndHearsOnlyItsJobs) {
  // The bridge's client is its own, not the shared -1 every client would otherwise use.
  FakePreviewSvc* previews = new FakePreviewSvc();
  ZRPreviewSvc::setSharedInstance(previews);
  auto* bridge = new BRPreviewGeneratorBridge(BRPreviewServices(apptest::context()));
  EXPECT_NE(-1, bridge->clientID());
  auto* other = new BRPreviewGeneratorBridge(BRPreviewServices(apptest::context()));
  EXPECT_NE(bridge->clientID(), other->clientID());
  other->Release();
  QList<int32_t> codes;
  bridge->setNotification([&](const ZRExploreKey&, int32_t code) { codes << code; });
  // Builds the service's report that a picture is ready. The client number is the same for the
  // three kinds of report below, so what tells them apart is the client's name and whether the key
  // is valid.
  auto info = [](const QString& client, const ZRExploreKey& key) {
    ZRPreviewSvcInfo i;
    i.setClient(client, 7);
    i.setKey(key);
    return i;
  };
  const ZRExploreKey key(root() + "/x.jpg");
  bridge->previewReady(info(QStringLiteral("BrowseGridView"), key));
  bridge->previewReady(info(QStringLiteral("PreviewBridge"), ZRExploreKey()));
  bridge->previewReady(info(QStringLiteral("PreviewBridge"), key));
  // Of the three reports one gets through. The first names another client and the second has no
  // valid key, so a single code 0 is noted.
  EXPECT_EQ((QList<int32_t>{0}), codes);
  // From here on even a report that was heard a moment ago is dropped, and the list keeps its one
  // entry.
  bridge->setShuttingDown(true);
  bridge->previewReady(info(QStringLiteral("PreviewBridge"), key));
  EXPECT_EQ((QList<int32_t>{0}), codes);
  bridge->Release();
  // The shared pointer is cleared before the last reference goes, so nobody can reach the fake
  // through it afterwards. The bridge was released earlier still.
  ZRPreviewSvc::setSharedInstance(nullptr);
  previews->Release();
}


// Counts the resumes that had no pause of theirs to undo.
class PauseCountingPreviews : public FakePreviewSvc {
 public:
  // The base class answers with something other than 0 when the client has no pause to undo. The
  // result is passed on unchanged, so callers see the fake's usual behaviour.
  int32_t resumeByClient(int32_t clientID) override {
    const int32_t result = FakePreviewSvc::resumeByClient(clientID);
    if (result != 0) ++unmatched;
    return result;
  }
  std::atomic<int> unmatched{0};
};

// The browse module of browse_strategy over a recording preview service.
class browse_catalogued_previews : public browse_strategy {
 protected:
  void SetUp() override {
    // The fake has to be the shared service before the base SetUp, because the module starts and
    // activates in there and its first calls should be recorded too. TearDown goes the other way
    // and shuts the module down while the fake is still in place.
    mPreviews = new PauseCountingPreviews();
    ZRPreviewSvc::setSharedInstance(mPreviews);
    browse_strategy::SetUp();
  }
  void TearDown() override {
    browse_strategy::TearDown();
    ZRPreviewSvc::setSharedInstance(nullptr);
    mPreviews->Release();
  }
  // The grid's pending requests for the path.
  int gridRequestsFor(const QString& path) const {
    int count = 0;
    for (int32_t job : mPreviews->pendingJobs()) {
      ZRPreviewSvcParams* request = mPreviews->jobParams(job);
      // Other clients may ask for the same path, the folder generator among them, so the client's
      // name is compared as well. A job without parameters is skipped.
      if (request != nullptr && request->path().text() == path && request->clientName() == QLatin1String("BrowseGridView"))
        ++count;
    }
    return count;
  }
  PauseCountingPreviews* mPreviews = nullptr;
};

TEST_F(browse_catalogued_previews, TheGridAsksForAPhotoTheCataloguedFolderGeneratorAlreadyMarkedProcessed) {
  const QString trip = root() + "/Trip";
  catalogue(trip, {"a.jpg"});
  const QString path = trip + "/a.jpg";
  {
    // What the generator writes as it queues its own job: the photo's previews are current.
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(0, service()->readPhotoCopy(keyOf(path), photo));
    ASSERT_NE(nullptr, photo);
    ASSERT_TRUE(photo->dateModified().isValid());
    // With the processed date equal to the modified date the photo looks up to date, which must
    // not keep the grid from asking for a picture it does not have.
    photo->setLastDateProcessed(photo->dateModified());
    QString error;
    ASSERT_EQ(0, service()->update(photo, kExploreUpdateItem, nullptr, error));
    photo->Release();
  }
  // A cell without a picture asks: the request goes to the service, which reads the disk cache.
  EXPECT_EQ(0, mController->modelAdaptor()->queuePreviewImpl(keyOf(path), QSize(160, 120)));
  EXPECT_EQ(1, gridRequestsFor(path)) << mPreviews->calls().join(' ').toStdString();
}

TEST_F(browse_catalogued_previews, TheCataloguedFolderPreviewsAreResumedOnlyAfterAPause) {
  BRPreviewGeneratorBridge* bridge = mController->previewGenerator();
  ASSERT_NE(nullptr, bridge);
  const int32_t client = bridge->clientID();
  // The first activation (in SetUp) came before any pause.
  EXPECT_EQ(0, mPreviews->unmatched.load());
  EXPECT_EQ(0, mPreviews->clientPauses(client));
  mController->deactivate();
  EXPECT_EQ(1, mPreviews->clientPauses(client));
  mController->activate();
  EXPECT_EQ(0, mPreviews->clientPauses(client));
  mController->deactivate();
  mController->activate();
  // A second activation in a row has no pause to undo. If it sent a resume all the same, unmatched
  // would leave 0 below.
  mController->activate();
  EXPECT_EQ(0, mPreviews->clientPauses(client));
  EXPECT_EQ(0, mPreviews->unmatched.load());
}


// ---- Folder previews and the folder watcher -------------------------------------------------------------

TEST_F(browse_strategy, FoldersWithoutAPreviewGetTheirFirstPhotoAndAFailingFolderCostsOnlyItself) {
  // Four folders, one for each outcome: A has a photo but is deleted later, B has a photo next to
  // an empty subfolder, C has nothing but an empty subfolder, and D has a photo and keeps it as
  // its preview.
  const QString trip = root() + "/Trip";
  writePhoto(trip + "/A/a1.jpg");
  QDir().mkpath(trip + "/B/Sub");
  writePhoto(trip + "/B/b1.jpg");
  QDir().mkpath(trip + "/C/Only");
  writePhoto(trip + "/D/d1.jpg");
  ZRExploreParams params;
  params.recursive = true;
  ZRExploreKey explored;
  ASSERT_EQ(0, service()->explore(ZRQtPath(trip, true), params, explored, nullptr));
  // The pass that opening starts in the background is kept out: this test runs its own.
  BRFolderPreviewDiscoveryThread::shutdown();
  ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(trip, true), true, {}));
  const ZRExploreKey a = keyOf(trip + "/A"), b = keyOf(trip + "/B"), c = keyOf(trip + "/C"), d = keyOf(trip + "/D");
  // D keeps the photo it has; B and C are made to have none (listing the grid gave them
  // their representatives).
  auto setPreview = [&](const ZRExploreKey& key, const ZRExploreKey& photo) {
    // Sets the folder's preview photo in the catalogue. An invalid key clears it, which puts the
    // folder back among those that need one.
    ZRExploreFolder* folder = nullptr;
    ASSERT_EQ(0, service()->readFolderCopy(key, folder));
    folder->setPreviewKey(photo);
    ASSERT_EQ(0, service()->update(folder));
    folder->Release();
  };
  setPreview(d, keyOf(trip + "/D/d1.jpg"));
  setPreview(b, ZRExploreKey());
  setPreview(c, ZRExploreKey());
  setPreview(a, ZRExploreKey());
  // A disappears from disk after the grid listed it: exploring it fails.
  QDir(trip + "/A").removeRecursively();

  QStringList called;
  // The callback stands in for what is done with a photo that was found. It notes the name and
  // answers 0, and the names show which folders led to a picture.
  BRFolderPreviewDiscoveryThread::initialize(mController.get(), [&](ZRExploreBaseItem* item) {
    called << item->name();
    return 0;
  });
  BRFolderPreviewDiscoveryThread* thread = BRFolderPreviewDiscoveryThread::sharedInstance();
  QList<ZRExploreKey> looked;
  thread->setFolderObserver([&](const ZRExploreKey& key) { looked << key; });
  // Run directly instead of through discover, so the results can be checked on the next lines
  // without waiting. The last key is a photo and no folder, so it is not looked at.
  thread->process({a, b, c, d, keyOf(trip + "/D/d1.jpg")});
  EXPECT_EQ((QList<ZRExploreKey>{a, b, c, d}), looked);
  // Four folders were looked at and one photo came of it. A failed, C has no photo and D already
  // had its own, and the failure of A did not stop the folders after it.
  EXPECT_EQ((QStringList{"b1.jpg"}), called);
  auto previewOf = [&](const ZRExploreKey& key) {
    ZRExploreFolder* folder = nullptr;
    EXPECT_EQ(0, service()->readFolderCopy(key, folder));
    const ZRExploreKey preview = folder != nullptr ? folder->previewKey() : ZRExploreKey();
    if (folder != nullptr) folder->Release();
    return preview;
  };
  EXPECT_EQ(keyOf(trip + "/B/b1.jpg"), previewOf(b));
  EXPECT_FALSE(previewOf(c).isValid());
  // The grid's model gets the same photo for the folder, so the find was stored and not just
  // passed to the callback.
  EXPECT_EQ(keyOf(trip + "/B/b1.jpg"), mController->modelAdaptor()->photoForParentPreview(b));

  // A discovery on the thread; shutting down waits for it and leaves no instance.
  called.clear();
  // No wait is needed here, since the shutdown on the next line returns after the pass has ended.
  // An empty list then means that B was passed over and not that the thread was too slow.
  thread->discover({b});
  BRFolderPreviewDiscoveryThread::shutdown();
  EXPECT_TRUE(called.isEmpty());  // B has its photo now: nothing more to find
}

// A folder's change to what it holds lists the folder view anew by where that folder lies:
// with the subfolders shown, any folder below the one shown (one the grid shows nothing of
// yet too), without them only the folder shown; a folder elsewhere never.
TEST_F(browse_strategy, FolderViewRefreshesForTheFoldersItShows) {
  const QString trip = root() + "/Trip";
  writePhoto(trip + "/b.jpg");
  writePhoto(trip + "/Day1/a.jpg");
  QDir().mkpath(trip + "/Day2");
  writePhoto(root() + "/Other/c.jpg");
  ZRExploreParams params;
  params.recursive = true;
  ZRExploreKey explored;
  ASSERT_EQ(0, service()->explore(ZRQtPath(root(), true), params, explored, nullptr));
  // A catalogued folder, which shows its subfolders' photos when asked to.
  ZRExploreFolder* catalogued = nullptr;
  ASSERT_EQ(0, service()->readFolderCopy(keyOf(trip), catalogued));
  ASSERT_NE(nullptr, catalogued);
  catalogued->incrementFavorite();
  ASSERT_EQ(0, service()->update(catalogued));
  catalogued->Release();
  ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(trip, true), true, {}));
  auto* folders = strategy<BRFolderViewStrategy>(kBRViewStrategyFolder);
  ASSERT_NE(nullptr, folders);
  // The rows first run with the subfolders shown, where Day2 counts although it has no photo, and
  // Other does not. In the last two rows they are hidden, so Trip itself still refreshes the view
  // but its child Day1 does not.
  const struct {
    const char* name;
    bool subfolders;
    QString changed;
    bool refreshes;
  } cases[] = {
      {"below, with photos shown", true, trip + "/Day1", true},
      {"below, nothing of it shown yet", true, trip + "/Day2", true},
      {"the folder shown", true, trip, true},
      {"elsewhere", true, root() + "/Other", false},
      {"the folder shown, without subfolders", false, trip, true},
      {"a child, without subfolders", false, trip + "/Day1", false},
  };
  for (const auto& c : cases) {
    mController->setShowSubFolders(c.subfolders, true);
    folders->search(ZRExploreSearchParams(), kBRFilterCurrentLocation);
    // The listing of the location as shown (with the subfolders: the photo in Day1 too).
    const ZRExploreKey inDay1 = keyOf(trip + "/Day1/a.jpg");
    QDeadlineTimer deadline(10000);
    // Waits until the photo in Day1 is listed or gone, as the case wants it. The message below is
    // judged by what is shown, so sending it before the new listing arrived would test the state
    // of the previous case.
    while (!deadline.hasExpired() && grid()->getKeysInCachedResults().contains(inDay1) != c.subfolders)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(c.subfolders, grid()->getKeysInCachedResults().contains(inDay1)) << c.name;
    QCoreApplication::processEvents();  // what the opening itself scheduled
    // Cleared after the event loop was turned, so refreshes left over from the search are not
    // taken for an answer to the message.
    mRefreshes.clear();
    ZRExploreServiceChange change(kExploreMessageUpdate, kExploreItemTypeFolder, keyOf(c.changed));
    change.setFlags(kExploreHintAddToFolder);
    folders->exploreMessage(change);
    QCoreApplication::processEvents();  // the refresh is scheduled through a queued signal
    // Compares whether a refresh was asked for at all, not its delay or how many there were.
    EXPECT_EQ(c.refreshes, !mRefreshes.isEmpty()) << c.name;
  }
}

TEST_F(browse_strategy, FolderWatcherDropsPreviewsAndRefreshesOnceAfterABurst) {
  FakePreviewSvc* previews = new FakePreviewSvc();
  ZRPreviewSvc::setSharedInstance(previews);
  const QString trip = root() + "/Trip";
  catalogue(trip, {"a.jpg", "b.jpg"});
  int refreshes = 0;
  // A watcher of the test's own with a delay of 50 ms, apart from the one in the module. Its
  // callback counts the refreshes.
  BRPreviewWatcher watcher(BRPreviewServices(apptest::context()), nullptr, 50, [&] { ++refreshes; });
  const ZRQtPath a(trip + "/a.jpg"), b(trip + "/b.jpg"), c(trip + "/c.jpg");
  using R = ZRExploreDSPathResult;

  // Only changed files: their previews are renewed, nothing refreshes.
  watcher.dataSourceChanged(ZRQtPath(trip, true), {R(a, R::kChanged)});
  QCoreApplication::processEvents();
  // A changed file leaves the list of photos as it is, so the delay timer that leads to a refresh
  // must not be running.
  EXPECT_FALSE(watcher.delayTimer().isActive());
  EXPECT_TRUE(previews->calls().contains("invalidatePreview:" + a.text() + ":1"));

  // Three bursts within the delay: one refresh.
  watcher.dataSourceChanged(ZRQtPath(trip, true), {R(c, R::kAdded), R(b, R::kRemoved)});
  watcher.dataSourceChanged(ZRQtPath(trip, true), {R(c, R::kRemoved)});
  watcher.dataSourceChanged(ZRQtPath(trip, true), {R(b, R::kMoved, false), R(c, R::kMoved, true)});
  QDeadlineTimer deadline(2000);
  while (!deadline.hasExpired() && refreshes == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // After the first refresh the loop runs on for 200 ms, four times the delay, so a second refresh
  // would have time to show up and break the count of 1.
  QDeadlineTimer settle(200);
  while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(1, refreshes);
  // Joining the bursts into one refresh must not lose their contents: b was removed in the first
  // and c in the second, and the previews of both are dropped.
  EXPECT_TRUE(previews->calls().contains("removePreview:" + b.text()));
  EXPECT_TRUE(previews->calls().contains("removePreview:" + c.text()));

  EXPECT_EQ(0, watcher.unwatchPaths());
  EXPECT_TRUE(watcher.watchedPaths().isEmpty());
  ZRPreviewSvc::setSharedInstance(nullptr);
  previews->Release();
}


// ---- The filmstrip's leader -----------------------------------------------------------------------------

class RecordingFollower : public IFilmstripFollower {
 public:
  // Counts how often the leader reports a new list of photos. The other calls have empty bodies,
  // as the interface asks for them and the test does not look at them.
  int datasets = 0;
  void datasetChanged() override { ++datasets; }
  void imageReady(const ZRExploreKey&) override {}
  void itemChanged(const ZRExploreKey&) override {}
  void metadataChanged(const ZRExploreKey&) override {}
  void rekeyed(const ZRExploreKey&, const ZRExploreKey&) override {}
};

TEST_F(browse_strategy, FilmstripFollowsTheGridAndOpensPhotosInOtherModules) {
  const QString trip = root() + "/Trip";
  catalogue(trip, {"a.jpg", "b.jpg"});
  BRFilmstripLeader* leader = grid()->filmstripLeader();
  RecordingFollower follower;
  leader->setFollower(&follower);
  ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(trip, true), true, {}));
  ASSERT_NE(leader->datasetView(), nullptr);
  EXPECT_EQ(grid()->sortedKeys(), leader->datasetView()->keys());
  // At least one, because opening a folder may replace the list more than once on its way.
  EXPECT_GE(follower.datasets, 1);
  // The same view again stays alive.
  leader->setDatasetView(leader->datasetView());
  EXPECT_EQ(2, leader->datasetView()->keys().size());

  const ZRExploreKey a = keyOf(trip + "/a.jpg"), b = keyOf(trip + "/b.jpg");
  QString openDoc;
  QStringList opened;
  // The first hook tells the leader which document is open, the second notes the path it wants
  // opened. The cases change openDoc between clicks to play another module's state.
  leader->setDocumentHooks([&] { return openDoc; }, [&](const QString& path) { opened << path; });

  // The grid is active: the filmstrip's click selects in the grid and opens nothing.
  leader->selectionChanged(a);
  // Choosing b after a replaces the selection instead of adding to it, so b ends up as the whole
  // selection.
  leader->selectionChanged(b);
  EXPECT_EQ(b, grid()->mostSelectedKey());
  EXPECT_EQ(QList<ZRExploreKey>{b}, grid()->selectionKeys()) << "the photo chosen alone";
  EXPECT_TRUE(opened.isEmpty());
  // Its double click is the grid's own double click (which shows the photo large), not the
  // grid's plain-click activation.
  QSignalSpy doubleClicks(grid(), &MavrelBrowserController::doubleClickPreviewSignal);
  QSignalSpy activations(grid(), &MavrelBrowserController::activateItemSignal);
  leader->doubleClick(a);
  ASSERT_EQ(1, doubleClicks.count());
  EXPECT_EQ(a, doubleClicks.at(0).at(0).value<ZRExploreKey>());
  EXPECT_EQ(0, activations.count());
  EXPECT_TRUE(opened.isEmpty());

  // Another module is current.
  grid()->deactivate();
  struct Case {
    const char* name;
    QString current;
    ZRExploreKey clicked;
    QStringList opened;
  };
  // A photo is opened when some other document is open. The one already open is not opened again,
  // and with no document open a double click does nothing.
  const Case cases[] = {
      {"another photo", trip + "/a.jpg", b, {trip + "/b.jpg"}},
      {"the photo already open", trip + "/b.jpg", b, {}},
      {"no document open", QString(), a, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openDoc = c.current;
    opened.clear();
    leader->doubleClick(c.clicked);
    EXPECT_EQ(c.opened, opened);
  }
  // The follower lives on this test's stack while the leader lives on into TearDown, so the leader
  // must let go of it here.
  leader->setFollower(nullptr);
}

// ---- Breadcrumbs ---------------------------------------------------------------------------------------

TEST(browse_views, CrumbsStartAtTheVolumesMountPoint) {
  struct Case {
    const char* path;
    const char* volume;
    QStringList names;
    QStringList paths;
  };
  // The first crumb is the mount point, named by its last part, and one more follows for each
  // folder below it. With /media/u/CARD as the volume the names are CARD, Photos, 2019 and Trip.
  // If the volume is empty or does not hold the path, the crumbs start at the root. A relative
  // path gives none.
  const Case cases[] = {
      {"/media/u/CARD/Photos/2019/Trip", "/media/u/CARD", {"CARD", "Photos", "2019", "Trip"},
       {"/media/u/CARD", "/media/u/CARD/Photos", "/media/u/CARD/Photos/2019", "/media/u/CARD/Photos/2019/Trip"}},
      {"/home/u/Pictures", "/", {"/", "home", "u", "Pictures"}, {"/", "/home", "/home/u", "/home/u/Pictures"}},
      // A mount point that is only a text prefix of the path holds nothing of it.
      {"/media/u/CARDREADER/x", "/media/u/CARD", {"/", "media", "u", "CARDREADER", "x"},
       {"/", "/media", "/media/u", "/media/u/CARDREADER", "/media/u/CARDREADER/x"}},
      // "/Volumes/" means nothing special here.
      {"/Volumes/Photos/2019", "/", {"/", "Volumes", "Photos", "2019"},
       {"/", "/Volumes", "/Volumes/Photos", "/Volumes/Photos/2019"}},
      {"/mnt/x", "", {"/", "mnt", "x"}, {"/", "/mnt", "/mnt/x"}},
      {"relative/path", "/", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    QStringList names, paths;
    // The pairs come with the path first and the name second, while the bar's crumbs in the other
    // tests have the name first.
    for (const auto& [path, name] : BRBreadcrumbMgr::crumbPaths(QString::fromUtf8(c.path), QString::fromUtf8(c.volume))) {
      paths << path;
      names << name;
    }
    EXPECT_EQ(c.names, names);
    EXPECT_EQ(c.paths, paths);
  }
}

TEST_F(browse_strategy, FolderAlbumAndSearchCrumbs) {
  const QString trip = root() + "/Trip";
  catalogue(trip, {"a.jpg"});
  ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(trip, true), true, {}));
  auto crumbs = mController->itemCount()->browseOptionsBar()->breadcrumbs();
  ASSERT_FALSE(crumbs.isEmpty());
  EXPECT_EQ(QStringLiteral("Trip"), crumbs.last().first);
  EXPECT_EQ(keyOf(trip), crumbs.last().second);
  // The crumb before the last one is checked through its key, which has to show the folder that
  // contains Trip.
  EXPECT_EQ(QFileInfo(trip).absolutePath(), crumbs[crumbs.size() - 2].second.show());

  // The detail view adds the photo, which opens nothing.
  grid()->clearAndSetBrowserSelection({keyOf(trip + "/a.jpg")});
  ASSERT_EQ(0, mController->openDetailView(false));
  // Rebuilt by hand so that the bar takes in the detail view, which was opened after the folder's
  // crumbs were made.
  mController->rebuildBreadcrumbs();
  crumbs = mController->itemCount()->browseOptionsBar()->breadcrumbs();
  EXPECT_EQ(QStringLiteral("a.jpg"), crumbs.last().first);
  EXPECT_FALSE(crumbs.last().second.isValid());
  mController->openGridView();

  const ZRExploreKey album = makeAlbum("Best of", {keyOf(trip + "/a.jpg")});
  ASSERT_EQ(0, mPreview->openKey(album, true, {}));
  crumbs = mController->itemCount()->browseOptionsBar()->breadcrumbs();
  // An album stands alone in the bar: the crumbs of the folder shown before it are gone, and its
  // own key makes it possible to open it again.
  ASSERT_EQ(1, crumbs.size());
  EXPECT_EQ(QStringLiteral("Best of"), crumbs.first().first);
  EXPECT_EQ(album, crumbs.first().second);

  // The search crumb takes the place of the album's. Although the album's key is passed in, the
  // crumb that results has no valid key and so leads nowhere.
  mController->breadcrumbMgr()->buildSearchBreadcrumbs(album);
  crumbs = mController->itemCount()->browseOptionsBar()->breadcrumbs();
  ASSERT_EQ(1, crumbs.size());
  EXPECT_EQ(QStringLiteral("Search Results"), crumbs.first().first);
  EXPECT_FALSE(crumbs.first().second.isValid());
}

}  // namespace
