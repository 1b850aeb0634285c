// One smart layer of a stored smart-object resource: its name, its index in the document's
// layer list, a thumbnail and its smart items.
#pragma once

#include "SmartRSRCItem.h"

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class SmartRSRCLayer : public CBaseCore {
 public:
  SmartRSRCLayer();
  ~SmartRSRCLayer() override;

  // False when the item array could not be made (no memory): creators release it.
  bool Constructed() const { return mItems != nullptr; }

  CFStringRef GetName() const { return mName; }
  void SetName(CFStringRef name);  // borrowed, retained
  int32_t GetPosition() const { return mPosition; }
  void SetPosition(int32_t position) { mPosition = position; }
  __ZRImage* GetThumbnail() const { return mThumbnail; }
  void SetThumbnail(__ZRImage* image);  // borrowed, retained
  // Appends the item (borrowed; the layer takes a reference).
  void AddItem(SmartRSRCItem* item);
  CFIndex GetNumItems() const { return CFArrayGetCount(mItems); }
  // Lent; null for an index outside the list.
  SmartRSRCItem* GetItemAtIndex(CFIndex index) const;

 private:
  CFStringRef mName = nullptr;        // owned
  int32_t mPosition = -1;
  __ZRImage* mThumbnail = nullptr;    // owned
  CFMutableArrayRef mItems = nullptr; // of SmartRSRCItem, owning
};
