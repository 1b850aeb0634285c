/*
 * Forwards other modules' browse questions to the controller, which is asked for again at each
 * call and never stored. When there is none, the view queries answer false and the image calls
 * return an error. The two sidecar choices are plain values kept in this object, so they work
 * without a controller.
 */
#include "KLBrowseServices.h"

#include "BRController.h"
#include "BRPlugin.h"
#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

bool KLBrowseServices::isPhotoInView(const ZRExploreKey& key) {
  // The function object is tested first because calling an empty `std::function` throws.
  BRController* controller = mController ? mController() : nullptr;
  return controller != nullptr && controller->isPhotoInView(key);
}

bool KLBrowseServices::isFolderInView(const ZRExploreKey& key) {
  BRController* controller = mController ? mController() : nullptr;
  return controller != nullptr && controller->isFolderInView(key);
}

void KLBrowseServices::getFolderSidecarSettings(bool& first, bool& second) {
  first = mFirst;
  second = mSecond;
}

void KLBrowseServices::setFolderSidecarSettings(bool first, bool second) {
  mFirst = first;
  mSecond = second;
}

void KLBrowseServices::requiredCachedSized(ZRSize& size) {
  ZRSize first;
  // Both sizes come back through references; `first` is only needed to make the call and is
  // dropped.
  KLUtils::calculateMaxPreviewSize(first, size);
}

int32_t KLBrowseServices::getCachedImage(const ZRQtPath& path, int32_t width, int32_t height, __ZRImage*& image) {
  (void)width;
  (void)height;
  // Cleared before any check, so the early error returns leave the caller with null and not an old
  // pointer.
  image = nullptr;
  if (path.isEmpty()) return kZRBadArgumentErr;
  BRController* controller = mController ? mController() : nullptr;
  if (controller == nullptr) return kZRObjectNotObtainedErr;
  // The detail view's reading: the small thumbnail at its own level.
  const int32_t result = controller->getCachedImage(path, 1, 1, image);
  // A cancelled read is not logged, but its code still reaches the caller.
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("KLBrowseServices::getCachedImage failed: %d\n", result);
  return result;
}

int32_t KLBrowseServices::saveCachedImage(const QString& photoID, __ZRImage* image, __ZRColorProfile* profile,
                                          const ZRRect& rect) {
  (void)profile;
  (void)rect;
  if (image == nullptr || photoID.isEmpty()) return kZRBadArgumentErr;
  BRController* controller = mController ? mController() : nullptr;
  if (controller == nullptr) return kZRObjectNotObtainedErr;
  // The edited photo's previews are made again from its new settings.
  return controller->invalidatePreview(photoID, false, true);
}
