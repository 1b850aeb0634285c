// ZRCoreViewOverlayRoundBrush: the outline of a round brush over a core view. It follows
// the pointer (every mouse event that reaches it moves its centre before the tool's
// handler sees the event) and draws two circles, the inner radius where the brush acts
// fully and the outer radius where its feather ends, with a mark for the drawing mode;
// in the clone mode it shows the clone image under the brush. While its painting flag is
// set it records the points it is given as a stroke of the adjustment stack.
#pragma once

#include <ZRQtStack/ZRCoreStackStroke.h>
#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtView/ZRQtViewExport.h>

#include <QImage>

class ZRQTVIEW_EXPORT ZRCoreViewOverlayRoundBrush : public ZRCoreViewLayer {
 public:
  // Drawing modes: paint the effect in, paint it out, show the clone source.
  enum DrawingMode : int32_t { kPaintIn = 1, kPaintOut = 2, kClone = 3 };

  ZRCoreViewOverlayRoundBrush();

  // Radii in view pixels (negative values count as 0; the outer is at least the inner).
  float innerRadius() const { return mInner; }
  float outerRadius() const { return mOuter; }
  void setRadii(float inner, float outer);
  ZRPointF center() const { return mCenter; }
  void setCenter(ZRPointF centerPix);
  int32_t drawingMode() const { return mMode; }
  void setDrawingMode(int32_t mode);
  // Set by the tool while a stroke is drawn; setting it starts a new recording.
  bool isPainting() const { return mPainting; }
  void setPainting(bool painting);
  // Set while the Alt key is held over the view (the brush then paints the other way).
  bool optionKey() const { return mOptionKey; }
  void setOptionKey(bool held);

  // The clone preview: the whole photo rendered at `scale` (its pixels per pixel of the
  // photo at 100 %), the offset from the brush to its source and the source point (both in
  // the photo's pixels at 100 %), and the opacity (0 .. 1). Under the brush it shows the
  // photo at the brush plus the offset once the offset is fixed (not (0, 0)), else at the
  // source point, else under the brush itself.
  void setCloneImage(const QImage& image, float scale = 1.0f);
  const QImage& cloneImage() const { return mCloneImage; }
  float cloneImageScale() const { return mCloneScale; }
  ZRPointF cloneOffset() const { return mCloneOffset; }
  void setCloneOffset(ZRPointF offset) { mCloneOffset = offset; }
  ZRPointF cloneSource() const { return mCloneSource; }
  void setCloneSource(ZRPointF source) { mCloneSource = source; }
  float cloneOpacity() const { return mCloneOpacity; }
  void setCloneOpacity(float opacity);

  // Adds a point of the stroke while painting (full-size pixels); false when not painting
  // or the stroke is full.
  bool recordPoint(const StrokeElement& element);
  // A copy of the recorded stroke with the parameters it is to be applied with.
  ZRCoreStackStroke recordedStroke(const ZRCoreFilterBrushMaskParams& params) const;
  int32_t recordedPointCount() const { return int32_t(mRecorded.size()); }

  void draw(QPainter& painter) override;
  bool mouseEvent(QMouseEvent* event) override;

 protected:
  ~ZRCoreViewOverlayRoundBrush() override;

 private:
  float mInner = 20.0f;
  float mOuter = 30.0f;
  ZRPointF mCenter = {0, 0};
  int32_t mMode = kPaintIn;
  bool mPainting = false;
  bool mOptionKey = false;
  QImage mCloneImage;
  float mCloneScale = 1.0f;
  ZRPointF mCloneOffset = {0, 0};
  ZRPointF mCloneSource = {0, 0};
  float mCloneOpacity = 1.0f;
  QVector<StrokeElement> mRecorded;
};
