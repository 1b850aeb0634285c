// ZRCoreStackBundleSplitTone ("bundle_split_tone", develop and effects): the split-tone
// colours of its one item as 8-bit colours.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>

#include <ZRCore/ZRColor.h>

class ZRCoreStackBundleSplitTone : public ZRCoreStackBundle {
 public:
  ZRCoreStackItem* splitToneStackItem() const { return stackItemAtIndex(0); }
  void setHiliteColor(const ZRColor& color);
  ZRColor hiliteColor() const;
  void resetHiliteColor();
  void setShadowColor(const ZRColor& color);
  ZRColor shadowColor() const;
  void resetShadowColor();

  bool isEqual(const ZRCoreStackNode& other) const override;
};
