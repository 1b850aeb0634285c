// HBXDrawMgr: the application's deferred-drawing manager as modules reach it through the
// host: a module hands in its draw client (its renderer of filtered tiles) and posts canvas
// updates. Implemented by the application; called on the main thread.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/ZRGeometry.h>

class HBXDoc;
class HBXDrawClient;

class HBX_EXPORT HBXDrawMgr {
 public:
  virtual ~HBXDrawMgr() = default;

  // Stores the client (lent; null clears) and answers the previous one.
  virtual HBXDrawClient* setDrawClient(HBXDrawClient* client) = 0;
  // Redraws a rectangle of the document: at the pending mip level, or in canvas pixels.
  virtual void postUpdate(HBXDoc* doc, ZRRect& rect, bool flag) = 0;
  virtual void postCanvasUpdate(HBXDoc* doc, ZRRect& rect, bool flag) = 0;
  virtual void setTileDrawDelay(int32_t milliseconds) = 0;
  virtual void setUseDeferredDraw(bool use) = 0;
  virtual bool useDeferredDraw() = 0;
  // Stops a running deferred draw, waits for it, and forgets pending requests.
  virtual void cancelDeferredDraw() = 0;
  virtual void setShowProgress(bool show) = 0;
  virtual bool willShowProgress() = 0;
};
