// What the settings service's tests share: a service of their own on a database in a
// temporary folder, with the test kit's catalogue installed and a resolver that answers
// from it as the application's does; photos made in that catalogue; records with a given
// archive; a listener that keeps the messages; sidecars read back through the formats.
#pragma once

#include <ZRQtNd/ZRNDService.h>

#include <TestKit/FakeCatalogue.h>

#include "NDSidecarFormat.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <mutex>

namespace ndtest {

// The application object the menus need.
inline void ensureApplication() {
  static int argc = 1;
  static char name[] = "qtcore_nd_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

inline QString developType() { return QStringLiteral("com.mavrelsoftware.hbx.processplugin"); }

// +1: a photo settings record carrying the archive.
inline ZRNDPresetWrapper* makeRecord(const QByteArray& archive, int32_t usage = kZRNDUsagePhotoSettings) {
  auto* record = new ZRNDPresetWrapper();
  record->setUsage(usage);
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(archive.constData()), archive.size());
  record->setData(data);
  CFRelease(data);
  return record;
}

inline QByteArray archiveOf(const ZRNDPresetWrapper* record) {
  if (!record || !record->data()) return QByteArray();
  return QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(record->data())),
                    static_cast<int>(CFDataGetLength(record->data())));
}

// Answers as the application's resolver does: the sidecar of a catalogue photo is its
// folder, its base name and ".corvane"; counts the calls.
class CatalogueResolver : public IZRNDSidecarPathResolver {
 public:
  int32_t getSidecarPath(const QString& photoID, ZRQtPath& sidecarPath, bool& changed) override {
    ++calls;
    changed = false;
    ZRQtPath photo;
    const int32_t result = getPhotoPath(photoID, photo);
    if (result == 0 && !photo.isEmpty()) sidecarPath = ZRNDService::sidecarPathForImage(photo);
    return result;
  }
  int32_t getPhotoGUID(const ZRQtPath& photoPath, QString& photoID) override {
    ++calls;
    ZRExploreService* catalogue = ZRExploreService::sharedInstance();
    return catalogue ? catalogue->guidFromPath(photoPath, photoID) : 1063;
  }
  int32_t getPhotoPath(const QString& photoID, ZRQtPath& photoPath) override {
    ++calls;
    photoPath.clear();
    ZRExploreService* catalogue = ZRExploreService::sharedInstance();
    if (!catalogue) return 1063;
    ZRExplorePhoto* photo = nullptr;
    const int32_t result = catalogue->readPhotoCopy(photoID, photo, nullptr);
    if (photo) {
      photoPath = photo->path();
      photo->Release();
    }
    return result;
  }
  int calls = 0;
};

// A second connection to the settings database, as another process would open it: what it
// sees is what was committed.
class OutsideConnection {
 public:
  explicit OutsideConnection(const QString& file) {
    sqlite3_open_v2(QFile::encodeName(file).constData(), &mHandle, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(mHandle, 10000);
  }
  ~OutsideConnection() { sqlite3_close_v2(mHandle); }
  OutsideConnection(const OutsideConnection&) = delete;
  OutsideConnection& operator=(const OutsideConnection&) = delete;

  int exec(const QString& sql) { return sqlite3_exec(mHandle, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }
  // How many settings rows of the photo are committed.
  int rows(const QString& guid) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(mHandle, "SELECT COUNT(*) FROM settings WHERE guid = ?", -1, &statement, nullptr);
    const QByteArray text = guid.toUtf8();
    sqlite3_bind_text(statement, 1, text.constData(), text.size(), SQLITE_TRANSIENT);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return count;
  }

 private:
  sqlite3* mHandle = nullptr;
};

// Keeps every message the service posts.
class MessageLog : public ZRNDService::Listener {
 public:
  void message(const QList<ZRNDServiceMsg>& messages) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mMessages.append(messages);
  }
  QList<ZRNDServiceMsg> take() {
    std::lock_guard<std::mutex> lock(mMutex);
    QList<ZRNDServiceMsg> all;
    all.swap(mMessages);
    return all;
  }

 private:
  std::mutex mMutex;
  QList<ZRNDServiceMsg> mMessages;
};

// A started service over a fresh folder, a catalogue and a resolver; stopped at the end.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFolder.isValid());
    mCatalogue = new FakeCatalogue();
    ZRExploreService::setSharedInstance(mCatalogue);
    mResolver = new CatalogueResolver();
    QDir().mkpath(photos());
    ASSERT_EQ(0, start());
  }
  void TearDown() override {
    stop();
    mResolver->Release();
    ZRExploreService::setSharedInstance(nullptr);
    mCatalogue->Release();
  }

  // Starts the shared service with the test's folders (and the changes `adjust` makes).
  int32_t start(const std::function<void(ZRNDServiceInitParams&)>& adjust = nullptr) {
    ZRNDServiceInitParams params;
    params.dataStoreFolder = ZRQtPath(mFolder.filePath(QStringLiteral("NDService")), true);
    params.userPresetsFolder = ZRQtPath(mFolder.filePath(QStringLiteral("Presets")), true);
    params.catalogueGuid = QStringLiteral("catalogue-1");
    params.sidecarPathResolver = mResolver;
    params.writeSidecars = mWriteSidecars;
    if (adjust) adjust(params);
    const int32_t result = ZRNDService::startService(params);
    service = ZRNDService::sharedInstance();
    if (service) service->addListener(&log, 0);
    return result;
  }
  void stop() {
    if (service) service->removeListener(&log);
    ZRNDService::shutdownService();
    service = nullptr;
  }

  QString photos() const { return mFolder.filePath(QStringLiteral("Photos")); }
  QString path(const QString& name) const { return QDir(photos()).filePath(name); }

  // A catalogue photo at the path (the file itself is never needed); its guid.
  QString makePhoto(const QString& name) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    EXPECT_EQ(0, mCatalogue->makePhoto(ZRQtPath(path(name)), item, made, nullptr));
    const QString guid = item ? item->guid() : QString();
    if (item) item->Release();
    return guid;
  }

  // Stores a record with the archive for the photo; the result.
  int32_t store(const QString& guid, const QByteArray& archive, const QString& type = developType(),
                const QString& context = QString()) {
    ZRNDPresetWrapper* record = makeRecord(archive);
    const int32_t result = service->setSettingForPhoto(guid, type, record, false, context);
    record->Release();
    return result;
  }
  QByteArray stored(const QString& guid, const QString& type = developType()) {
    ZRNDPresetWrapper* record = nullptr;
    EXPECT_EQ(0, service->getSettingForPhotoCopy(guid, type, record));
    const QByteArray archive = archiveOf(record);
    if (record) record->Release();
    return archive;
  }

  // The sidecar file read back through the format's reader.
  static int32_t readSidecar(const QString& file, nd::SidecarContents& contents) {
    QFile sidecar(file);
    if (!sidecar.open(QIODevice::ReadOnly)) return -1;
    return nd::parseSidecar(sidecar.readAll(), contents);
  }

  QTemporaryDir mFolder;
  FakeCatalogue* mCatalogue = nullptr;
  CatalogueResolver* mResolver = nullptr;
  bool mWriteSidecars = false;
  ZRNDService* service = nullptr;
  MessageLog log;
};

}  // namespace ndtest
