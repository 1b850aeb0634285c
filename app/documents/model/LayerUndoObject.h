// LayerUndoObject: the snapshot of one layer that geometry and mask undo commands keep
// (index, bounds, orientation, the brush mask's image, the bug mask's models and, for
// geometry commands, the layer image, a crop rectangle and the resize).
// LayerUndoObjectUtils builds snapshots from the layers of the current document.
#pragma once

#include "KLMask.h"

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

#include <QList>

#include <deque>
#include <map>

class KLLayerDocContext;

// The resize a crop applies.
struct KLLayerResizeInfo {
  bool resize = false;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float densityX = 300.0f;
  float densityY = 300.0f;
  int32_t densityUnit = 1;
};

class LayerUndoObject : public CBaseCore {
 public:
  static constexpr int32_t kOverlayLayerIndex = 0x7fff;

  LayerUndoObject() = default;
  ~LayerUndoObject() override;

  KLLayerDocContext* document = nullptr;  // not retained
  ZRRect layerBounds{0, 0, 0, 0};
  ZRRect cropRect{0, 0, 0, 0};
  KLLayerResizeInfo resizeInfo;
  ZRPoint layerOrigin{0, 0};
  int32_t layerIndex = 0;
  int32_t layerID = -1;  // the id of the layer at layerIndex when taken; -1 when none was there
  ZROrientation orientation{0, 0, 0, 0, 0, 0, 0};

  __ZRImage* GetImage() const { return mImage; }
  void SetImage(__ZRImage* image);
  __ZRImage* GetMaskImageWithType(KLMaskType type) const;
  void SetMaskImageWithType(__ZRImage* image, KLMaskType type);
  CFDictionaryRef GetMaskBugModelsDict() const { return mMaskBugModels; }
  void SetMaskBugModelsDict(CFDictionaryRef models);

 private:
  __ZRImage* mImage = nullptr;                  // retained
  std::map<KLMaskType, __ZRImage*> mMaskImages;  // retained
  CFDictionaryRef mMaskBugModels = nullptr;     // retained
};

class LayerUndoObjectUtils {
 public:
  // +1: the snapshot of the layer at the index; null for index -1 or no document.
  static LayerUndoObject* CreateUndoObjectForLayer(int32_t index, KLLayerDocContext* doc);
  // +1: snapshots in list order (an array retaining them), or null when there is no
  // document, no index or no snapshot.
  static CFMutableArrayRef CreateUndoObjectArrayForIndexes(const QList<int>& indexes, KLLayerDocContext* doc);
  static CFMutableArrayRef CreateUndoObjectArrayForIds(const std::deque<int>& ids, KLLayerDocContext* doc);
};
