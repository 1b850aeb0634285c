// KLLayerToolHost: what the transform and trim options bars ask of the module that edits
// the current document's layers: the document and its canvas, the preview of a layer's new
// orientation, the trim box, and the bars' Cancel and Apply, which the host passes to the
// tool whose edit is open. The Layers controller implements it and the Layers module passes
// it to the bars it makes (and tells the trim bar when the box moves). Main thread only.
#pragma once

#include <ZRCore/ZRGeometry.h>

class KLDoc;
class KLLayer;

class KLLayerToolHost {
 public:
  // The current document (lent), or null.
  virtual KLDoc* currentDoc() const = 0;
  virtual ZRSize getCanvasSize() const = 0;
  virtual void transformLayer(KLLayer* layer, ZROrientation orientation, bool previewOnly) = 0;
  virtual ZRPreviewScene getTrimScene() const = 0;
  virtual void setTrimScene(ZRPreviewScene scene) = 0;
  virtual void cancelToolEdit() = 0;
  virtual void commitToolEdit() = 0;

 protected:
  ~KLLayerToolHost() = default;
};
