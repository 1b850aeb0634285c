// ZRCoreViewUpdateInfo: how a view controller is to refresh its picture after its data
// provider changed (ZRCoreViewController::update). Callers set the four members in this
// order: quick render, layer index, content changed, stand-in levels.
//
// Reference counted (CBaseCore).
#pragma once

#include <ZRQtView/ZRQtViewExport.h>

#include <ZRCore/CBaseCore.h>

#include <stdint.h>

class ZRQTVIEW_EXPORT ZRCoreViewUpdateInfo : public CBaseCore {
 public:
  ZRCoreViewUpdateInfo() = default;
  ZRCoreViewUpdateInfo(bool quickRender, int32_t layerIndex, bool contentChanged, int32_t standInLevels)
      : mQuickRender(quickRender), mLayerIndex(layerIndex), mContentChanged(contentChanged),
        mStandInLevels(standInLevels) {}

  // Only the low-resolution stand-in is rendered (while a gesture goes on); a later
  // update without it refines the picture.
  bool quickRender() const { return mQuickRender; }
  void setQuickRender(bool on) { mQuickRender = on; }
  // The picture layer to refresh (0 the after part, 1 the before part), or -1 for all.
  int32_t layerIndex() const { return mLayerIndex; }
  void setLayerIndex(int32_t index) { mLayerIndex = index; }
  // The provider's pixels changed: the shown picture stays until the new one arrives,
  // and no stand-in replaces it (a stand-in would blur what the user is looking at).
  bool contentChanged() const { return mContentChanged; }
  void setContentChanged(bool on) { mContentChanged = on; }
  // How many halvings of the magnification the stand-in is rendered at; 0 leaves it to
  // the controller.
  int32_t standInLevels() const { return mStandInLevels; }
  void setStandInLevels(int32_t levels) { mStandInLevels = levels; }

 private:
  bool mQuickRender = false;
  int32_t mLayerIndex = -1;
  bool mContentChanged = false;
  int32_t mStandInLevels = 0;
};
