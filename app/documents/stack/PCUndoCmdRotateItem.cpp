/*
 * Holds the state of one turned photo and hands it on in two steps: updateOrientation derives both
 * sizes and orientations from the metadata, then createPresetParams packs them with the document
 * and settings for a preview. The second step takes size and orientation as they stand, so before
 * they are filled it works with 0 by 0 and orientation 1. The three retained pointers change
 * through their setters alone, which copying and destruction also use, and this keeps the
 * reference counts balanced.
 */
#include "PCUndoCmdRotateItem.h"

#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>

#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDTypes.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelBrowserPreviewParams.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRDocument/ZRDoc.h>

#include <QString>

#include <utility>

// Assignment can serve here because the member initialisers have already run: the three pointers
// are null, so the setters find nothing to release.
PCUndoCmdRotateItem::PCUndoCmdRotateItem(const PCUndoCmdRotateItem& other) { *this = other; }

PCUndoCmdRotateItem& PCUndoCmdRotateItem::operator=(const PCUndoCmdRotateItem& other) {
  if (this == &other) return *this;
  photoId = other.photoId;
  key = other.key;
  sizeBefore = other.sizeBefore;
  orientationBefore = other.orientationBefore;
  size = other.size;
  orientation = other.orientation;
  rotated = other.rotated;
  setSettings(other.mSettings);
  setDoc(other.mDoc);
  setPhoto(other.mPhoto);
  return *this;
}

PCUndoCmdRotateItem::~PCUndoCmdRotateItem() {
  setSettings(nullptr);
  setDoc(nullptr);
  setPhoto(nullptr);
}

int32_t PCUndoCmdRotateItem::updateOrientation(ZRExploreService* service, ZRExplorePhoto* photo,
                                               ZRExploreMetadataProperties* metadata, int32_t direction) {
  (void)service;
  (void)photo;
  if (!metadata) return 0;
  ZRExploreMetadataLocker lock(metadata);
  orientationBefore = metadata->orientation() == 0 ? 1 : metadata->orientation();
  sizeBefore = ZRSize{metadata->width(), metadata->height()};
  size = sizeBefore;
  const int32_t after = ZRCoreCalculateOrientation(orientationBefore, direction);
  // Mapped like the value before, so 0 and 1 compare as equal below and leave the sides alone; a
  // real change makes 4000 by 3000 into 3000 by 4000.
  orientation = after == 0 ? 1 : after;
  if (orientation != orientationBefore) std::swap(size.width, size.height);
  return 0;
}

int32_t PCUndoCmdRotateItem::createPresetParams(MavrelBrowserPreviewParams*& params) const {
  params = new MavrelBrowserPreviewParams();
  params->setRectAt100(ZRRect{0, 0, size.width, size.height});
  if (mDoc) {
    params->setColorProfile(ZRDocGetColorProfile(mDoc));
    CImageDocRawData* raw = nullptr;
    if (ZRDocGetRawData(mDoc, &raw) == 0 && raw) {
      params->setRaw(true);
      params->setRawData(raw);
      params->setOrientation(orientation);
    } else {
      // Tried in this order, stopping at the first picture found; if all three are missing, the
      // base image is set to null.
      __ZRImage* picture = ZRDocGetIntermediatePreview(mDoc);
      if (!picture) picture = ZRDocGetCompositeImage(mDoc);
      if (!picture) picture = ZRDocGetThumbnail(mDoc);
      params->setBaseImage(picture);
    }
  }
  if (mSettings) {
    auto* record = new ZRNDPresetWrapper();
    record->setData(mSettings);
    record->setUsage(kZRNDUsagePhotoSettings);
    record->setPluginID({ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess)});
    params->setPhotoSettings(record);
    record->Release();
  }
  return 0;
}

void PCUndoCmdRotateItem::setSettings(CFDataRef settings) {
  if (settings == mSettings) return;
  // Retained before the old one is released, in case the old object is what keeps the new one
  // alive.
  if (settings) CFRetain(settings);
  if (mSettings) CFRelease(mSettings);
  mSettings = settings;
}

void PCUndoCmdRotateItem::setDoc(__ZRDoc* doc) {
  if (doc == mDoc) return;
  if (doc) ZRDocRetain(doc);
  if (mDoc) ZRDocRelease(mDoc);
  mDoc = doc;
}

void PCUndoCmdRotateItem::setPhoto(ZRExplorePhoto* photo) {
  if (photo == mPhoto) return;
  if (photo) photo->AddRef();
  if (mPhoto) mPhoto->Release();
  mPhoto = photo;
}
