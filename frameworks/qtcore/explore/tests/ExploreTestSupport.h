// What the catalogue's tests share: a service of their own on a database in a temporary
// folder, a listener that keeps the change messages and waits for them, and small photo
// files.
#pragma once

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreService.h>

#include "ZRTestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace exploretest {

// The application object the service's notification thread (a Qt event loop) needs.
inline void ensureApplication() {
  static int argc = 1;
  static char name[] = "qtcore_explore_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// How long a test waits for a message before it fails; generous for loaded machines.
inline std::chrono::milliseconds waitLimit() {
  const char* value = std::getenv("ZR_TEST_WAIT_MS");
  return std::chrono::milliseconds(value ? std::atoi(value) : 20000);
}

// The bytes of a small JPEG of one colour.
inline QByteArray jpegBytes(int width = 16, int height = 12, QRgb colour = qRgb(200, 40, 90)) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Keeps every batch the catalogue reports, and the thread each arrived on.
class ChangeLog : public ZRExploreService::Listener {
 public:
  void message(const QList<ZRExploreServiceChange>& changes) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mBatches.push_back(changes);
    mThreads.push_back(QThread::currentThread());
    for (const ZRExploreServiceChange& change : changes) mChanges.push_back(change);
    mArrived.notify_all();
  }

  // Waits until the condition holds over everything received; false after the limit.
  bool waitUntil(const std::function<bool(const std::vector<ZRExploreServiceChange>&)>& done) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mArrived.wait_for(lock, waitLimit(), [&]() { return done(mChanges); });
  }
  // Waits for a change of the kind and key.
  bool waitFor(ZRExploreMessage kind, const QString& key) {
    return waitUntil([&](const std::vector<ZRExploreServiceChange>& all) {
      for (const ZRExploreServiceChange& change : all)
        if (change.kind() == kind && change.key().show() == key) return true;
      return false;
    });
  }
  std::vector<ZRExploreServiceChange> changes() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mChanges;
  }
  std::vector<QThread*> threads() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mThreads;
  }
  size_t batchCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mBatches.size();
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mChanges.clear();
    mBatches.clear();
    mThreads.clear();
  }

 private:
  std::mutex mMutex;
  std::condition_variable mArrived;
  std::vector<QList<ZRExploreServiceChange>> mBatches;
  std::vector<QThread*> mThreads;
  std::vector<ZRExploreServiceChange> mChanges;
};

// A running shared service on a database of its own, with a change log listening; a
// temporary folder for photos beside it. Shut down at the end.
class ExploreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ASSERT_TRUE(mDatabaseFolder.isValid());
    ASSERT_TRUE(mPhotos.isValid());
    start();
  }
  void TearDown() override {
    stop();
    if (HasFailure()) std::fprintf(stderr, "Process log:\n%s", mLogLines.all().c_str());
  }

  void start(bool checkConsistency = false) {
    ASSERT_EQ(ZRExploreService::startService(ZRQtPath(mDatabaseFolder.path(), true), checkConsistency), 0);
    service()->addListener(&mLog, 400);
  }
  void stop() {
    if (ZRExploreService* running = ZRExploreService::sharedInstance()) running->removeListener(&mLog);
    ZRExploreService::shutdownService();
  }
  ZRExploreService* service() { return ZRExploreService::sharedInstance(); }
  // Returns once every change of the writes made so far has reached the log: batches
  // arrive in commit order, so a marker write's own message comes after all of them.
  void settle() {
    auto* marker = new ZRExploreAlbum();
    marker->setName(QStringLiteral("settle"));
    ASSERT_EQ(service()->update(marker), 0);
    const QString key = marker->key().show();
    mMarkers.insert(key);
    marker->Release();
    ASSERT_TRUE(mLog.waitFor(kExploreMessageAdd, key));
    ASSERT_EQ(service()->remove(ZRExploreKey(key), true), 0);
    ASSERT_TRUE(mLog.waitFor(kExploreMessageRemove, key));
  }
  // settle(), then the changes since the last call without the marker's own.
  std::vector<ZRExploreServiceChange> takeChanges() {
    settle();
    std::vector<ZRExploreServiceChange> kept;
    for (const ZRExploreServiceChange& change : mLog.changes())
      if (!mMarkers.contains(change.key().show())) kept.push_back(change);
    mLog.clear();
    return kept;
  }
  // Marks the folder catalogued (a root of the folders pane), as its "+" does.
  void markCataloguedRoot(const QString& folder) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    ASSERT_EQ(service()->makeFolder(ZRQtPath(folder, true), item, made, false), 0);
    item->setFavoriteRoot(true);
    item->incrementFavorite();
    ASSERT_EQ(service()->update(item), 0);
    item->Release();
  }
  // Changes the stored metadata of the photo at the path (made when the catalogue has none)
  // and writes it back.
  void editMetadata(const QString& path, const std::function<void(ZRExploreMetadataProperties&)>& edit) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    ASSERT_EQ(service()->makePhoto(ZRQtPath(path), item, made), 0) << path.toStdString();
    auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
    ASSERT_NE(photo, nullptr);
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    if (!properties) {
      properties = new ZRExploreMetadataProperties();
      photo->setMetadataProperties(properties);
    }
    {
      ZRExploreMetadataLocker lock(properties);
      edit(*properties);
    }
    properties->Release();
    EXPECT_EQ(service()->update(photo, kExploreUpdateMetadata), 0);
    photo->Release();
  }
  // The names of the view's items, sorted.
  static QStringList namesOf(const ZRExploreResultView* view) {
    QStringList names;
    for (const ZRExploreKey& key : view->keys()) names << key.show().mid(key.show().lastIndexOf('/') + 1);
    names.sort();
    return names;
  }
  QString photos() const { return QDir(mPhotos.path()).canonicalPath(); }
  QString databaseFolder() const { return mDatabaseFolder.path(); }

  zrtest::LogCapture mLogLines;
  QSet<QString> mMarkers;  // keys of settle()'s marker albums
  QTemporaryDir mDatabaseFolder;
  QTemporaryDir mPhotos;
  ChangeLog mLog;
};

}  // namespace exploretest
