// A sidecar from outside as the settings service meets it beside a photo: taken into the
// store (all of the photo's entry, then what is newer), composed back into the file with
// the store's entry, and taken out of it again when the photo goes. Whatever the file
// held, the service takes a photo's entry whole or not at all, and a file it rewrites still
// reads and keeps the other photos' entries and the keys it does not know.
#include "NDSidecarFormat.h"

#include <ZRCore/ZRErrors.h>

#include <ZRQtNd/IZRNDSidecarPathResolver.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRNDServiceInitParams.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stddef.h>
#include <stdint.h>

namespace {

// The one photo of the run and its sidecar; the photo's guid is the one the input names
// first (so that its entry is the photo's), else a fixed one.
class OnePhotoResolver : public IZRNDSidecarPathResolver {
 public:
  QString guid;
  ZRQtPath photo;
  ZRQtPath sidecar;

  int32_t getSidecarPath(const QString& photoID, ZRQtPath& sidecarPath, bool& changed) override {
    changed = false;
    sidecarPath = photoID == guid ? sidecar : ZRQtPath();
    return 0;
  }
  int32_t getPhotoGUID(const ZRQtPath& photoPath, QString& photoID) override {
    photoID = photoPath == photo ? guid : QString();
    return 0;
  }
  int32_t getPhotoPath(const QString& photoID, ZRQtPath& photoPath) override {
    photoPath = photoID == guid ? photo : ZRQtPath();
    return 0;
  }
};

struct World {
  QTemporaryDir folder;
  OnePhotoResolver* resolver = new OnePhotoResolver();
  ZRNDService* service = nullptr;

  World() {
    resolver->photo = ZRQtPath(folder.filePath(QStringLiteral("IMG_1.jpg")));
    resolver->sidecar = ZRNDService::sidecarPathForImage(resolver->photo);
    ZRNDServiceInitParams params;
    params.dataStoreFolder = ZRQtPath(folder.filePath(QStringLiteral("NDService")), true);
    params.userPresetsFolder = ZRQtPath(folder.filePath(QStringLiteral("Presets")), true);
    params.catalogueGuid = QStringLiteral("fuzz-catalogue");
    params.sidecarPathResolver = resolver;
    if (ZRNDService::startService(params) == 0) service = ZRNDService::sharedInstance();
  }
};

World& world() {
  // Kept for the whole run: starting the service is the costly part.
  static World* instance = new World();
  return *instance;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The other photos' entries and the file's own unknown keys: what a rewrite must keep.
bool keepsTheRest(const nd::SidecarContents& before, const nd::SidecarContents& after, const QString& guid) {
  if (after.otherKeys != before.otherKeys) return false;
  for (auto it = before.photos.constBegin(); it != before.photos.constEnd(); ++it)
    if (it.key() != guid && after.photos.value(it.key()) != it.value()) return false;
  for (auto it = after.photos.constBegin(); it != after.photos.constEnd(); ++it)
    if (it.key() != guid && !before.photos.contains(it.key())) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  if (w.service == nullptr) __builtin_trap();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  nd::SidecarContents before;
  const int32_t parsed = nd::parseSidecar(bytes, before);
  const QString guid = parsed == 0 && !before.photos.isEmpty() ? before.photos.firstKey() : QStringLiteral("fuzz-photo");
  w.resolver->guid = guid;
  const QString sidecar = w.resolver->sidecar.text();
  {
    QFile file(sidecar);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) return 0;
  }

  // Take-in: the store holds nothing of the photo, so the whole entry is taken, or none.
  w.service->setWriteSidecars(false);
  const int32_t taken = w.service->updateSidecar(guid, false, true);
  QList<QString> types;
  if (w.service->getSettingTypesForPhoto(guid, types) != 0) __builtin_trap();
  const nd::SidecarPhoto entry = before.photos.value(guid);
  if (taken == 0 && parsed == 0 && before.photos.contains(guid)) {
    if (types.size() != entry.settings.size()) __builtin_trap();
    for (auto it = entry.settings.constBegin(); it != entry.settings.constEnd(); ++it) {
      ZRNDPresetWrapper* record = nullptr;
      if (w.service->getSettingForPhotoCopy(guid, it.key(), record) != 0 || record == nullptr) __builtin_trap();
      const QByteArray archive = record->data() != nullptr
                                     ? QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(record->data())),
                                                  static_cast<int>(CFDataGetLength(record->data())))
                                     : QByteArray();
      record->Release();
      if (archive != it.value().data) __builtin_trap();
    }
  } else if (taken != 0 && !types.isEmpty()) {
    __builtin_trap();  // a failed take-in leaves nothing half taken
  }
  bool changed = false;
  w.service->updateFromSidecarByPhotoPath(w.resolver->photo, changed);

  // Compose: the store's entry written into the file the input made.
  w.service->setWriteSidecars(true);
  const QByteArray onDisk = readAll(sidecar);
  const int32_t written = w.service->updateSidecar(guid, true, false);
  const QByteArray rewritten = readAll(sidecar);
  if (written == 0 && rewritten != onDisk) {
    nd::SidecarContents after;
    if (QFile::exists(sidecar) && nd::parseSidecar(rewritten, after) != 0) __builtin_trap();
    // A file that read is kept around the photo's entry; a damaged one is written anew.
    if (parsed == 0 && !keepsTheRest(before, after, guid)) __builtin_trap();
  }
  if (parsed == kZRNotSupportedErr && rewritten != bytes) __builtin_trap();  // a newer version's file is left alone

  // The photo goes: its entry leaves the file, the rest stays.
  const QByteArray beforeDelete = readAll(sidecar);
  if (w.service->deletePhoto(guid) == 0) {
    const QByteArray left = readAll(sidecar);
    nd::SidecarContents kept, remaining;
    if (left != beforeDelete && nd::parseSidecar(beforeDelete, kept) == 0) {
      if (QFile::exists(sidecar)) {
        if (nd::parseSidecar(left, remaining) != 0 || remaining.photos.contains(guid)) __builtin_trap();
        if (!keepsTheRest(kept, remaining, guid)) __builtin_trap();
      }
    }
  }
  types.clear();
  w.service->getSettingTypesForPhoto(guid, types);
  if (!types.isEmpty()) __builtin_trap();
  QFile::remove(sidecar);
  return 0;
}
