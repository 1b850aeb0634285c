// ZRCoreViewDataProvider: where a core view's pictures come from. The view controller
// asks it, on the main thread, for a lazy image (ZRCoreImage) of the picture at a
// magnification and renders the visible part of it on the render pool; the provider is
// never called from a render thread, so it may build its graph from state that belongs to
// the main thread. The adjustment-stack controller is one; a plain picture is another.
//
// Reference counted (CBaseCore): a controller holds one reference to its provider.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <stdint.h>

class ZRCoreImage;
struct ZRCoreStackCreateImageParams;

class ZRQTSTACK_EXPORT ZRCoreViewDataProvider : public CBaseCore {
 public:
  ZRCoreViewDataProvider() = default;

  // +1 in `image`: the picture at params.magnification (1 is full size; its pixel (0, 0)
  // is the top-left corner of filteredImageRectAt100 scaled by the magnification), of the
  // kind params.imageType names. 0, 1007 when cancelled, or the failure's code (the
  // image is then null).
  virtual int32_t createImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) = 0;
  // The picture's rectangle at 100 %, before and after its geometry (crop, rotation).
  virtual ZRRectF origImageRectAt100() const = 0;
  virtual ZRRectF filteredImageRectAt100() const = 0;
  // Whether there is a picture to ask for.
  virtual bool imageLoaded() const = 0;

 protected:
  ~ZRCoreViewDataProvider() override;
};
