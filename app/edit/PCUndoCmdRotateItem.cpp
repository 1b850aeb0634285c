/*
 * Carries one photo through a rotation: its id and key, size and orientation before and after, and
 * counted references to its settings, document and photo. Copies go through the same setters, so
 * each copy owns its references and can outlive the original.
 */
#include "PCUndoCmdRotateItem.h"

#include <ZRQtCore/ZRCoreStackGeometry.h>
#include <ZRQtCore/ZRExploreMetadataLocker.h>
#include <ZRQtCore/ZRExploreMetadataProperties.h>
#include <ZRQtCore/ZRExplorePhoto.h>

#include <ZRDocument/ZRDoc.h>

#include <utility>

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
  // A recorded orientation of 0 is taken as 1, both here and for the result, so the item never
  // holds 0.
  orientationBefore = metadata->orientation() == 0 ? 1 : metadata->orientation();
  sizeBefore = ZRSize{metadata->width(), metadata->height()};
  size = sizeBefore;
  const int32_t after = ZRCoreCalculateOrientation(orientationBefore, direction);
  orientation = after == 0 ? 1 : after;
  // A 6000 by 4000 photo becomes 4000 by 6000. If the orientation stays the same, so does the
  // size.
  if (orientation != orientationBefore) std::swap(size.width, size.height);
  return 0;
}

void PCUndoCmdRotateItem::setSettings(CFDataRef settings) {
  if (settings == mSettings) return;
  // The new value is retained before the old one is released, in case the old one held its last
  // reference. The other two setters keep this order.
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
