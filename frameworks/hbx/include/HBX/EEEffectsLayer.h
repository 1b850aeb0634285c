// EEEffectsLayer: one layer of an effects model: its id in the document (kInvalidLayer
// until it has one), its filter record, its bug mask (the bug-model selector it is masked
// with), whether the user edited its brush or bug mask, whether the previewer shows it
// without its layer mask, and whether it needs to be drawn again.
//
// Reference counted (count 1 when made). Used by the thread that owns its model; the
// model's lock guards only the model's list of layers.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRString.h>

#include <stdint.h>

class EEFilterData;

class HBX_EXPORT EEEffectsLayer : public CBaseCore {
 public:
  static constexpr int32_t kInvalidLayer = -1;

  EEEffectsLayer();
  ~EEEffectsLayer() override;

  int32_t layerID() const { return mLayerID; }
  void setLayerID(int32_t layerID) { mLayerID = layerID; }

  // The layer's filter record for the id (lent), or null; the base layer has none.
  virtual EEFilterData* filterDataFromID(const ZRString& identifier);
  // Makes the layer's own pixels again after its mask changed; the base layer has none.
  virtual void update();
  // The index of the document mask that masks the layer: its brush mask, the first.
  virtual int32_t maskIndex() const;

  // The bug mask (lent), made empty with the layer; setting one retains it (null keeps an
  // empty one).
  __ZRImagingBugModelSelector* bugMaskSelector() const { return mBugMask; }
  void setBugMaskSelector(__ZRImagingBugModelSelector* selector);

  bool userEditedBrushMask() const { return mUserEditedBrushMask; }
  void setUserEditedBrushMask(bool edited) { mUserEditedBrushMask = edited; }
  bool userEditedBugMask() const { return mUserEditedBugMask; }
  void setUserEditedBugMask(bool edited) { mUserEditedBugMask = edited; }
  bool previewerIgnoresLayerMask() const { return mPreviewerIgnoresLayerMask; }
  void setPreviewerIgnoresLayerMask(bool ignores) { mPreviewerIgnoresLayerMask = ignores; }
  bool isDirty() const { return mDirty; }
  void setDirty(bool dirty) { mDirty = dirty; }

 private:
  int32_t mLayerID = kInvalidLayer;
  __ZRImagingBugModelSelector* mBugMask = nullptr;  // owned reference
  bool mUserEditedBrushMask = false;
  bool mUserEditedBugMask = false;
  bool mPreviewerIgnoresLayerMask = false;
  bool mDirty = false;
};
