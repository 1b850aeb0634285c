#include "KLExploreItemAndDescendants.h"

#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

// The code of a missing catalogue service in the file operations.
constexpr int32_t kNoCatalogueErr = 1036;

int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}

}  // namespace

KLExploreItemAndDescendants& KLExploreItemAndDescendants::operator=(const KLExploreItemAndDescendants& other) {
  if (this != &other) copy(other);
  return *this;
}

void KLExploreItemAndDescendants::releaseItemsAndDescendants() {
  for (ZRExploreBaseItem* item : mItems) item->Release();
  mItems.clear();
  for (const auto& types : mSettings)
    for (ZRNDPresetWrapper* wrapper : types) wrapper->Release();
  mSettings.clear();
}

void KLExploreItemAndDescendants::copy(const KLExploreItemAndDescendants& other) {
  // Retain first: `other` may share what this releases.
  for (ZRExploreBaseItem* item : other.mItems) item->AddRef();
  for (const auto& types : other.mSettings)
    for (ZRNDPresetWrapper* wrapper : types) wrapper->AddRef();
  const QList<ZRExploreBaseItem*> items = other.mItems;
  const QMap<QString, QMap<QString, ZRNDPresetWrapper*>> settings = other.mSettings;
  releaseItemsAndDescendants();
  mItems = items;
  mSettings = settings;
}

int32_t KLExploreItemAndDescendants::saveItemAndDescendants(ZRExploreService* catalogue, const ZRQtPath& path) {
  if (path.isEmpty()) return logged(kZRBadArgumentErr, __LINE__);
  releaseItemsAndDescendants();
  if (!catalogue) return logged(kNoCatalogueErr, __LINE__);
  int32_t result = catalogue->getExploreItemAndDescendants(path, mItems);
  if (result != 0) return logged(result, __LINE__);
  ZRHeldCore<ZRNDService> settings(ZRNDService::sharedInstanceAddRef());
  if (!settings.get()) return 0;  // no settings to save
  for (ZRExploreBaseItem* item : mItems) {
    if (item->type() != kExploreItemTypePhoto) continue;
    const QString guid = item->guid();
    QList<QString> types;
    result = settings.get()->getSettingTypesForPhoto(guid, types);
    if (result != 0) return logged(result, __LINE__);
    for (const QString& type : types) {
      ZRNDPresetWrapper* wrapper = nullptr;
      result = settings.get()->getSettingForPhotoCopy(guid, type, wrapper);
      if (result != 0) return logged(result, __LINE__);
      if (!wrapper) continue;
      if (ZRNDPresetWrapper* old = mSettings[guid].value(type, nullptr)) old->Release();
      mSettings[guid].insert(type, wrapper);
    }
  }
  return 0;
}

int32_t KLExploreItemAndDescendants::restoreItemAndDescendants(ZRExploreService* catalogue) const {
  if (!catalogue) return logged(kNoCatalogueErr, __LINE__);
  ZRHeldCore<ZRNDService> settings(ZRNDService::sharedInstanceAddRef());
  for (ZRExploreBaseItem* saved : mItems) {
    // Stored as a new record: a copy without its old key, so the snapshot can be played
    // back again. Its metadata counts as changed, so the catalogue stores it with it.
    ZRExploreBaseItem* item = saved->createCopy();
    item->setID(ZRExploreKey());
    if (auto* photo = dynamic_cast<ZRExplorePhoto*>(item)) {
      if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
        {
          ZRExploreMetadataLocker lock(properties);
          properties->setModified(true);
        }
        properties->Release();
      }
    }
    QString errorText;
    int32_t result = catalogue->update(item, kExploreUpdateItem, nullptr, errorText);
    if (result == 0 && item->parent().isValid()) result = catalogue->reparent(item);
    const QString guid = item->guid();
    const bool isPhoto = item->type() == kExploreItemTypePhoto;
    item->Release();
    if (result != 0) return logged(result, __LINE__);
    if (!isPhoto || !settings.get()) continue;
    // The settings come back first from the photo's sidecar, which came back with it: as
    // they were, with their ids and dates, and the sidecar as it is. Only what it does not
    // give (no sidecar, or the record's guid changed) is stored anew from the snapshot, and
    // then the sidecar is written.
    bool changed = false;
    if (settings.get()->updateFromSidecarByPhotoPath(saved->path(), changed) != 0) changed = false;
    // The catalogue keeps the guid unless another record took it meanwhile; the settings
    // go to the guid the record has now.
    const QMap<QString, ZRNDPresetWrapper*> types = mSettings.value(saved->guid());
    bool stored = false;
    for (auto it = types.constBegin(); it != types.constEnd(); ++it) {
      ZRNDPresetWrapper* present = nullptr;
      if (settings.get()->getSettingForPhotoCopy(guid, it.key(), present) == 0 && present != nullptr) {
        present->Release();
        continue;
      }
      result = settings.get()->setSettingForPhoto(guid, it.key(), it.value(), false, QString());
      if (result != 0) return logged(result, __LINE__);
      stored = true;
    }
    if (!stored) continue;
    result = settings.get()->updateSidecar(guid, true, false);
    if (result != 0) return logged(result, __LINE__);
  }
  return 0;
}
