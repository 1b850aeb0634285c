// PCUndoCmdRotateItem: one photo turned by the rotate command, as the browse views rebuild
// it: its catalogue id and key, its size and orientation before and after the turn, whether
// it was turned at all (Photoshop documents are not), its turned settings archive, a
// decoded document and its catalogue item. A value: copies share the retained objects, each
// copy holding its own references. One thread at a time.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFData.h>

#include <QString>

#include <stdint.h>

class MavrelBrowserPreviewParams;
class ZRExploreMetadataProperties;
class ZRExplorePhoto;
class ZRExploreService;

class PCUndoCmdRotateItem {
 public:
  PCUndoCmdRotateItem() = default;
  PCUndoCmdRotateItem(const PCUndoCmdRotateItem& other);
  PCUndoCmdRotateItem& operator=(const PCUndoCmdRotateItem& other);
  ~PCUndoCmdRotateItem();

  // Fills the sizes and orientations from the photo's metadata (locked for the step) and
  // the turn: an orientation of 0 counts as 1, and the sides after the turn are swapped
  // when the orientation changes. 0.
  int32_t updateOrientation(ZRExploreService* service, ZRExplorePhoto* photo, ZRExploreMetadataProperties* metadata,
                            int32_t direction);

  // +1 in `params`: the turned photo as the preset browsers draw on it: the document's
  // profile, the rectangle of the turned size, the raw data at the turned orientation or
  // else the document's best picture, and the item's settings as the photo's own. 0.
  int32_t createPresetParams(MavrelBrowserPreviewParams*& params) const;

  // Each retains the new object and releases the old one.
  void setSettings(CFDataRef settings);
  void setDoc(__ZRDoc* doc);
  void setPhoto(ZRExplorePhoto* photo);

  CFDataRef settings() const { return mSettings; }  // lent
  __ZRDoc* doc() const { return mDoc; }             // lent
  ZRExplorePhoto* photo() const { return mPhoto; }  // lent

  QString photoId;
  ZRExploreKey key;
  ZRSize sizeBefore = {0, 0};
  int32_t orientationBefore = 1;
  ZRSize size = {0, 0};
  int32_t orientation = 1;
  bool rotated = true;

 private:
  CFDataRef mSettings = nullptr;    // retained
  __ZRDoc* mDoc = nullptr;          // retained
  ZRExplorePhoto* mPhoto = nullptr;  // one reference
};
