// KLLayerDocContext: what the layer model asks of the open document it belongs to (its
// canvas, its trimask choice, the composite of a layer's masks, its layers and the
// mask-bug tool's models). The document installs itself as the current context; without
// one the layer model answers from the layer alone.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <stdint.h>

class KLLayer;

class KLLayerDocContext {
 public:
  // Whether brush masks are kept as trimasks when no document says otherwise.
  static constexpr bool kWantTrimask = true;

  virtual ~KLLayerDocContext() = default;

  // The current document (borrowed), null when none is open.
  static KLLayerDocContext* current();
  static void setCurrent(KLLayerDocContext* context);

  virtual bool wantTrimask() const = 0;
  virtual ZRRect canvasRect() const = 0;
  // +1 in `image`: the composite of the layer's masks at the mip level and bounds; null
  // and 0 when the layer has none.
  virtual int32_t createCompositeMask(int32_t layerID, int32_t level, ZRRect bounds, __ZRImage*& image) = 0;
  // Makes the layer a brush mask to paint on; 0 or the failure.
  virtual int32_t createMaskForBrushing(KLLayer* layer) = 0;
  // The layer at an index of the document's array (top first), borrowed; null outside it.
  virtual KLLayer* layerAtIndex(int32_t index) const = 0;
  virtual int32_t indexOfLayerWithID(int32_t layerID) const = 0;
  // The mask-bug tool's models of a mask (lent; null without the tool or models), and
  // their replacement or forgetting. Without the tool these do nothing.
  virtual __ZRImagingBugModelSelector* maskBugModelSelector(int32_t layerID, int32_t maskID) = 0;
  virtual void setMaskBugModelSelector(int32_t layerID, int32_t maskID, __ZRImagingBugModelSelector* selector,
                                       int32_t flags) = 0;
  virtual void resetMaskBugSelectorCache(int32_t layerID) = 0;
};
