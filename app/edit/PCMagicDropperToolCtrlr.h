// PCMagicDropperToolCtrlr ('KEmd'): the editing module's own core-view tool for a pane's
// target-brightness button. A press samples the 3 x 3 pixels under the pointer (clipped
// to the photo) and finds the colour range the mean colour belongs to; a drag then reports
// its position with an anchor that moves to the point where the drag turns round, so the
// pane measures from the last reversal; the release reports the range found. A colour
// too grey to belong to a range reports out-of-range and ends the drag at once.
//
// Every press starts from "no range" (-1): a sample that fails never leaves the previous
// press's range to be reported by this drag.
//
// Reference counted; main thread (sampling runs inside the press).
#pragma once

#include "KLToolCtrlr2.h"

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <QCursor>

class PCController;
class QMouseEvent;

class PCMagicDropperToolCtrlr : public KLToolCtrlr2 {
  Q_OBJECT

 public:
  // The number of colour ranges the effects engine tells apart.
  static constexpr int kRangeCount = 6;

  explicit PCMagicDropperToolCtrlr(PCController* controller);

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  bool HasModalState() const override { return false; }
  bool IsInModalState() const override { return false; }
  void UpdateCursor() override;

  void handleMouseEvent(QMouseEvent* event);
  // The same for a position already in photo coordinates at 100 %.
  void press(const ZRPointF& point);
  void move(const ZRPointF& point);
  void release();

  int responseIndex() const { return mResponseIndex; }
  bool dragging() const { return mDragging; }
  ZRPointF anchorPoint() const { return mAnchor; }

  // The range of the largest of the six components: the first strictly above every one
  // before it and above 0; -1 when the largest is below 0.01 or none is above 0.
  static int rangeOfComponents(const float* components);

 signals:
  void dropperOutOfRangeSignal();
  void colorResponseChangingSignal(const ZRPointF& current, int index, const ZRPointF& anchor);
  void colorResponseChangedSignal(int index);

 protected:
  ~PCMagicDropperToolCtrlr() override;
  // The photo's rectangle at 100 % and +1 the pixels of a rectangle in it (the stack
  // controller's); tests put their own photo here.
  virtual ZRRectF photoRectAt100() const;
  virtual int32_t createImageForRect(ZRRect rect, __ZRImage*& image);

 private:
  void sample(const ZRPointF& point);

  PCController* mController = nullptr;  // one reference
  QCursor mCursor;
  ZRPointF mCurrent{0, 0};
  ZRPointF mAnchor{0, 0};
  ZRPointF mPrevious{0, 0};
  bool mMovingRight = false;
  int mResponseIndex = -1;
  bool mDragging = false;
};
