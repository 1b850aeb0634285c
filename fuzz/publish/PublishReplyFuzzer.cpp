// A reply body of the metadata server as the client reads it: the strict parse, the diff
// reply's checks, the database id offered in a header, and the HTTP log's redaction. A
// diff reply that parses is then applied as the publish job applies it, to the photos of
// a publish store over a catalogue: what comes in from a phone leaves every rating within
// 0 to 5 and every flag one the catalogue knows, in the catalogue and in the store alike.
#include "YSDatabase.h"
#include "AppServicesForTests.h"
#include "YSDefs.h"
#include "YSPhoto.h"
#include "YSPublishJob.h"
#include "ZRCloud.h"

#include <TestKit/FakeCatalogue.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtRemote/ZRHttpLog.h>
#include <ZRQtRemote/ZRHttpOp.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <stddef.h>
#include <stdint.h>

namespace {

// The store's photos "g0" to "g2", each a photo of the catalogue.
struct World {
  QTemporaryDir folder;
  FakeCatalogue* catalogue = new FakeCatalogue();
  YSDatabase* store = new YSDatabase();
  YSPublishJobPublish* job = new YSPublishJobPublish(YSServices{apptest::context()});
  QMap<QString, QString> guids;  // store id -> catalogue guid
  bool ready = false;

  World() {
    static int argc = 1;
    static char name[] = "fuzz_publish_reply";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    ZRExploreService::setSharedInstance(catalogue);
    store->setPath(QDir(folder.path()).filePath(QString::fromLatin1(YSDatabase::kFolderName)));
    int version = 0;
    if (store->open(QStringLiteral("fuzz-catalogue"), version) != 0) return;
    for (int i = 0; i < 3; ++i) {
      ZRExploreBaseItem* item = nullptr;
      bool made = false;
      catalogue->makePhoto(ZRQtPath(QDir(folder.path()).filePath(QStringLiteral("IMG_%1.jpg").arg(i))), item, made,
                           nullptr);
      if (item == nullptr) return;
      guids.insert(QStringLiteral("g%1").arg(i), item->guid());
      item->Release();
    }
    job->setDatabase(store);
    ready = true;
  }

  // The catalogue through the service's interface (the fake's overrides hide its overloads).
  ZRExploreService* service() const { return catalogue; }

  // Every photo back to no rating and no flag, in the catalogue and the store, at a time
  // any change of the input is later than.
  void reset() {
    for (auto it = guids.constBegin(); it != guids.constEnd(); ++it) {
      ZRExplorePhoto* photo = nullptr;
      service()->readPhotoCopy(it.value(), photo);
      if (photo == nullptr) __builtin_trap();
      auto* properties = new ZRExploreMetadataProperties();
      photo->setMetadataProperties(properties);
      properties->Release();
      service()->update(photo, kExploreUpdateMetadata);
      photo->Release();
      auto* record = new YSPhoto();
      record->mGlobalId = it.key();
      record->mExploreGlobalId = it.value();
      record->setRating(0, QDateTime::fromSecsSinceEpoch(1, Qt::UTC));
      record->setFlag(QString(), QDateTime::fromSecsSinceEpoch(1, Qt::UTC));
      store->addPhoto(nullptr, *record);
      record->Release();
    }
  }

  void check() {
    for (auto it = guids.constBegin(); it != guids.constEnd(); ++it) {
      ZRExplorePhoto* photo = nullptr;
      service()->readPhotoCopy(it.value(), photo);
      if (photo == nullptr) __builtin_trap();
      int32_t rating = 0, flag = 0;
      if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
        {
          ZRExploreMetadataLocker lock(properties);
          rating = properties->rating();
          flag = properties->userFlag();
        }
        properties->Release();
      }
      photo->Release();
      if (rating < 0 || rating > 5) __builtin_trap();
      if (flag != 0 && flag != 2 && flag != 4) __builtin_trap();
      auto* record = new YSPhoto();
      if (!store->photoWithID(it.key(), *record)) __builtin_trap();
      // What the store says was applied is what the catalogue holds.
      if (record->number(YSPhoto::kRating) != rating) __builtin_trap();
      record->Release();
    }
  }
};

World& world() {
  static World* instance = new World();
  return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QJsonObject reply;
  if (ZRHttpOp::parseObject(bytes, reply)) {
    uint32_t diffTime = 0;
    int32_t count = 0;
    QJsonArray updates;
    if (ZRCloud::parseDiffReply(reply, diffTime, count, updates)) {
      World& w = world();
      if (!w.ready) __builtin_trap();
      w.reset();
      w.job->applyDiff(count, updates);
      w.check();
    }
  }
  ZRCloud::isValidDatabaseId(QString::fromLatin1(bytes));
  ZRHttpLog::bodyText(bytes);
  ZRHttpLog::headerLine(bytes.left(64), bytes.mid(64));
  return 0;
}
