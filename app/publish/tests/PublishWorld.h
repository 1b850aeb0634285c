// A publishing world for the controller, job and photo tests: the fake catalogue and
// settings service, the loopback metadata stand-in, a local drive, a controller of its own
// over a private data folder (put in place of the process's), and what the controller
// said: its messages and warnings.
#pragma once

#include "PublishTestSupport.h"
#include "AppServicesForTests.h"

#include "YSConfig.h"
#include "YSCtrlr.h"
#include "YSDeleteMgr.h"
#include "YSNetwork.h"
#include "YSPhoto.h"

#include <TestKit/FakeCatalogue.h>
#include <TestKit/FakeMetadataServer.h>
#include <TestKit/FakeNDService.h>
#include <ZRQtRemote/ZRHttp.h>

#include <leveldb/write_batch.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <mutex>

inline const QString kWorldClientKey = QStringLiteral("0123456789abcdef0123456789abcdef01");

// The fake catalogue with writes that can be made to fail.
class TestCatalogue : public FakeCatalogue {
 public:
  using FakeCatalogue::update;
  std::atomic<bool> failUpdates{false};
  int32_t update(ZRExploreBaseItem* item, int32_t selector, ZRExploreServiceSession* session,
                 QString& errorText) override {
    if (failUpdates.load()) return 1026;
    return FakeCatalogue::update(item, selector, session, errorText);
  }
  // The child keys handed out by reads that asked for an item's contents (reads of the
  // item's own fields, kExploreReadItemOnly, are not counted whatever the fake copies).
  std::atomic<long> childKeysRead{0};
  using FakeCatalogue::readCopy;
  int32_t readCopy(const ZRExploreKey& key, int32_t options, ZRExploreBaseItem*& item,
                   ZRExploreServiceSession* session) override {
    const int32_t result = FakeCatalogue::readCopy(key, options, item, session);
    if (item != nullptr && options != kExploreReadItemOnly) {
      QList<ZRExploreKey> children;
      item->getChildren(children);
      childKeysRead += children.size();
    }
    return result;
  }
  // Called as a listener is removed, before the removal (which waits for a delivery in
  // progress, as the real catalogue's does).
  std::function<void()> onRemoveListener;
  void removeListener(Listener* listener) override {
    if (onRemoveListener) onRemoveListener();
    FakeCatalogue::removeListener(listener);
  }
};

struct PublishWorld {
  TestCatalogue* catalogue = new TestCatalogue();
  FakeNDService* settings = new FakeNDService();
  FakeMetadataServer server;
  DriveFixture drive;
  QTemporaryDir data;
  YSCtrlr* controller = nullptr;
  bool reachable = true;

  mutable std::mutex lock;
  QList<int> messages;
  QStringList warnings;

  // `devPlist`: the contents of "dev_server.plist" (none when empty).
  explicit PublishWorld(const QByteArray& devPlist = QByteArray(), bool start = true) {
    ensureApplication();
    ZRHttp::allowRequests();
    catalogue->setDatabaseGuid(QStringLiteral("catalogue-guid"));
    ZRExploreService::setSharedInstance(catalogue);
    ZRNDService::setSharedInstance(settings);
    apptest::services().network().setProbe([this]() { return reachable; });
    if (!devPlist.isEmpty()) {
      QFile file(data.path() + QStringLiteral("/dev_server.plist"));
      file.open(QIODevice::WriteOnly);
      file.write(devPlist);
    }
    YSCtrlr::sWarningHook = [this](const QString& text, const QString& info) {
      std::lock_guard<std::mutex> guard(lock);
      warnings << text + QStringLiteral(" | ") + info;
    };
    controller = new YSCtrlr(YSServices{apptest::context()});
    YSCtrlr::setSharedInstance(controller);
    QObject::connect(controller, &YSCtrlr::publishMsg, controller, [this](YSPublishMsg msg) {
      std::lock_guard<std::mutex> guard(lock);
      messages << msg.mType;
    }, Qt::DirectConnection);
    if (start) initialize();
  }

  ~PublishWorld() {
    waitIdle();
    controller->shutdown();
    controller->shutdownMainThread();
    YSCtrlr::setSharedInstance(nullptr);
    delete controller;
    YSCtrlr::sWarningHook = nullptr;
    apptest::services().network().setProbe(nullptr);
    ZRNDService::setSharedInstance(nullptr);
    ZRExploreService::setSharedInstance(nullptr);
    settings->Release();
    catalogue->Release();
  }

  int32_t initialize() {
    const int32_t result = controller->initializeInFolder(nullptr, data.path(), server.baseAddress(), kWorldClientKey);
    // YS_TRACE=1 writes the publish log to the standard error stream (when a test fails).
    if (qEnvironmentVariableIsSet("YS_TRACE")) {
      YSDefs::sLogParams().level = 4;
      YSDefs::sLogParams().mode = ZRQtLog::kModeLogAndTrace;
    }
    return result;
  }

  YSDatabase* store() const { return controller->database(); }
  // The catalogue through the service's interface (the fake's overrides hide its overloads).
  ZRExploreService* service() const { return catalogue; }

  // Signs in to the local drive and names the catalogue, as the preferences do.
  bool signIn() {
    controller->onReachabilityChanged(true);
    if (!controller->acquireUserAuthorization(nullptr, kZRRemoteServiceLocalFolder)) return false;
    controller->setCatalogDisplayName(QStringLiteral("Desk"));
    return controller->isAuthorized();
  }

  bool waitIdle() const {
    return eventually(
        [this]() { return !controller->isSyncing() && controller->jobsFinished() == controller->jobsQueued(); });
  }
  void syncAndWait() {
    controller->syncNow();
    waitIdle();
  }

  QList<int> takeMessages() {
    std::lock_guard<std::mutex> guard(lock);
    QList<int> out = messages;
    messages.clear();
    return out;
  }
  QStringList takeWarnings() {
    std::lock_guard<std::mutex> guard(lock);
    QStringList out = warnings;
    warnings.clear();
    return out;
  }

  // A catalogued photo (folder item included) at `path` with optional metadata.
  ZRExplorePhoto* addPhoto(const QString& path, ZRExploreMetadataProperties* properties = nullptr) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    catalogue->makePhoto(ZRQtPath(path), item, made, nullptr);
    auto* photo = static_cast<ZRExplorePhoto*>(item);
    // The fake leaves the disk alone: the file's time is what a real catalogue reads.
    const QFileInfo info(path);
    if (info.exists()) {
      photo->setDateModified(info.lastModified());
      catalogue->update(photo);
    }
    if (properties) {
      photo->setMetadataProperties(properties);
      catalogue->update(photo, kExploreUpdateMetadata);
    }
    return photo;
  }

  // An album holding the photos, published or not (the publish mark set as the albums
  // pane sets it); its explore id.
  QString addAlbum(const QString& name, const QList<ZRExplorePhoto*>& photos, bool published) {
    auto* album = new ZRExploreAlbum();
    album->setName(name);
    catalogue->update(album);
    for (ZRExplorePhoto* photo : photos) {
      album->addItem(photo->key());
      photo->addAlbumMembership(album->key(), album->guid());
      catalogue->update(photo);
    }
    album->setPublished(published);
    catalogue->update(album);
    const QString id = album->key().show();
    album->Release();
    return id;
  }

  // The published album's catalogue change that the albums pane causes.
  void postPublishChange(const QString& albumId, ExploreItemType type = kExploreItemTypeAlbum) {
    ZRExploreServiceChange change(kExploreMessageUpdate, type, ZRExploreKey(albumId));
    change.setFlags(kExploreHintPublishChange);
    catalogue->postChanges({change});
  }

  QStringList pendingToPublish() const {
    QStringList toPublish, toRemove;
    store()->photosNeedPublishing(toPublish, toRemove);
    return toPublish;
  }
  QStringList pendingToRemove() const {
    QStringList toPublish, toRemove;
    store()->photosNeedPublishing(toPublish, toRemove);
    return toRemove;
  }
};
