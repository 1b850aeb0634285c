// The carrier of a layer's whole smart state: the smart source image, the smart items in
// order of application and the state (0 not smart). Taking the state out of a layer makes
// a record that shares the layer's image and items; putting it back makes the layer share
// the record's.
#pragma once

#include "CImageLayerSmartItem.h"

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFArray.h>

#include <stdint.h>

class CImageLayerSmartInfo : public CBaseCore {
 public:
  CImageLayerSmartInfo();
  ~CImageLayerSmartInfo() override;

  // False when the item array could not be made (no memory): creators release it.
  bool Constructed() const { return mItems != nullptr; }

  // Retains the new image (borrowed) and releases the one it held.
  void setImage(__ZRImage* image);
  __ZRImage* getImage() const { return mImage; }
  // Appends the array's items (borrowed, each retained) in order; a null array is logged
  // (1005) and adds nothing.
  void addItems(CFArrayRef items);
  CFArrayRef getItems() const { return mItems; }
  int32_t getState() const { return mState; }
  void setState(int32_t state) { mState = state; }
  // A new record (+1 in `out`, null on failure): the image shared by a shallow copy and
  // duplicated by a deep one, every item copied the same way.
  int32_t createCopy(CImageLayerSmartInfo*& out, bool shallow) const;

 private:
  __ZRImage* mImage = nullptr;      // owned
  CFMutableArrayRef mItems = nullptr;  // of CImageLayerSmartItem, owning
  int32_t mState = 0;
};
