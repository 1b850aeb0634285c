// The browse module's shell: view strategies, the default source, the disk caches, the
// routing of catalogue changes and settings messages, the module's activation and its
// bundle, and the browse utilities.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRChangeHandler.h"
#include "BRChangeRouting.h"
#include "BRController.h"
#include "BRDebugDialog.h"
#include "BRDiagnostics.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "BRUtils.h"
#include "BRViewLocation.h"
#include "BRViewStrategy.h"
#include "KLEmitter.h"
#include "KLExploreSvcListener.h"
#include "KLMountWatcher.h"
#include "KLPhotoErrorReport.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXRunInfo.h>
#include <TestKit/FakeHost.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRTestSupport.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include "ZRTestPaths.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// Builds a settings message with the third argument left as an empty string and the last one null.
// An empty context, the default, stands for an ordinary change; tests pass a context when the
// routing is meant to look at it.
ZRNDServiceMsg settingsMsg(int32_t kind, const char* id, const QString& context = QString()) {
  return ZRNDServiceMsg(kind, QString::fromLatin1(id), QString(), context, nullptr);
}

// Gives each test its own catalogue in a temporary folder, a fresh settings object and a fake
// host. The service and the settings are process-wide, so SetUp and TearDown replace them around
// every test. mPreview is declared after mHost and is therefore destroyed before it.
class BrowseTest : public ::testing::Test {
 protected:
  // The application object comes first, since the Qt and settings code after it relies on one. Old
  // product files are cleared before the settings singleton is dropped, so the next
  // sharedInstance() call starts without values left by an earlier test. A failed ASSERT here
  // makes the framework skip the test body.
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
  }
  // Runs after the test body has returned, so controllers held in its locals are already destroyed
  // while the catalogue service was still up. A test that stops the service itself has to start it
  // again before it ends.
  void TearDown() override {
    ZRExploreService::shutdownService();
    KLSettings::destroySharedInstance();
    // The picture caches the controllers let go close with the test, as at the shell's exit.
    ZRImageCacheMgr::closeUnused();
  }

  // A controller started with a central widget, as the browse module starts it.
  std::unique_ptr<BRController> startedController() {
    // The controller is made before the preview, and startup() joins them. A second call in one
    // test replaces mPreview and so destroys the previous preview; the controller that used it
    // must have been shut down and let go by then, as the loop over default sources does.
    auto controller = std::make_unique<BRController>(&mHost, BRControllerServices(apptest::context()));
    mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    // Views are filed under the numbers 0 and 6, the same in every test that starts the module.
    // Inserting again under a number replaces the entry, so the host does not keep the view of a
    // preview that a later call has replaced.
    mHost.views.insert(0, mPreview->gridView());
    mHost.views.insert(6, mPreview.get());
    controller->startup(mPreview->gridView(), mPreview.get());
    return controller;
  }

  // Cleaning the path removes a trailing slash, so folders compare equal however they were
  // written. With no location the text is empty and stays empty, which lets callers compare
  // against an empty QString.
  static QString folderOf(const BRController& controller) { return QDir::cleanPath(controller.currentFolder().text()); }

  QTemporaryDir mDatabase;
  FakeHost mHost;
  std::unique_ptr<BRPreview> mPreview;
};

// ---- View strategies ------------------------------------------------------------------------------------

TEST_F(BrowseTest, StrategiesAreAskedInSearchOrderAndKeysMapToTypes) {
  // The map holds plain pointers that belong to the caller, so the test deletes them with
  // qDeleteAll at its end. The checks in between are EXPECTs, which do not return early, so that
  // line is reached even after a failed check.
  const QMap<BRViewStrategyType, IBRViewStrategy*> strategies =
      BRViewStrategyFactory::makeStrategies(BRServices(apptest::context()), nullptr);
  QList<int32_t> asked;
  // No strategy takes the key "smart:x", so the search runs through the whole map and the optional
  // third argument records every type asked, in ascending order. A key that matched would end the
  // search early and leave a shorter list.
  EXPECT_EQ(kBRViewStrategyNone, BRViewStrategyTypeForKey(strategies, ZRExploreKey(QStringLiteral("smart:x")), &asked));
  EXPECT_EQ((QList<int32_t>{10, 20, 21, 25, 30, 40, 90, 100}), asked);

  struct Case {
    ZRExploreKey key;
    BRViewStrategyType type;
  };
  // The overview keys have to match as a whole: "virtual:other" matches none of them and yields no
  // type. The plain path also yields none, because the test's new catalogue has no item for it,
  // and an empty key is accepted as input.
  const Case cases[] = {
      // Folders and albums are recognised by their catalogue items (BrowseGridTest).
      {ZRExploreKey(QStringLiteral("/home/u/Pictures")), kBRViewStrategyNone},
      {BRViewKeys::favoritesOverview(), kBRViewStrategyFavoritesOverview},
      {BRViewKeys::albumsOverview(), kBRViewStrategyAlbumsOverview},
      {BRViewKeys::drivesOverview(), kBRViewStrategyDrivesOverview},
      {BRViewKeys::cloudSourcesOverview(), kBRViewStrategyCloudSourcesOverview},
      {ZRExploreKey(QStringLiteral("virtual:other")), kBRViewStrategyNone},
      {ZRExploreKey(), kBRViewStrategyNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.show().toStdString());
    EXPECT_EQ(c.type, BRViewStrategyTypeForKey(strategies, c.key));
  }
  qDeleteAll(strategies);
}

// ---- The default source -------------------------------------------------------------------------------

TEST_F(BrowseTest, DefaultSourceTakesCataloguedThenVolumeThenCloudThenAsks) {
  QTemporaryDir home;
  const QString catalogued = home.path() + QStringLiteral("/Catalogued");
  const QString volume = home.path() + QStringLiteral("/media/CARD");
  const QString cloud = home.path() + QStringLiteral("/Dropbox");
  const QString pictures = home.path() + QStringLiteral("/Pictures");
  const QString chosen = home.path() + QStringLiteral("/Chosen");
  const QString missing = home.path() + QStringLiteral("/Gone");
  // Every folder but the missing one is created, because the choice depends on what exists on
  // disk. ASSERT stops the test here, since a folder that could not be made would look like a
  // wrong choice later.
  for (const QString& folder : {catalogued, volume, cloud, pictures, chosen}) ASSERT_TRUE(QDir().mkpath(folder));

  // One row per source that can win. The three lists are what the providers report, in order;
  // opened is the folder expected to be shown, and asked tells whether the prompt was reached at
  // all.
  struct Case {
    const char* name;
    QStringList favorites, volumes, clouds;
    bool sandboxed;
    QString answer;  // what the prompt answers
    QString opened;  // empty: nothing opens
    bool asked;
  };
  // Each row switches off the sources before the one it tests. In the second row the only
  // catalogued folder is missing, so the volume wins although a cloud folder exists too. In the
  // third the same volume is passed over for Pictures because of the sandbox. In the fourth
  // Pictures exists but is not used, since there is no sandbox, and the first cloud folder that
  // exists is taken.
  const Case cases[] = {
      {"catalogued folder first, a missing one skipped", {missing, catalogued}, {volume}, {cloud}, false, {}, catalogued, false},
      {"first volume outside a sandbox, not Pictures", {missing}, {volume}, {cloud}, false, {}, volume, false},
      {"Pictures in a sandbox", {}, {volume}, {cloud}, true, {}, pictures, false},
      {"cloud folder that exists", {}, {}, {missing, cloud}, false, {}, cloud, false},
      {"the prompt's answer", {}, {}, {missing}, false, chosen, chosen, true},
      {"an empty answer leaves no location", {}, {}, {}, false, QString(), QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row gets a new controller, so no folder opened by the row before can pass for the
    // result of this one.
    auto controller = startedController();
    bool asked = false;
    BRDefaultSourceProviders sources;
    auto paths = [](const QStringList& list) {
      QList<ZRQtPath> result;
      for (const QString& path : list) result.append(ZRQtPath(path, true));
      return result;
    };
    // The providers are callbacks, so the controller sees the lists when selectDefaultSource()
    // asks for them. They must be set after the start and before that call, or the machine's real
    // folders would take part.
    sources.favorites = [&] { return paths(c.favorites); };
    sources.volumes = [&] { return paths(c.volumes); };
    sources.cloudServices = [&] { return paths(c.clouds); };
    sources.pictures = [&] { return ZRQtPath(pictures, true); };
    sources.sandboxed = [&] { return c.sandboxed; };
    sources.prompt = [&] {
      asked = true;
      // A default-constructed path stands for a prompt that was closed without a choice. The
      // controller must then open nothing, rather than treat the empty path as a folder.
      return c.answer.isEmpty() ? ZRQtPath() : ZRQtPath(c.answer, true);
    };
    controller->sources()->setDefaultSourceProviders(sources);
    controller->selectDefaultSource();
    EXPECT_EQ(c.opened, folderOf(*controller));
    EXPECT_EQ(c.asked, asked);
    // The view type must agree with the location: a folder strategy when a folder opened, none
    // when nothing did. This catches a controller that sets one of the two and not the other.
    EXPECT_EQ(c.opened.isEmpty() ? kBRViewStrategyNone : kBRViewStrategyFolder, controller->currentViewStrategyType());
    controller->shutdown();
  }
}

// ---- Disk caches ------------------------------------------------------------------------------------------

TEST_F(BrowseTest, DiskCacheParametersFollowTheKindTableAndTheSizeSetting) {
  // The size is set before the controller is made because the constructor already opens the
  // caches; the next check finds them enabled without a further call.
  KLSettings::sharedInstance()->setBrowseDiskCacheSize(6000);
  BRController controller(&mHost, BRControllerServices(apptest::context()));
  ASSERT_TRUE(controller.diskCaches()->isDiskCacheEnabled());
  ZRImageCacheParams* fast = controller.diskCaches()->fastBrowseParams();
  ASSERT_NE(nullptr, fast);
  // Megabytes to bytes in 64 bits: 6000 MB is past 32 bits.
  EXPECT_EQ(6000LL * 1048576LL, fast->maxSize());
  // The thumbnail size is fixed at 160 by 120, while the preview size only has to be present, so
  // its width is checked for being above zero.
  const ZRSize thumbnail = fast->sizeForKind(kPreviewSvcKindThumbnail);
  EXPECT_EQ(160, thumbnail.width);
  EXPECT_EQ(120, thumbnail.height);
  EXPECT_GT(fast->sizeForKind(kPreviewSvcKindPreview).width, 0);
  // Each cache is named after its parameters: "FastBrowse" is a folder below the cache root and
  // "FastBrowse.db" a database file beside that folder, not inside it. Paths are cleaned on both
  // sides, so a trailing slash in the root does not matter.
  const QString cacheRoot = KLSettings::DefaultBrowseCachePath().text();
  EXPECT_EQ(QDir::cleanPath(cacheRoot + QStringLiteral("/FastBrowse")), QDir::cleanPath(fast->cacheFolder().text()));
  EXPECT_EQ(QDir::cleanPath(cacheRoot + QStringLiteral("/FastBrowse.db")), QDir::cleanPath(fast->databaseFile().text()));
  ZRImageCacheParams* watched = controller.diskCaches()->watchedContentParams();
  ASSERT_NE(nullptr, watched);
  EXPECT_EQ(QDir::cleanPath(cacheRoot + QStringLiteral("/WatchedContent.db")),
            QDir::cleanPath(watched->databaseFile().text()));

  // A size of 0 leaves the fast-browse cache off; a later good size brings it back.
  KLSettings::sharedInstance()->setBrowseDiskCacheSize(0);
  // initializeDiskCache() reads the size setting again. A size of 0 is reported as a bad argument
  // and also closes the cache that was open, so the fast pointer taken above, which was never
  // retained here, is not used from this point on.
  EXPECT_EQ(kZRBadArgumentErr, controller.diskCaches()->initializeDiskCache());
  EXPECT_FALSE(controller.diskCaches()->isDiskCacheEnabled());
  EXPECT_EQ(nullptr, controller.diskCaches()->fastBrowseParams());
  KLSettings::sharedInstance()->setBrowseDiskCacheSize(10);
  EXPECT_EQ(0, controller.diskCaches()->initializeDiskCache());
  EXPECT_TRUE(controller.diskCaches()->isDiskCacheEnabled());
}

// A cache location that does not exist is handled while the controller is being built. The answer
// decides whether the default folder serves only this run or also replaces the stored setting.
TEST_F(BrowseTest, MissingCacheLocationWarnsOnceAndFallsBackToTheDefault) {
  QTemporaryDir scratch;
  // Neither "unmounted" nor "Volume" is created below the temporary folder, so the location looks
  // like one on a volume that is not there, and a cache that created its own path would be
  // noticed.
  const QString gone = scratch.path() + QStringLiteral("/unmounted/Volume");
  const QString fallback = KLSettings::DefaultBrowseCachePath().text();
  struct Case {
    const char* name;
    bool warningOn;
    const char* answer;  // the button pressed
    size_t warnings;
    bool stored;  // the default became the stored location
  };
  const Case cases[] = {
      {"OK uses the default for this run", true, "OK", 1, false},
      {"Reset stores the default", true, "Reset", 1, true},
      {"warning turned off: the default, silently", false, "OK", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row begins with a new settings object, so the location that the Reset row stores does
    // not remain in memory for the next. The location and the warning switch are then set before
    // the controller reads them.
    KLSettings::destroySharedInstance();
    KLSettings* settings = KLSettings::sharedInstance();
    settings->setBrowseDiskCacheLocation(ZRQtPath(gone, true));
    settings->setMemoryCacheShowPathNotExistWarning(c.warningOn);
    std::vector<ZRAlertRequest> requests;
    // Answers by button text instead of a fixed position, so the order of the buttons may change
    // without breaking the rows. A text that is not among the buttons gives -1, which presses none
    // of them.
    ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
      requests.push_back(request);
      return static_cast<int>(request.buttons.indexOf(QString::fromLatin1(c.answer)));
    });
    // The warning comes up inside this constructor, so the answerer has to be in place before it.
    // It is removed right after, because it refers to the requests list and the row, which end
    // with this turn of the loop.
    BRController controller(&mHost, BRControllerServices(apptest::context()));
    ZRAlertAnswerer::setAnswerer({});
    // Both caches resolve the location; the user hears of it once.
    ASSERT_EQ(c.warnings, requests.size());
    if (c.warnings > 0) {
      EXPECT_EQ(QStringLiteral("Disk Cache Location"), requests.front().title);
    }
    ASSERT_NE(nullptr, controller.diskCaches()->fastBrowseParams());
    EXPECT_EQ(QDir::cleanPath(fallback + QStringLiteral("/FastBrowse")),
              QDir::cleanPath(controller.diskCaches()->fastBrowseParams()->cacheFolder().text()));
    EXPECT_EQ(QDir::cleanPath(fallback + QStringLiteral("/WatchedContent")),
              QDir::cleanPath(controller.diskCaches()->watchedContentParams()->cacheFolder().text()));
    // The missing location is never made again at its stored place.
    EXPECT_FALSE(QFileInfo::exists(gone));
    // OK leaves the setting pointing at the missing folder, so only Reset changes what is stored.
    // The caches use the default in all three rows, which is why the setting has to be checked
    // separately.
    EXPECT_EQ(c.stored ? QDir::cleanPath(fallback) : gone, QDir::cleanPath(settings->browseDiskCacheLocation().text()));
  }
}

// The same error code is sent three times, so only the free space and the cache's state can
// account for the different results: ignored with 1024 bytes free, cache off with a warning at 0,
// and no second warning once the cache is off.
TEST_F(BrowseTest, WriteErrorOnAFullVolumeTurnsTheCacheOffAndWarnsOnce) {
  BRController controller(&mHost, BRControllerServices(apptest::context()));
  ASSERT_TRUE(controller.diskCaches()->isDiskCacheEnabled());
  int64_t free = 1024;
  // The provider returns the variable by reference capture, so a later assignment to free changes
  // what the next write error finds, without a full disk and without setting the provider again.
  controller.diskCaches()->setFreeBytesProvider([&free](const ZRQtPath&) { return free; });
  apptest::ScopedAnswerer answerer({0});
  QSignalSpy quitting(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);

  controller.diskCaches()->onImageCacheWriteError(28);  // space left: nothing happens
  EXPECT_TRUE(controller.diskCaches()->isDiskCacheEnabled());
  EXPECT_TRUE(answerer.requests.empty());

  free = 0;
  controller.diskCaches()->onImageCacheWriteError(28);
  EXPECT_FALSE(controller.diskCaches()->isDiskCacheEnabled());
  ASSERT_EQ(1u, answerer.requests.size());
  EXPECT_EQ(QStringLiteral("Out of Disk Space"), answerer.requests.front().title);
  controller.diskCaches()->onImageCacheWriteError(28);
  EXPECT_EQ(1u, answerer.requests.size());
  // Lets whatever the handler may have queued run before the quit signal is counted. Running out
  // of space costs the cache, not the session.
  QCoreApplication::processEvents();
  EXPECT_EQ(0, quitting.count());
}

// The preview service asks the controller for a photo's cache, and the grid's model hands
// the fast-browse parameters to its requests, only while that cache is open: switched off by
// hand or by a full volume, no more previews go into it.
TEST_F(BrowseTest, TheFastBrowseCacheIsOfferedOnlyWhileItIsOpen) {
  auto* service = new FakePreviewSvc();
  // The fake must be the shared service before the controller exists, because the controller
  // registers itself as the cache provider with whatever service is current. The inner block then
  // ends the controller while the fake is still installed, so its withdrawal can be seen.
  ZRPreviewSvc::setSharedInstance(service);
  {
    BRController controller(&mHost, BRControllerServices(apptest::context()));
    apptest::ScopedAnswerer answerer({0});
    int64_t free = 1024;
    controller.diskCaches()->setFreeBytesProvider([&free](const ZRQtPath&) { return free; });
    const ZRExploreKey photo(QStringLiteral("/not/catalogued.jpg"));
    // One step acts on the controller and names the state expected afterwards. The steps share one
    // controller and run in order, so each starts from the state its predecessor left.
    struct Step {
      const char* name;
      std::function<void()> run;
      bool open;
    };
    // The free byte count stays 0 after the full-volume step, yet the last step expects the cache
    // to open. Switching on by hand is therefore not held back by the free space; a full volume
    // matters only when a write error comes in.
    const Step steps[] = {
        {"opened with the controller", [] {}, true},
        {"switched off", [&] { controller.setDiskCacheEnabled(false); }, false},
        {"switched on", [&] { controller.setDiskCacheEnabled(true); }, true},
        {"a write error with space left", [&] { controller.diskCaches()->onImageCacheWriteError(28); }, true},
        {"a write error on a full volume",
         [&] {
           free = 0;
           controller.diskCaches()->onImageCacheWriteError(28);
         },
         false},
        {"switched on again", [&] { controller.setDiskCacheEnabled(true); }, true},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.run();
      // The parameters, the enabled flag, the provider known to the service and the model's answer
      // must all change together. If one lagged behind, a preview request could still be handed a
      // cache that is closed.
      ZRImageCacheParams* fast = controller.diskCaches()->fastBrowseParams();
      EXPECT_EQ(step.open, fast != nullptr);
      EXPECT_EQ(step.open, controller.diskCaches()->isDiskCacheEnabled());
      // The cast yields the address of the provider part of the controller, the same kind of
      // pointer the service stores, and gives both branches of the choice one type.
      EXPECT_EQ(step.open ? static_cast<IPreviewSvcDiskCacheProvider*>(&controller) : nullptr,
                service->diskCacheProvider());
      // The photo is in no catalogued folder, so its cache is the fast-browse one. While that
      // cache is closed, both sides are null and still compare equal.
      EXPECT_EQ(fast, controller.modelAdaptor()->getCacheParamsForPhoto(photo, nullptr));
    }
  }
  EXPECT_EQ(nullptr, service->diskCacheProvider()) << "the controller is gone";
  ZRPreviewSvc::setSharedInstance(nullptr);
  // Gives up the reference the test got from new. It comes after the shared instance has been
  // cleared, so the service is not current any more when it goes away.
  service->Release();
}

// Follows the reference count of the cache parameters. getCache() may be called from a service
// thread while the main thread closes the cache, so what it returns carries a reference of its
// own.
TEST_F(BrowseTest, CacheParametersHandedToServiceThreadsAreTheirsToRelease) {
  BRController controller(&mHost, BRControllerServices(apptest::context()));
  ZRImageCacheParams* lent = controller.getCache(ZRExploreKey(QStringLiteral("/not/catalogued.jpg")));
  ASSERT_NE(nullptr, lent);
  EXPECT_EQ(lent, controller.diskCaches()->fastBrowseParams());
  // Switching the cache off on the main thread drops the controller's reference and its
  // model's; the one handed out is the caller's and keeps the parameters alive.
  const int32_t before = lent->GetRefCount();
  // If the controller, its model and this caller are the only holders, the count goes from 3 to 1.
  // Comparing with the earlier value keeps the check valid when others hold references too.
  controller.setDiskCacheEnabled(false);
  EXPECT_EQ(before - 2, lent->GetRefCount());
  EXPECT_GE(lent->GetRefCount(), 1);
  EXPECT_EQ(160, lent->sizeForKind(kPreviewSvcKindThumbnail).width);
  // Balances the reference from getCache(). It may have been the last one, so lent must not be
  // used after this line.
  lent->Release();
  // Off, a photo outside catalogued folders has no cache.
  EXPECT_EQ(nullptr, controller.getCache(ZRExploreKey(QStringLiteral("/not/catalogued.jpg"))));
}

// ---- Catalogue changes and settings messages ------------------------------------------------------

TEST_F(BrowseTest, ChangesRouteByKindFlagsAndContext) {
  using A = BRChangeAction;
  // A row describes one change and the actions expected from it, in order. The held flag tells
  // whether the item is in the grid, and rekeyed whether the change also carries the key the item
  // had before.
  struct Case {
    const char* name;
    int32_t kind;
    ExploreItemType type;
    uint32_t flags;
    QString context;
    bool held;
    bool rekeyed;
    QList<A> actions;
  };
  const QString rotate = QStringLiteral("user_rotate");
  // Flags combine by bits. For an update 0x10200 is 0x10000 plus 0x200, which gives
  // InvalidateUserRefs and then InvalidateAll. 0xC000 is 0x8000 plus 0x4000, and there the
  // settings change wins, so no sidecar conflict is added. The same 0x200 on an add or a folder
  // has no effect, and 0x8000 counts only when the grid holds the photo.
  const Case cases[] = {
      {"add reaches the views only", 1, kExploreItemTypePhoto, 0x200, {}, true, false, {A::PassToViews}},
      {"watched-folder notice is dropped", 5, kExploreItemTypePhoto, 0x200, {}, true, false, {}},
      {"removal reaches the views", 8, kExploreItemTypeFolder, 0, {}, false, false, {A::PassToViews}},
      {"user previews outdated", 2, kExploreItemTypePhoto, 0x10000, {}, false, false, {A::PassToViews, A::InvalidateUserRefs}},
      {"both invalidations in order", 2, kExploreItemTypePhoto, 0x10200, {}, false, false,
       {A::PassToViews, A::InvalidateUserRefs, A::InvalidateAll}},
      {"settings change shown in the grid", 2, kExploreItemTypePhoto, 0x8000, {}, true, false,
       {A::PassToViews, A::InvalidateAllQuietly, A::UpdatePresetOrientation, A::AddToReprocess}},
      {"a user's rotation is not reprocessed", 2, kExploreItemTypePhoto, 0x8000, rotate, true, false,
       {A::PassToViews, A::InvalidateAllQuietly}},
      {"settings change outside the grid", 2, kExploreItemTypePhoto, 0x8000, {}, false, false, {A::PassToViews}},
      {"settings change hides the sidecar conflict", 2, kExploreItemTypePhoto, 0xC000, {}, true, false,
       {A::PassToViews, A::InvalidateAllQuietly, A::UpdatePresetOrientation, A::AddToReprocess}},
      {"sidecar conflict in the grid", 2, kExploreItemTypePhoto, 0x4000, {}, true, false,
       {A::PassToViews, A::AddSidecarConflict}},
      {"folder update is not a photo's", 2, kExploreItemTypeFolder, 0x10200, {}, true, false, {A::PassToViews}},
      {"re-keyed item", 2, kExploreItemTypeFolder, 0, {}, false, true, {A::PassToViews, A::Rekey}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZRExploreServiceChange change(c.kind, c.type, ZRExploreKey(QStringLiteral("/a/b.jpg")));
    change.setFlags(c.flags);
    change.setContext(c.context);
    // Re-keying is recognised by the previous key alone, so it is set just for the rows that
    // expect the Rekey action.
    if (c.rekeyed) change.setPreviousKey(ZRExploreKey(QStringLiteral("/a/old.jpg")));
    // The lists are compared with their order, because the actions are carried out one after
    // another and the views come first wherever there is anything to do.
    EXPECT_EQ(c.actions, BRChangeRouting::route(change, c.held));
  }
}

// Checks the routing of single messages first, then the lists the handler keeps: photos to
// reprocess, and identifiers whose next reprocessing is to be skipped.
TEST_F(BrowseTest, SettingsMessagesFeedTheReprocessListAndEndSkips) {
  struct Case {
    int32_t kind;
    QString context;
    BRSettingsAction action;
  };
  // For kind 4 the context decides: a rotation or a module switch keeps the photo off the
  // reprocess list. For kind 9 the context is not needed to end a skip, as the message with an
  // empty one further down shows.
  const Case cases[] = {
      {4, QString(), BRSettingsAction::AddToReprocess},
      {4, QStringLiteral("user_rotate"), BRSettingsAction::None},
      {4, QStringLiteral("PluginSwitch"), BRSettingsAction::None},
      {9, QStringLiteral("PluginSwitch"), BRSettingsAction::EndSkip},
      {3, QString(), BRSettingsAction::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.action, BRChangeRouting::route(settingsMsg(c.kind, "g", c.context)))
        << c.kind << " " << c.context.toStdString();

  BRController controller(&mHost, BRControllerServices(apptest::context()));
  BRChangeHandler& changes = *controller.changeHandler();
  // Three messages leave one entry: the second "g1" is a duplicate and is not listed twice, and
  // "g2" is left out because of its rotation context.
  changes.settingsMessages(
      {settingsMsg(4, "g1"), settingsMsg(4, "g1"), settingsMsg(4, "g2", QStringLiteral("user_rotate"))});
  EXPECT_EQ(QStringList{QStringLiteral("g1")}, changes.reprocessList());
  // A skip is used up by the first pass that meets its identifier, or ended by kind 9.
  controller.addToSkipReprocessList(QStringLiteral("g1"));
  // "g3" is not waiting to be reprocessed, so the pass has no reason to use up its skip. "g1" is
  // in both lists and leaves both, which is how the test tells a used skip from an unused one.
  controller.addToSkipReprocessList(QStringLiteral("g3"));
  controller.reprocessPhotoPreviews();
  EXPECT_TRUE(changes.reprocessList().isEmpty());
  EXPECT_EQ(QStringList{QStringLiteral("g3")}, changes.skipReprocessList());
  changes.settingsMessages({settingsMsg(9, "g3")});
  EXPECT_TRUE(changes.skipReprocessList().isEmpty());
}

// A location is lost when it is the removed item or lies below it. A bare prefix comparison would
// be wrong: "/a/b2" begins with "/a/b" but is a neighbour, so the match has to end at a path
// separator. The parent "/a" is not affected either.
TEST_F(BrowseTest, RemovedItemMovesOnlyLocationsInsideIt) {
  struct Case {
    const char* location;
    const char* removed;
    bool lost;
  };
  const Case cases[] = {
      {"/a/b", "/a/b", true},
      {"/a/b/c", "/a/b", true},
      {"/a/b2", "/a/b", false},
      {"/a/bc/d", "/a/b", false},
      {"/a", "/a/b", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.lost, BRController::locationLostWithItem(ZRQtPath(QString::fromLatin1(c.location), true),
                                                         ZRQtPath(QString::fromLatin1(c.removed), true)))
        << c.location << " after removing " << c.removed;

  // In the controller: a removal of "/…/b" leaves a view at "/…/b2" where it is.
  QTemporaryDir root;
  ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/b2")));
  auto controller = startedController();
  controller->openPath(ZRQtPath(root.path() + QStringLiteral("/b2"), true), true);
  ASSERT_EQ(QDir::cleanPath(root.path() + QStringLiteral("/b2")), folderOf(*controller));
  // The spy is attached once the folder is open, so signals sent during the start or the opening
  // are not counted. The changes that follow are made up: nothing is deleted on disk, and the keys
  // alone decide.
  QSignalSpy moved(controller.get(), &BRController::selectDefaultSourceSignal);
  controller->changeHandler()->handleExploreChanges(
      {ZRExploreServiceChange(8, kExploreItemTypeFolder, ZRExploreKey(root.path() + QStringLiteral("/b")))});
  EXPECT_EQ(0, moved.count());
  controller->changeHandler()->handleExploreChanges(
      {ZRExploreServiceChange(8, kExploreItemTypeFolder, ZRExploreKey(root.path()))});
  EXPECT_EQ(1, moved.count());
  controller->shutdown();
}

// Tells which catalogue changes need the photo's sidecar updated, judging by kind, item type,
// flags and marker together.
TEST_F(BrowseTest, CatalogueChangesThatTouchASidecarAskForItsUpdate) {
  struct Case {
    const char* name;
    int32_t kind;
    ExploreItemType type;
    uint32_t flags;
    uint16_t marker;
    bool update;
  };
  // Flag 0x2 asks for an update only if the marker has the bit 0x0100; with 0x0001 it does not.
  // Flag 0x800 needs no marker. Both flags together still do nothing for a folder or for kind 3,
  // while kind 9 asks for an update without regard to type or flags.
  const Case cases[] = {
      {"metadata stored, indicator set", 2, kExploreItemTypePhoto, 0x2, 0x0100, true},
      {"metadata stored, indicator clear", 2, kExploreItemTypePhoto, 0x2, 0x0001, false},
      {"lens change", 1, kExploreItemTypePhoto, 0x800, 0, true},
      {"a folder's update", 2, kExploreItemTypeFolder, 0x802, 0x0100, false},
      {"sidecar changed, any item", 9, kExploreItemTypeFolder, 0, 0, true},
      {"removal", 3, kExploreItemTypePhoto, 0x802, 0x0100, false},
  };
  for (const Case& c : cases) {
    ZRExploreServiceChange change(c.kind, c.type, ZRExploreKey(QStringLiteral("/p.jpg")));
    change.setFlags(c.flags);
    change.setMarker(c.marker);
    EXPECT_EQ(c.update, KLExploreSvcListener::needsSidecarUpdate(change)) << c.name;
  }
}

// Volumes come and go through the mount table; a reading equal to the last one says nothing.
TEST_F(BrowseTest, MountTableChangesAreSignalledOnce) {
  QTemporaryDir folder;
  const QString table = folder.path() + QStringLiteral("/mountinfo");
  // Rewrites the whole table. The file object goes out of scope at the end of the call, which
  // closes it and flushes the text, so the next check reads the complete table. A failed ASSERT
  // leaves only this lambda, not the test.
  auto write = [&table](const QByteArray& text) {
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  };
  write("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
  // The watcher takes its first reading when it is made, so the table must be written before. That
  // is why the first check() on the unchanged text reports nothing.
  KLMountWatcher watcher(table);
  QSignalSpy changed(&watcher, &KLMountWatcher::deviceConfigChanged);
  watcher.check();
  EXPECT_EQ(0, changed.count());
  // The second line adds a mounted card. Two checks follow a single write, and only the first
  // finds a difference, because each reading becomes the one the next is compared with.
  write("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 8:17 / /media/u/CARD rw - vfat /dev/sdb1 rw\n");
  watcher.check();
  watcher.check();
  EXPECT_EQ(1, changed.count());
}

// ---- The module ---------------------------------------------------------------------------------------------

TEST_F(BrowseTest, ActivationConnectsOnceWhateverHowOften) {
  QComboBox modes;
  // The module is a singleton that outlives the test, so each test that starts it also shuts it
  // down; otherwise the next would meet a controller tied to a host that is gone.
  BRPlugin* plugin = BRPlugin::sharedInstance();
  mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
  mHost.views.insert(0, mPreview->gridView());
  mHost.views.insert(6, mPreview.get());
  ASSERT_EQ(0, plugin->startup(&mHost, nullptr));
  BRController* controller = plugin->controller();
  ASSERT_NE(nullptr, controller);
  // Nothing saved and no source anywhere: the chooser is asked and answers nothing.
  apptest::ScopedAnswerer answerer({-1});
  BRDefaultSourceProviders none = BRDefaultSourceProviders::systemProviders(BRServices(apptest::context()));
  // Only the three lists are emptied. The prompt stays the system's own, so its request goes
  // through the installed answerer and can be counted there.
  none.favorites = none.volumes = none.cloudServices = [] { return QList<ZRQtPath>(); };
  controller->sources()->setDefaultSourceProviders(none);
  QSignalSpy devices(controller, &BRController::deviceConfigChanged);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    HBXRunInfo run;
    ASSERT_EQ(0, plugin->activate(run));
    // Activation may itself report a device change, so the spy is emptied before the one signal
    // that counts. If a round added a connection without the last one being removed, the second
    // round would count 2.
    devices.clear();
    emit plugin->mountWatcher()->deviceConfigChanged();
    EXPECT_EQ(1, devices.count());
    // The preferences' scroll-wheel choice reaches the grid while the module is active.
    KLEmitter::getSharedInstance()->emitScrollingControlsOptionChanged(round);
    // The round number serves as the option, so each round expects a value it cannot have kept
    // from the round before. After deactivation a 0 is sent, and the option must still be the
    // round's number.
    EXPECT_EQ(round, controller->gridController()->scrollingControlsOption());
    EXPECT_TRUE(mHost.isLeftTabWidgetSelected(QStringLiteral("BROWSE")) ||
                mHost.isLeftTabWidgetSelected(QStringLiteral("PRESETS")));
    // The answerer counts over all rounds: one prompt for each activation, since an empty answer
    // leaves no location that the next activation could return to.
    EXPECT_EQ(static_cast<size_t>(round), answerer.requests.size());
    // The six shortcuts are in the tool well while the module is active.
    EXPECT_EQ(round, mHost.count(QStringLiteral("addTools:SHORT\nCUTS")));
    QStringList tips;
    for (MavrelToolButton* button : controller->toolWellShortcuts()->shortcutButtons()) tips.append(button->toolTip());
    EXPECT_EQ((QStringList{QStringLiteral("Open the desktop"), QStringLiteral("Open your pictures folder"),
                           QStringLiteral("See your cataloged folders"), QStringLiteral("See your local drives"),
                           QStringLiteral("See cloud sources"), QStringLiteral("See your albums")}),
              tips);
    EXPECT_EQ(QStringLiteral("folder"), answerer.requests.back().kind);
    ASSERT_EQ(0, plugin->deactivate(run, kHBXExitModeCancel));
    devices.clear();
    emit plugin->mountWatcher()->deviceConfigChanged();
    EXPECT_EQ(0, devices.count());
    KLEmitter::getSharedInstance()->emitScrollingControlsOptionChanged(0);
    EXPECT_EQ(round, controller->gridController()->scrollingControlsOption());
    EXPECT_EQ(round, mHost.count(QStringLiteral("removeTools")));
    EXPECT_TRUE(controller->toolWellShortcuts()->shortcutButtons().isEmpty());
  }
  // Each run without a document asks for the launch welcome (the host shows it once), and
  // the module hears that it is over.
  EXPECT_EQ(3, mHost.calls().filter(QStringLiteral("doShowWelcome:")).size());
  EXPECT_EQ(3, mHost.calls().filter(QStringLiteral(":launch")).size());
  EXPECT_TRUE(plugin->welcomeFinished());
  // The browse tab choice: false selects the presets tab.
  controller->setBrowseTabSelection(false);
  EXPECT_TRUE(mHost.isLeftTabWidgetSelected(QStringLiteral("PRESETS")));
  controller->setBrowseTabSelection(true);
  EXPECT_TRUE(controller->isBrowseTabSelected());
  plugin->shutdown();
}

// Files handed over with the activation (a folder or photo named at launch) say where to
// look: with nothing saved and no source anywhere, nobody is asked for a folder first; the
// same activation without files asks.
TEST_F(BrowseTest, AnActivationThatFilesFollowAsksForNoFolder) {
  BRPlugin* plugin = BRPlugin::sharedInstance();
  mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
  mHost.views.insert(0, mPreview->gridView());
  mHost.views.insert(6, mPreview.get());
  ASSERT_EQ(0, plugin->startup(&mHost, nullptr));
  BRController* controller = plugin->controller();
  ASSERT_NE(nullptr, controller);
  BRDefaultSourceProviders none = BRDefaultSourceProviders::systemProviders(BRServices(apptest::context()));
  none.favorites = none.volumes = none.cloudServices = [] { return QList<ZRQtPath>(); };
  controller->sources()->setDefaultSourceProviders(none);
  // Both turns use the same started module. The turn with files must leave the prompt unused, and
  // the turn without them must ask once, which shows that the quiet first turn was due to
  // filesFollow and not to a remembered location.
  for (const bool filesFollow : {true, false}) {
    SCOPED_TRACE(filesFollow);
    // A new answerer in each turn starts its list of requests at zero, so the counts below are for
    // one activation only.
    apptest::ScopedAnswerer answerer({-1});
    HBXRunInfo run;
    run.filesFollow = filesFollow;
    ASSERT_EQ(0, plugin->activate(run));
    EXPECT_EQ(filesFollow ? 0u : 1u, answerer.requests.size());
    ASSERT_EQ(0, plugin->deactivate(run, kHBXExitModeCancel));
  }
  plugin->shutdown();
}

// The debug setting is read both when the help menu is filled and when the module starts, so it is
// set before either. The module is the same object in all rows, which lets the last row check that
// a timer from the row before does not run on.
TEST_F(BrowseTest, DebugSettingOffersMetadataEntriesAndRunsTheStatisticsTimer) {
  BRPlugin* plugin = BRPlugin::sharedInstance();
  mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
  mHost.views.insert(0, mPreview->gridView());
  mHost.views.insert(6, mPreview.get());
  struct Case {
    int browseDebug;
    QStringList entries;
    bool timerRuns;
  };
  const Case cases[] = {
      {0, {}, false},
      {1,
       {QString(), QStringLiteral("Show Metadata..."), QStringLiteral("Dump Metadata..."),
        QStringLiteral("Catalog Metadata...")},
       true},
      {0, {}, false},  // switched off again: a timer made before stops
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.browseDebug);
    KLSettings::sharedInstance()->mBrowseDebug = c.browseDebug;
    QMenu help;
    plugin->addDebugMenuEntries(&help);
    QStringList entries;
    // A separator is recorded as an empty string, which makes it entry 0 of the debug row. Show
    // Metadata is therefore at index 1 and Dump Metadata at index 2 in the lines below.
    for (QAction* action : help.actions()) entries.append(action->isSeparator() ? QString() : action->text());
    EXPECT_EQ(c.entries, entries);
    if (!c.entries.isEmpty()) {
      EXPECT_EQ(QKeySequence(Qt::Key_I), help.actions().at(1)->shortcut());
      // Nothing is selected: neither entry can do anything.
      emit help.aboutToShow();
      // The entries' state is brought up to date when the menu is about to show, so the signal has
      // to be sent before this check; without it the state would be whatever the entries were
      // created with.
      EXPECT_FALSE(help.actions().at(1)->isEnabled());
      EXPECT_FALSE(help.actions().at(2)->isEnabled());
      help.actions().at(1)->trigger();  // no selection, no box
    }
    ASSERT_EQ(0, plugin->startup(&mHost, nullptr));
    QTimer* timer = plugin->performanceTimer();
    EXPECT_EQ(c.timerRuns, timer != nullptr && timer->isActive());
    if (c.timerRuns) {
      EXPECT_EQ(1000, timer->interval());
    }
    plugin->shutdown();
    // The pointer is used after shutdown(), so shutdown() has to stop the timer without deleting
    // it. A null pointer is accepted because no timer is made until the setting first asks for
    // one.
    EXPECT_TRUE(timer == nullptr || !timer->isActive());
  }
}

// catalogFolder() returns the text of a warning, and an empty string means success. The three
// calls cover a folder that exists, one that does not, and a catalogue service that is not
// running.
TEST_F(BrowseTest, CatalogingAChosenFolderNeedsOneTheCatalogueKnows) {
  QTemporaryDir photos;
  ASSERT_TRUE(photos.isValid());
  ASSERT_TRUE(QDir(photos.path()).mkpath(QStringLiteral("Trip")));
  const QString scanned = BRDiagnostics::catalogFolder(apptest::context(), ZRQtPath(photos.path() + QStringLiteral("/Trip"), true));
  EXPECT_EQ(QString(), scanned);
  // A folder that is gone: the catalogue's error becomes the warning.
  const QString gone = BRDiagnostics::catalogFolder(apptest::context(), ZRQtPath(QStringLiteral("/no/such/folder"), true));
  EXPECT_TRUE(gone.startsWith(QStringLiteral("ZRExploreService::catalog() error: "))) << gone.toStdString();
  // The message ends with the error number. A 0 there would mean that a success had been reported
  // as a failure.
  EXPECT_NE(QStringLiteral("ZRExploreService::catalog() error: 0"), gone);
  // No catalogue to ask for a key.
  ZRExploreService::shutdownService();
  EXPECT_EQ(QStringLiteral("ZRExploreService::catalog() currently needs an already scanned folder."),
            BRDiagnostics::catalogFolder(apptest::context(), ZRQtPath(photos.path(), true)));
  // The service is started again on the same database, so TearDown finds it running as after any
  // other test.
  ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
}

TEST_F(BrowseTest, StatisticsTickFillsTheShownOverlay) {
  BRPlugin* plugin = BRPlugin::sharedInstance();
  mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
  mHost.views.insert(0, mPreview->gridView());
  mHost.views.insert(6, mPreview.get());
  ASSERT_EQ(0, plugin->startup(&mHost, nullptr));
  BRController* controller = plugin->controller();
  ASSERT_NE(nullptr, controller);
  ASSERT_NE(nullptr, controller->gridController());
  // The overlay exists only while the pane is shown, so the pane is switched on before the tick.
  // The tick is called directly, which saves waiting for the timer and does not need the debug
  // setting.
  controller->configurePerformancePane(true);
  ASSERT_NE(nullptr, controller->performance()->performanceOverlay());
  plugin->onUpdatePerformanceStats();
  const QString text = controller->performance()->performanceOverlay()->text();
  // Only the beginning is compared: nothing has been loaded, so cache and queue are both at 0, and
  // the lines after them are left open apart from the check that no Composite entry appears.
  EXPECT_TRUE(text.startsWith(QStringLiteral("<span style=\"color: white; font-size: 9pt;\">Cache Size: 0<br/>Queue Size: 0<br/>")))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Composite"))) << text.toStdString();
  controller->configurePerformancePane(false);
  plugin->shutdown();
}

TEST_F(BrowseTest, PerformanceOverlayMadeOnceRemovedOnceAndItsButtonsReachTheController) {
  std::unique_ptr<BRController> controller = startedController();
  // Counts the labels that are direct children of the preview, the place where the overlay is put.
  // Labels deeper down are left out, and the number from before the first call is the baseline, so
  // other labels of the preview do no harm.
  auto overlays = [this] { return mPreview->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(); };
  const int before = overlays();
  controller->configurePerformancePane(true);
  QLabel* first = controller->performance()->performanceOverlay();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(mPreview.get(), first->parentWidget());
  // Showing the pane twice must keep the first overlay. A second label would lie over the first
  // and be left behind when the pane is hidden.
  controller->configurePerformancePane(true);
  EXPECT_EQ(first, controller->performance()->performanceOverlay());
  EXPECT_EQ(before + 1, overlays());
  EXPECT_TRUE(controller->performance()->isPerformancePaneShown());
  auto* nuke = first->findChild<QPushButton*>(QStringLiteral("nukeRamCache"));
  auto* log = first->findChild<QPushButton*>(QStringLiteral("logPerformance"));
  ASSERT_NE(nullptr, nuke);
  ASSERT_NE(nullptr, log);
  {
    zrtest::LogCapture capture;
    log->click();  // an empty overlay logs nothing
    EXPECT_EQ(0, capture.count("Browse Performance"));
    // The log gets plain text: the span tags are dropped and each line-break tag becomes a
    // newline, so "Cache Size: 3<br/>" is logged as "Cache Size: 3" on a line of its own below the
    // heading.
    controller->setPerformanceData(QStringLiteral("<span>Cache Size: 3<br/>Queue Size: 4<br/></span>"));
    log->click();
    EXPECT_EQ(1, capture.count("********** Browse Performance **********\nCache Size: 3\nQueue Size: 4\n"));
    nuke->click();
    EXPECT_EQ(1, capture.count("Deleting the Browse RAM cache."));
  }
  // The label is removed at once, as the count is checked without running the event loop. The
  // pointers first, nuke and log are not valid after this call.
  controller->configurePerformancePane(false);
  EXPECT_EQ(nullptr, controller->performance()->performanceOverlay());
  EXPECT_EQ(before, overlays());
  controller->configurePerformancePane(false);
  EXPECT_FALSE(controller->performance()->isPerformancePaneShown());
  // The debug dialog shows the controller's flag and applies its check box on OK.
  {
    BRDebugDialog dialog(nullptr, controller->services().settings(), controller.get());
    auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("mThumbViewPerformanceHUD"));
    ASSERT_NE(nullptr, box);
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    dialog.onOK();
  }
  EXPECT_TRUE(controller->performance()->isPerformancePaneShown());
  EXPECT_NE(nullptr, controller->performance()->performanceOverlay());
  // A second dialog is made because its check box takes the controller's flag when it is built;
  // the box of the first dialog would only show what the test itself had ticked.
  EXPECT_TRUE(BRDebugDialog(nullptr, controller->services().settings(), controller.get())
                  .findChild<QCheckBox*>(QStringLiteral("mThumbViewPerformanceHUD"))
                  ->isChecked());
  controller->configurePerformancePane(false);
  controller->setPerformanceData(QStringLiteral("x"));  // hidden: nothing to set, nothing breaks
  controller->shutdown();
}

// Loads the module from its built bundle, the way the application does, and checks what the
// manager learns from it.
TEST_F(BrowseTest, BundleLoadsThroughTheModuleManager) {
  const char* bundle = zrTestPath("KL_BROWSE_BUNDLE_DIR");
  ASSERT_NE(nullptr, bundle);
  KLPluginMgr manager{apptest::context()};
  // The manager is given a folder that contains bundles, not a bundle, so the parent of the
  // bundle's path is passed.
  manager.addPluginFolder(QFileInfo(QString::fromUtf8(bundle)).absolutePath());
  ASSERT_EQ(0, manager.loadPlugins());
  EXPECT_TRUE(manager.loadErrors().isEmpty()) << manager.loadErrors().toStdString();
  KLPlugin* plugin = manager.pluginForID(q(kZRHBXPluginIDBrowse));
  ASSERT_NE(nullptr, plugin);
  // The loaded bundle must hand out the very singleton the test sees. Two different addresses
  // would mean two copies of the module, each with its own controller and state.
  EXPECT_EQ(static_cast<HBXPluginInterface*>(BRPlugin::sharedInstance()), plugin->instance());
  EXPECT_EQ(QStringLiteral("Browse"), plugin->info().buttonName);
  EXPECT_TRUE(plugin->info().acceptsFiles);
  EXPECT_EQ(QString::fromLatin1(kHBXPluginEnvironmentLayers), plugin->info().environment);
}

// ---- Utilities ------------------------------------------------------------------------------------------------

TEST_F(BrowseTest, VisibilityRuleAndAlbumOrder) {
  for (const char* hidden : {".", "..", ".DS_Store", "Photos.aplibrary", "Previews.lrdata", "Installer.pkg",
                             "Tools.mpkg", "Mail.app", "Photo Booth Library"})
    EXPECT_FALSE(BRUtils::isVisible(QString::fromLatin1(hidden))) << hidden;
  // These names sit just beside the rule. Endings are compared with case, so "photo.APP" is shown
  // while "Mail.app" is hidden; "App" has no dot and so no ending; and "Photo Booth Library" is
  // hidden only as the full name, not when " 2" follows.
  for (const char* shown : {"Photo Booth Library 2", "App", "photo.APP", "IMG_1.jpg"})
    EXPECT_TRUE(BRUtils::isVisible(QString::fromLatin1(shown))) << shown;
  EXPECT_FALSE(BRUtils::isVisible(ZRQtPath(QStringLiteral("/x/.hidden/.cache"))));

  QList<ZRExploreAlbum*> albums;
  for (const char* name : {"b", "A10", "a2"}) {
    auto* album = new ZRExploreAlbum();
    album->setName(QString::fromLatin1(name));
    albums.append(album);
  }
  // The order ignores case and reads digits as numbers: 2 comes before 10, so "a2" precedes "A10",
  // and "b" is last. A plain character comparison would put "A10" first.
  BRUtils::sortAlbums(albums);
  QStringList names;
  for (ZRExploreAlbum* album : albums) {
    names.append(album->name());
    // Each album was made with new and its reference belongs to the test, so it is released here,
    // after the name has been copied into the list.
    album->Release();
  }
  EXPECT_EQ((QStringList{QStringLiteral("a2"), QStringLiteral("A10"), QStringLiteral("b")}), names);
  EXPECT_EQ(QStringLiteral("Photo Error Rotate Photo (disk)"),
            KLPhotoErrorReport::source(QStringLiteral("Rotate Photo"), QStringLiteral("disk")));
  // With both parts empty the text is the bare heading, without a trailing space or empty
  // brackets.
  EXPECT_EQ(QStringLiteral("Photo Error"), KLPhotoErrorReport::source(QString(), QString()));
}

}  // namespace
