/*
 * Filters each batch of catalogue changes and turns every match into a queued signal carrying the
 * photo's id. The slot then obtains the settings service, runs one update and gives the service
 * back.
 */
#include "KLExploreSvcListener.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtNd/ZRNDService.h>

#include <utility>

KLExploreSvcListener::KLExploreSvcListener(KLServiceAsk<ZRNDService*> photoSettings)
    : mPhotoSettings(std::move(photoSettings)) {
  // Queued, so `message` returns before any update starts, even on the same thread.
  connect(this, &KLExploreSvcListener::updateSidecar, this, &KLExploreSvcListener::onUpdateSidecar,
          Qt::QueuedConnection);
}

bool KLExploreSvcListener::needsSidecarUpdate(const ZRExploreServiceChange& change) {
  if (change.kind() == 9) return true;
  if ((change.kind() == 1 || change.kind() == 2) && change.itemType() == kExploreItemTypePhoto) {
    // Keeps bits 8 to 15 of the marker: 0x0300 gives 3, while 0x0005 gives 0 and so fails the test
    // below.
    const uint8_t indicator = static_cast<uint8_t>(change.marker() >> 8);
    if ((change.flags() & 0x2) && indicator != 0) return true;
    return (change.flags() & 0x800) != 0;
  }
  return false;
}

void KLExploreSvcListener::message(const QList<ZRExploreServiceChange>& changes) {
  // Repeats are not merged: two matching changes for one photo queue two updates.
  for (const ZRExploreServiceChange& change : changes)
    if (needsSidecarUpdate(change)) emit updateSidecar(change.guid());
}

void KLExploreSvcListener::onUpdateSidecar(const QString& photoId) {
  ZRNDService* service = mPhotoSettings();
  if (service == nullptr) return;
  const int32_t result = service->updateSidecar(photoId, false, true);
  if (result != 0 && result != kUserCancelledErr)
    ZRLogUTF8("KLExploreSvcListener::onUpdateSidecar failed: %d\n", result);
  // Gives back the reference that came with the answer, whether or not the update succeeded.
  service->Release();
}
