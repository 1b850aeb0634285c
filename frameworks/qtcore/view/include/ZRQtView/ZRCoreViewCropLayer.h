// ZRCoreViewCropLayer: the crop frame over a core view. It shades what lies outside the
// crop rectangle, draws the rectangle with its eight handles and a grid (thirds, or a
// finer one while detailed), the straighten line while it is on and the angle shown; it
// tells its delegate when the pointer moves onto another handle, and hands every mouse
// and key event to the tool through the layer's handlers. Geometry is the tool's: the
// crop rectangle is given in world coordinates at 100 % (the photo's pixels) and drawn
// where the view shows that part of the photo; the straighten line is given in view pixels.
#pragma once

#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtView/ZRQtViewExport.h>

class ZRQTVIEW_EXPORT ZRCoreCropLayerDelegate {
 public:
  virtual ~ZRCoreCropLayerDelegate();
  // The handle under the pointer changed (ZRCoreViewCropLayer::Gripper).
  virtual void CropOverlayGripperChanged(int32_t gripper) = 0;
};

class ZRQTVIEW_EXPORT ZRCoreViewCropLayer : public ZRCoreViewLayer {
 public:
  // What lies under a point: nothing, a corner or side handle, or the inside.
  enum Gripper : int32_t {
    kGripperNone = 0,
    kGripperTopLeft,
    kGripperTop,
    kGripperTopRight,
    kGripperRight,
    kGripperBottomRight,
    kGripperBottom,
    kGripperBottomLeft,
    kGripperLeft,
    kGripperInside,
  };
  // How far from a handle's centre the pointer still takes it (view pixels).
  static constexpr float kGripperReach = 8.0f;

  ZRCoreViewCropLayer();

  ZRCoreCropLayerDelegate* delegate() const { return mDelegate; }
  void setDelegate(ZRCoreCropLayerDelegate* delegate) { mDelegate = delegate; }  // not owned
  ZRRectF cropRect() const { return mCrop; }
  void setCropRect(ZRRectF rect);
  float angle() const { return mAngle; }
  void setAngle(float degrees);
  bool detailedGrid() const { return mDetailedGrid; }
  void setDetailedGrid(bool on);
  bool straightenLine() const { return mStraighten; }
  void setStraightenLine(bool on);
  ZRPointF straightenStart() const { return mLineStart; }
  ZRPointF straightenEnd() const { return mLineEnd; }
  void setStraightenPoints(ZRPointF start, ZRPointF end);

  // The handle at a view pixel.
  int32_t gripperAt(ZRPointF pix) const;
  // The crop rectangle in view pixels, as it is drawn.
  ZRRectF cropInView() const;
  int32_t currentGripper() const { return mGripper; }

  void draw(QPainter& painter) override;
  bool mouseEvent(QMouseEvent* event) override;

 protected:
  ~ZRCoreViewCropLayer() override;

 private:
  ZRCoreCropLayerDelegate* mDelegate = nullptr;
  ZRRectF mCrop = {0, 0, 0, 0};
  float mAngle = 0.0f;
  bool mDetailedGrid = false;
  bool mStraighten = false;
  ZRPointF mLineStart = {0, 0};
  ZRPointF mLineEnd = {0, 0};
  int32_t mGripper = kGripperNone;
};
