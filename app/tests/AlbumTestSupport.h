// Shared by the album tests: a started, active browse module over a catalogue of its own
// with the albums pane, photos written as small JPEGs, and a catalogue that forwards to the
// real one but refuses the write of chosen items (to see what a run that fails part way
// leaves behind).
#pragma once

#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRAlbumsPane.h"
#include "BRController.h"
#include "BRDragDropListWidget.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "KLSettings.h"

#include <TestKit/FakeHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace albumtest {

// Creates missing parent folders, so a test can name a path in a folder that does not exist yet.
// Each call writes the same flat 8 by 8 picture, so photos differ by path and key, not by content.
inline void writePhoto(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(qRgb(200, 120, 30));
  QByteArray bytes;
  // The buffer writes through to `bytes`, so the JPEG is complete in memory before the file is
  // opened and goes out in one write.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Drops order and duplicates, for comparing which keys are present: the lists {A, B} and {B, A, A}
// give equal sets.
inline QSet<ZRExploreKey> asSet(const QList<ZRExploreKey>& keys) { return QSet<ZRExploreKey>(keys.begin(), keys.end()); }

// The real catalogue behind a door that refuses the writes of the keys in `failing` (1006)
// and counts the reads of albums.
class GuardedCatalogue : public ZRExploreService {
 public:
  // Takes a reference of its own on the real catalogue, given back in the destructor, so the real
  // one outlives the guard whatever the order of the other releases.
  explicit GuardedCatalogue(ZRExploreService* real) : mReal(real) { mReal->AddRef(); }

  // Only update() looks at this set; remove(), updatePath() and the other writes go through even
  // for a key in it. Empty, as at the start, it refuses nothing. It has no lock, so change it only
  // while no update can be running on another thread.
  QSet<ZRExploreKey> failing;
  // Counts calls to readAlbumCopy() alone: getAllAlbums() and an album read through readCopy()
  // leave it as it is. Atomic, so that reads on different threads are counted without a race.
  std::atomic<int> albumReads{0};
  std::atomic<int> listReads{0};  // reads of several items in one call

  // The overrides from here on hand their arguments to the real catalogue and return its answer
  // unchanged, except where they count or refuse. A call the real catalogue makes on its own
  // object does not pass through here, so it is neither counted nor refused.
  bool startedWithCorruptDatabase() const override { return mReal->startedWithCorruptDatabase(); }
  QString getDatabaseGuid() const override { return mReal->getDatabaseGuid(); }
  QThread* serviceThread() override { return mReal->serviceThread(); }
  ZRExploreServiceSession* makeSession() override { return mReal->makeSession(); }
  int32_t keyFromPath(const ZRQtPath& p, ZRExploreKey& k) override { return mReal->keyFromPath(p, k); }
  int32_t pathFromKey(const ZRExploreKey& k, ZRQtPath& p, ExploreItemType& t, ZRExploreServiceSession* s) override {
    return mReal->pathFromKey(k, p, t, s);
  }
  int32_t guidForKey(const ZRExploreKey& k, QString& g, ZRExploreServiceSession* s) override {
    return mReal->guidForKey(k, g, s);
  }
  int32_t guidsForKeys(const QList<ZRExploreKey>& k, QStringList& g, ZRExploreServiceSession* s) override {
    return mReal->guidsForKeys(k, g, s);
  }
  int32_t guidFromPath(const ZRQtPath& p, QString& g) override { return mReal->guidFromPath(p, g); }
  int32_t keyForGuid(const QString& g, ZRExploreKey& k) override { return mReal->keyForGuid(g, k); }
  int32_t exists(const ZRExploreKey& k, bool& e, ZRExploreServiceSession* s) override { return mReal->exists(k, e, s); }
  int32_t readCopy(const ZRExploreKey& k, int32_t o, ZRExploreBaseItem*& i, ZRExploreServiceSession* s) override {
    return mReal->readCopy(k, o, i, s);
  }
  int32_t readCopy(const QList<ZRExploreKey>& k, int32_t o, QList<ZRExploreBaseItem*>& i,
                   ZRExploreServiceSession* s) override {
    // Goes up by one for a call, not for a key: one read of 50 keys adds 1, while 50 single reads
    // through the other overloads add nothing. A read that fails is counted too.
    ++listReads;
    return mReal->readCopy(k, o, i, s);
  }
  int32_t readCopy(const QString& g, int32_t o, ZRExploreBaseItem*& i, ZRExploreServiceSession* s) override {
    return mReal->readCopy(g, o, i, s);
  }
  int32_t readPhotoCopy(const ZRExploreKey& k, ZRExplorePhoto*& p, ZRExploreServiceSession* s) override {
    return mReal->readPhotoCopy(k, p, s);
  }
  int32_t readPhotoCopy(const QString& g, ZRExplorePhoto*& p, ZRExploreServiceSession* s) override {
    return mReal->readPhotoCopy(g, p, s);
  }
  int32_t readFolderCopy(const ZRExploreKey& k, ZRExploreFolder*& f, ZRExploreServiceSession* s) override {
    return mReal->readFolderCopy(k, f, s);
  }
  int32_t readAlbumCopy(const ZRExploreKey& k, ZRExploreAlbum*& a, ZRExploreServiceSession* s) override {
    ++albumReads;
    return mReal->readAlbumCopy(k, a, s);
  }
  int32_t getAllAlbums(QList<ZRExploreAlbum*>& a, ZRExploreServiceSession* s) override { return mReal->getAllAlbums(a, s); }
  int32_t makePhoto(const ZRQtPath& p, ZRExploreBaseItem*& i, bool& m, ZRExploreServiceSession* s) override {
    return mReal->makePhoto(p, i, m, s);
  }
  int32_t makeFolder(const ZRQtPath& p, ZRExploreBaseItem*& i, bool& m, bool st, ZRExploreServiceSession* s) override {
    return mReal->makeFolder(p, i, m, st, s);
  }
  int32_t discoverPhoto(const ZRQtPath& p, ZRExploreBaseItem*& i, bool r) override { return mReal->discoverPhoto(p, i, r); }
  int32_t update(ZRExploreBaseItem* item, int32_t selector, ZRExploreServiceSession* s, QString& e) override {
    // The refusal comes before the real catalogue is asked, so nothing of the item is written and
    // the error text stays as the caller passed it. With `failing` = {B}, updates of A, B and C in
    // turn write A, refuse B and write C if the caller goes on. A null item is passed on, since it
    // has no key to look up.
    if (item != nullptr && failing.contains(item->key())) return kZRInvalidDataErr;
    return mReal->update(item, selector, s, e);
  }
  int32_t updatePath(const ZRQtPath& o, const ZRQtPath& n, ZRExploreServiceSession* s) override {
    return mReal->updatePath(o, n, s);
  }
  int32_t remove(const ZRExploreKey& k, bool r, ZRExploreServiceSession* s) override { return mReal->remove(k, r, s); }
  int32_t saveSmartAlbum(ZRExploreSearchParams* p, bool sp, __ZRProgress* g) override { return mReal->saveSmartAlbum(p, sp, g); }
  int32_t renameSmartAlbum(ZRExploreSearchParams* p, const QString& o, const QString& n, __ZRProgress* g) override {
    return mReal->renameSmartAlbum(p, o, n, g);
  }
  int32_t deleteSmartAlbum(ZRExploreSearchParams* p) override { return mReal->deleteSmartAlbum(p); }
  int32_t getSmartAlbumsCopy(QList<ZRExploreSearchParams*>& a) override { return mReal->getSmartAlbumsCopy(a); }
  ZRExploreSearchParams* getSmartAlbumByNameCopy(const QString& n) override { return mReal->getSmartAlbumByNameCopy(n); }
  ZRExploreSearchParams* getSmartAlbumByGuidCopy(const QString& g) override { return mReal->getSmartAlbumByGuidCopy(g); }
  ZRExploreMetadataModel* metadataModel() override { return mReal->metadataModel(); }
  QStringList getApertureOptions() override { return mReal->getApertureOptions(); }
  QStringList getIsoOptions() override { return mReal->getIsoOptions(); }
  QStringList getShutterSpeedOptions() override { return mReal->getShutterSpeedOptions(); }
  int32_t explore(const ZRQtPath& f, const ZRExploreParams& p, ZRExploreKey& k, __ZRProgress* g) override {
    return mReal->explore(f, p, k, g);
  }
  int32_t explore(const ZRQtPath& f, const ZRExploreParams& p, ZRExploreDSPathResultList& r, __ZRProgress* g) override {
    return mReal->explore(f, p, r, g);
  }
  int32_t searchSync(const ZRExploreSearchParams& p, const ZRExploreSortParams& s, ZRExploreResultView*& r,
                     __ZRProgress* g, ZRExploreServiceSession* x) override {
    return mReal->searchSync(p, s, r, g, x);
  }
  int32_t searchAdvancedSync(const ZRExploreSearchNode* n, const ZRExploreSortParams& s, ZRExploreResultView*& r,
                             __ZRProgress* g, ZRExploreServiceSession* x) override {
    return mReal->searchAdvancedSync(n, s, r, g, x);
  }
  int32_t catalogFolderSync(const QList<ZRExploreKey>& k, int32_t d, __ZRProgress* g) override {
    return mReal->catalogFolderSync(k, d, g);
  }
  int32_t getWatchedFolderScanProgress(const ZRQtPath& p) override { return mReal->getWatchedFolderScanProgress(p); }
  int32_t getRootFavorites(QList<ZRExploreKey>& k) override { return mReal->getRootFavorites(k); }
  void setPreviewGenerator(IExplorePreviewBridge* b) override { mReal->setPreviewGenerator(b); }
  ZRExploreDSWatcher* dataSourceWatcher() override { return mReal->dataSourceWatcher(); }
  int32_t resumeFavoriteWatchers(bool r) override { return mReal->resumeFavoriteWatchers(r); }
  void noteSidecarChanges(const ZRQtPath& f, const ZRExploreDSPathResultList& r) override { mReal->noteSidecarChanges(f, r); }
  int32_t resolveSidecarConflict(const ZRExploreKey& k, bool& c) override { return mReal->resolveSidecarConflict(k, c); }
  int32_t pauseWatchers() override { return mReal->pauseWatchers(); }
  int32_t resumeWatchers(bool r) override { return mReal->resumeWatchers(r); }
  int32_t pauseCataloger() override { return mReal->pauseCataloger(); }
  int32_t resumeCataloger() override { return mReal->resumeCataloger(); }
  bool isVolumeOnline(const ZRQtPath& v) override { return mReal->isVolumeOnline(v); }
  int32_t lookForNewSources() override { return mReal->lookForNewSources(); }
  void setMountTableFile(const QString& p) override { mReal->setMountTableFile(p); }
  // Listeners are kept by the real catalogue, so one added through the guard can be removed
  // through either object.
  void addListener(Listener* l, int32_t p) override { mReal->addListener(l, p); }
  void removeListener(Listener* l) override { mReal->removeListener(l); }

 protected:
  // Protected, so outside code cannot delete a guard or put one on the stack; it ends through
  // Release().
  ~GuardedCatalogue() override { mReal->Release(); }

 private:
  ZRExploreService* mReal;
};

// A started, active browse module over a catalogue of its own; the albums pane is the
// controller's. Refreshes of the grid are recorded instead of timed.
class AlbumWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    // The shared settings object may still hold values of an earlier test in memory, so emptying
    // the files alone would not give a fresh start.
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
    // This reference is the fixture's own and is given back in TearDown(), apart from the one the
    // guard takes.
    mReal = ZRExploreService::sharedInstanceAddRef();
    mGuard = new GuardedCatalogue(mReal);
    // The guard has to be in place before the controller and preview are made, so that code asking
    // for the shared catalogue from then on gets the one that counts and refuses.
    ZRExploreService::setSharedInstance(mGuard);
    // The undo stack belongs to the shared plugin and outlives a single test, so steps left by an
    // earlier one are dropped here.
    BRPlugin::sharedInstance()->clearUndoStack();
    mController = std::make_unique<BRController>(&mHost, BRControllerServices(apptest::context()));
    // The default source is the photos' folder: nothing asks, nothing outside is listed.
    BRDefaultSourceProviders sources = BRDefaultSourceProviders::systemProviders(BRServices(apptest::context()));
    // The path is read when the provider is called, not now; capturing `this` is enough because
    // the fixture outlives the controller that holds the provider.
    sources.favorites = [this] { return QList<ZRQtPath>{ZRQtPath(mPhotos.path(), true)}; };
    sources.volumes = sources.cloudServices = [] { return QList<ZRQtPath>(); };
    sources.prompt = [] { return ZRQtPath(); };
    // Set before startup(), so that the start already sees these sources and not the machine's own
    // folders and volumes.
    mController->sources()->setDefaultSourceProviders(sources);
    mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    // The host gets plain pointers to the same two views that startup() is given below; mPreview
    // keeps owning them.
    mHost.views.insert(0, mPreview->gridView());
    mHost.views.insert(6, mPreview.get());
    mController->startup(mPreview->gridView(), mPreview.get());
    mController->activate();
    mPreview->activate();
    // Replaces the starting of the grid's timers: a refresh only leaves its delay in mRefreshes
    // and does not fire by itself, so a test that needs one must run it. Requests for other timers
    // are neither started nor recorded. Installed after the activation, so refreshes asked for
    // while starting up are not in the list.
    grid()->setTimerStarter([this](QTimer& timer, int32_t milliseconds) {
      if (&timer == &grid()->refreshTimer()) mRefreshes.append(milliseconds);
    });
  }
  void TearDown() override {
    // Cleared while the controller and the catalogue still exist, so the steps let go of whatever
    // they hold before those go away.
    BRPlugin::sharedInstance()->clearUndoStack();
    // The runner is static and may capture a test's local variables, so it must not stay set for
    // the next test.
    BRAlbumsPane::setNameDialogRunner({});
    mController->shutdown();
    // The controller goes before the preview because startup() gave it pointers to the preview and
    // its grid view.
    mController.reset();
    mPreview.reset();
    // The real catalogue becomes the shared one again before the guard is released; otherwise the
    // shared instance would still name the guard. The service is shut down only after both
    // references are given back.
    ZRExploreService::setSharedInstance(mReal);
    mGuard->Release();
    mReal->Release();
    ZRExploreService::shutdownService();
    KLSettings::destroySharedInstance();
    ZRImageCacheMgr::closeUnused();
  }

  // Returns the real catalogue, not the guard. What the helpers below read and write is therefore
  // neither counted nor refused, and a test can inspect the records of keys in `failing`.
  ZRExploreService* service() { return mReal; }
  BRGridController* grid() { return mController->gridController(); }
  BRAlbumsPane* pane() { return mController->albumsPane(); }
  HBXUndoStack* stack() { return BRPlugin::sharedInstance()->undoStack(); }
  QString root() const { return mPhotos.path(); }

  ZRExploreKey keyOf(const QString& path) {
    ZRExploreKey key;
    // Whether the path is a folder is asked of the disk, so it should exist when this is called; a
    // missing one is looked up as a file. A failed lookup is recorded as a test failure and the
    // default key is returned.
    EXPECT_EQ(0, service()->keyFromPath(ZRQtPath(path, QFileInfo(path).isDir()), key));
    return key;
  }
  // Writes the photos into the folder and catalogues it: their keys in order.
  QList<ZRExploreKey> catalogue(const QString& folder, const QStringList& names) {
    // The files must be on disk before explore() runs, and the keys are asked for after it. They
    // follow `names`, not the catalogue's order: {"b.jpg", "a.jpg"} gives the key of b first.
    for (const QString& name : names) writePhoto(folder + QLatin1Char('/') + name);
    ZRExploreParams params;
    ZRExploreKey key;
    EXPECT_EQ(0, service()->explore(ZRQtPath(folder, true), params, key, nullptr));
    QList<ZRExploreKey> keys;
    for (const QString& name : names) keys.append(keyOf(folder + QLatin1Char('/') + name));
    return keys;
  }
  ZRExploreKey makeAlbum(const QString& name, const QList<ZRExploreKey>& members = {}) {
    auto* album = new ZRExploreAlbum();
    album->setName(name);
    album->setExists(true);
    QString error;
    EXPECT_EQ(0, service()->update(album, kExploreUpdateItem, nullptr, error));
    // The key is read after the album is saved and kept by value, since the photos below need only
    // the key and the record is released first.
    const ZRExploreKey key = album->key();
    album->Release();
    // Members join from the photos' side, as the commands do, so both sides agree.
    for (const ZRExploreKey& member : members) {
      ZRExplorePhoto* photo = nullptr;
      EXPECT_EQ(0, service()->readPhotoCopy(member, photo));
      // The failed read is already recorded above; skipping the photo lets the remaining members
      // still join.
      if (photo == nullptr) continue;
      photo->addAlbumMembership(key, QString());
      EXPECT_EQ(0, service()->update(photo, kExploreUpdateItem, nullptr, error));
      photo->Release();
    }
    return key;
  }
  // Reads membership from the album's record, while memberships() reads it from the photo's.
  // Checking both shows whether a run that was partly refused left the two sides in disagreement.
  // A failed read also gives an empty list, told from an empty album only by the recorded failure.
  QList<ZRExploreKey> members(const ZRExploreKey& album) {
    ZRExploreAlbum* record = nullptr;
    EXPECT_EQ(0, service()->readAlbumCopy(album, record));
    QList<ZRExploreKey> keys;
    if (record != nullptr) {
      record->getChildren(keys);
      record->Release();
    }
    return keys;
  }
  QList<ZRExploreKey> memberships(const ZRExploreKey& photoKey) {
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(0, service()->readPhotoCopy(photoKey, photo));
    QList<ZRExploreKey> albums;
    if (photo != nullptr) {
      albums = photo->albumMemberships();
      photo->Release();
    }
    return albums;
  }
  QString albumName(const ZRExploreKey& album) {
    ZRExploreAlbum* record = nullptr;
    EXPECT_EQ(0, service()->readAlbumCopy(album, record));
    // The name is copied out before the record is released; a failed read gives a null string.
    const QString name = record != nullptr ? record->name() : QString();
    if (record != nullptr) record->Release();
    return name;
  }
  // The rows of the pane in list order.
  QStringList rows() {
    // Takes the texts from the list widget, not from the catalogue, so it shows what the pane
    // displays at this moment.
    QStringList texts;
    for (int i = 0; i < pane()->albumsList()->count(); ++i) texts.append(pane()->albumsList()->item(i)->text());
    return texts;
  }

  // Members are destroyed in reverse order, so the two temporary folders, declared first, are
  // removed after the host, controller and preview are gone.
  QTemporaryDir mDatabase;
  QTemporaryDir mPhotos;
  FakeHost mHost;
  ZRExploreService* mReal = nullptr;
  // Tests reach the guard here to fill `failing` and to read the counters.
  GuardedCatalogue* mGuard = nullptr;
  std::unique_ptr<BRController> mController;
  std::unique_ptr<BRPreview> mPreview;
  // The delays in milliseconds, in the order the refreshes were asked for; its length tells how
  // many requests were made.
  QList<int32_t> mRefreshes;
};

}  // namespace albumtest
