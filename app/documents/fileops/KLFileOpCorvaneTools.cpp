#include "KLFileOpCorvaneTools.h"

#include "KLFileOpItem.h"
#include "KLFileOpItemGroup.h"

#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/ZRHeld.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QDir>
#include <QFileInfo>

bool KLFileOpCorvaneTools::takesAlong(const KLFileOpItem* item, const ZRQtPath& destination) {
  // Kept where it is: a sidecar shared with a photo that stays, one that is no longer
  // there, and one whose place is taken (the settings service then writes the photo's
  // settings into the sidecar already at the new place, and leaves the old file's other
  // photos and keys where they are). Nothing of a sidecar is ever deleted here.
  if (item == nullptr || item->keepSource() || !item->fullPath().exists()) return false;
  return destination.isEmpty() || !destination.exists();
}

int32_t KLFileOpCorvaneTools::initialize(const ZRQtPath&, const ZRQtPath& destination) {
  mDestinationExisted = destination.exists();
  return 0;
}

namespace {

// The photos among a folder's entries: the files that are no sidecars, by base name.
QHash<QString, QList<ZRQtPath>> photosOf(const QFileInfoList& entries) {
  QHash<QString, QList<ZRQtPath>> photos;
  for (const QFileInfo& entry : entries) {
    const ZRQtPath photo(entry.absoluteFilePath(), false);
    if (!photo.isCorvane() && !photo.isXMP()) photos[photo.baseName()] << photo;
  }
  return photos;
}

constexpr QDir::Filters kPhotoEntries = QDir::Files | QDir::Hidden | QDir::System;

}  // namespace

QHash<QString, QList<ZRQtPath>> KLFileOpCorvaneTools::photosByBaseName(const ZRQtPath& folder) {
  return photosOf(QDir(folder.text()).entryInfoList(kPhotoEntries, QDir::Unsorted));
}

bool KLFileOpCorvaneTools::heldByTheService(ZRNDService* settings, const ZRQtPath& sidecar) {
  // The photos a sidecar serves are the files of its folder with its base name.
  const QString base = sidecar.baseName();
  const QFileInfoList entries =
      QDir(sidecar.pathOnly().text()).entryInfoList(QStringList{base + QStringLiteral(".*")}, kPhotoEntries, QDir::Unsorted);
  return heldByTheService(settings, photosOf(entries).value(base));
}

bool KLFileOpCorvaneTools::heldByTheService(ZRNDService* settings, const QList<ZRQtPath>& photos) {
  if (photos.isEmpty() || settings == nullptr) return false;
  for (const ZRQtPath& photo : photos) {
    ZRNDPresetWrapper* record = nullptr;
    if (settings->getSettingForPhotoCopy(photo, record, false) == 0 && record != nullptr) {
      record->Release();
      return true;
    }
  }
  return false;
}

void KLFileOpCorvaneTools::setServedPhotos(const QList<ZRQtPath>& photos) {
  mServedPhotos = photos;
  mServedPhotosKnown = true;
}

int32_t KLFileOpCorvaneTools::copy(KLFileOpItemGroup*, KLFileOpItem* item, ZRQtPath& destination,
                                   ZRNDService* settings, bool& perform) {
  // The copied photo's sidecar is written by the settings service from the settings it
  // holds. A sidecar it holds nothing of (another machine's or an earlier install's) would
  // not reach the copy that way: it is copied as the file it is, where nothing is in its
  // way. Whether one was there before decides whether undoing the copy takes it away.
  mDestinationExisted = destination.exists();
  perform = item != nullptr && !mDestinationExisted && item->fullPath().exists() &&
            !(mServedPhotosKnown ? heldByTheService(settings, mServedPhotos)
                                 : heldByTheService(settings, item->fullPath()));
  return 0;
}

int32_t KLFileOpCorvaneTools::move(KLFileOpItemGroup*, KLFileOpItem* item, ZRQtPath& destination, bool& perform) {
  perform = takesAlong(item, destination);
  return 0;
}

int32_t KLFileOpCorvaneTools::recycle(KLFileOpItemGroup*, KLFileOpItem* item, bool& perform) {
  perform = takesAlong(item, ZRQtPath());
  return 0;
}

int32_t KLFileOpCorvaneTools::rename(KLFileOpItemGroup*, KLFileOpItem* item, bool, bool& perform) {
  // The rename's step, which alone knows the new name, keeps a sidecar whose new place is
  // taken.
  perform = takesAlong(item, ZRQtPath());
  return 0;
}

int32_t KLFileOpCorvaneTools::undo(KLFileOpItemGroup*, KLFileOpItem*, bool& perform) {
  // A sidecar that was at the destination before the operation stays.
  perform = !mDestinationExisted;
  return 0;
}

int32_t KLFileOpCorvaneTools::collision(KLFileOpItemGroup* group, KLFileOpItem* item,
                                        const ZRQtPath& destinationFolder, ZRQtPath& destination) {
  KLFileOpItem* primary = group != nullptr ? group->findPrimaryFile() : nullptr;
  if (primary == nullptr || item == nullptr) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  destination = ZRQtPath(destinationFolder.text(), true);
  if (!destination.append(primary->destination().baseName() + ZRNDService::kSidecarExtension, false)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  item->setDestination(destination);
  mDestinationExisted = item->destinationSettingsSidecarExisted();
  return 0;
}
