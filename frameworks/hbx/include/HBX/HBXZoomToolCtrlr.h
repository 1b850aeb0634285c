// HBXZoomToolCtrlr: the interface of the zoom tool of the old preview, which is also the zoom
// engine behind a document's zoom commands. Zoom stops are the imaging library's
// four-character codes ('zFit', 'zFil', 'zAct', 'z100', 'z50p', 'z25p', 'zOth'); points are
// preview pixels. Every operation is the implementing tool's. Main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>

class HBX_EXPORT HBXZoomToolCtrlr : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXZoomToolCtrlr(QObject* parent = nullptr);
  ~HBXZoomToolCtrlr() override;

  virtual void ZoomToStop(ZRPreviewZoomStop stop) = 0;
  virtual void ZoomInAtPoint(int x, int y) = 0;
  virtual void ZoomOutAtPoint(int x, int y) = 0;
  virtual void ZoomToMagCurrentCenter(float mag) = 0;
  // Records the stop and announces it; ZoomStop() answers the view's stop.
  virtual void SetZoomStop(ZRPreviewZoomStop stop) = 0;
  virtual ZRPreviewZoomStop ZoomStop() const = 0;
  // Whether the zoom overlay ignores a marquee without extent (a click).
  virtual void IgnoreEmptyMarquee(bool ignore) = 0;
};
