// Smart albums' stored criteria from outside (the catalogue file may hold anything): what
// reads must hold only values in range and store to a form that reads back the same. Then
// the criteria go where the catalogue uses them, over its rows: saved as a smart album of a
// running catalogue of a few photos (its members evaluated in the database), read back
// from its row, searched for, and followed by a write to a photo, every step a success.
#include "ExploreSmartAlbumCodec.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreSortParams.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <stddef.h>
#include <stdint.h>

namespace {

// A catalogue for the whole run: three photos with ratings, labels, keywords and titles.
struct Catalogue {
  QTemporaryDir database;
  QTemporaryDir photos;
  QStringList paths;
  ZRExploreService* service = nullptr;

  Catalogue() {
    static int argc = 1;
    static char name[] = "fuzz_smart_album_criteria";
    static char* argv[] = {name, nullptr};
    // The service's notification thread needs the application object.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    if (ZRExploreService::startService(ZRQtPath(database.path(), true)) != 0) return;
    service = ZRExploreService::sharedInstance();
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(qRgb(120, 30, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    const struct {
      const char* name;
      int rating;
      const char* label;
      const char* keyword;
    } kPhotos[] = {{"a.jpg", 5, "Red", "harbour"}, {"b.jpg", 2, "", "hill"}, {"c.jpg", 0, "Green", ""}};
    for (const auto& photo : kPhotos) {
      const QString path = QDir(photos.path()).filePath(QString::fromLatin1(photo.name));
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) continue;
      file.close();
      ZRExploreBaseItem* item = nullptr;
      bool made = false;
      if (service->makePhoto(ZRQtPath(path), item, made) != 0 || item == nullptr) continue;
      auto* stored = dynamic_cast<ZRExplorePhoto*>(item);
      if (stored != nullptr) {
        auto* properties = new ZRExploreMetadataProperties();
        {
          ZRExploreMetadataLocker lock(properties);
          properties->setRating(photo.rating);
          if (*photo.label) properties->setLabel(QString::fromLatin1(photo.label));
          if (*photo.keyword) properties->setKeywords({QString::fromLatin1(photo.keyword)}, true);
          properties->setTitle(QStringLiteral("Title of ") + QString::fromLatin1(photo.name), true);
        }
        stored->setMetadataProperties(properties);
        properties->Release();
        service->update(stored, kExploreUpdateMetadata);
        paths << path;
      }
      item->Release();
    }
  }
};

Catalogue& catalogue() {
  static Catalogue* instance = new Catalogue();
  return *instance;
}

// The stored criteria as a smart album over the catalogue's rows.
void overTheRows(const ZRExploreSearchParams& read) {
  Catalogue& world = catalogue();
  ZRExploreService* service = world.service;
  if (service == nullptr || world.paths.isEmpty()) __builtin_trap();
  auto* params = new ZRExploreSearchParams(read);
  params->setName(QStringLiteral("fuzz"));
  params->setId(QString());
  // Saving evaluates the members in the database.
  if (service->saveSmartAlbum(params, true, nullptr) != 0 || params->id().isEmpty()) __builtin_trap();
  // Read back from its row.
  ZRExploreSearchParams* stored = service->getSmartAlbumByGuidCopy(params->id());
  if (stored == nullptr) __builtin_trap();
  ZRExploreSearchParams compared(*stored);
  compared.setName(read.name());
  compared.setId(read.id());
  compared.setPublished(read.published());
  stored->Release();
  ZRExploreSearchParams expected(read);
  if (!(compared == expected)) __builtin_trap();
  // Searched for: a view over the rows, and only photos the catalogue holds.
  ZRExploreResultView* view = nullptr;
  const int32_t searched = service->searchSync(*params, ZRExploreSortParams(), view);
  if (searched == 0 && view != nullptr) {
    if (view->count() > world.paths.size()) __builtin_trap();
    for (const ZRExploreKey& key : view->keys())
      if (!world.paths.contains(key.show())) __builtin_trap();
  }
  if (view != nullptr) view->Release();
  // A write to a photo: every smart album's criteria are tested against its row.
  ZRExplorePhoto* photo = nullptr;
  if (service->readPhotoCopy(world.paths.first(), photo) != 0 || photo == nullptr) __builtin_trap();
  if (service->update(photo, kExploreUpdateMetadata) != 0) __builtin_trap();
  photo->Release();
  if (service->deleteSmartAlbum(params) != 0) __builtin_trap();
  params->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  ZRExploreSearchParams read;
  if (explore::decodeSmartAlbumCriteria(bytes, read) != 0) return 0;
  if (read.rating() < 0 || read.rating() > 5 || read.fileType() < 0 || read.fileType() > 7 || read.width() < 0 ||
      read.orientation() < 0 || read.orientation() > 3)
    __builtin_trap();
  QByteArray stored;
  // Texts the XML form cannot carry never come out of it.
  if (explore::encodeSmartAlbumCriteria(read, stored) != 0) __builtin_trap();
  ZRExploreSearchParams again;
  if (explore::decodeSmartAlbumCriteria(stored, again) != 0 || !(again == read)) __builtin_trap();
  overTheRows(read);
  return 0;
}
