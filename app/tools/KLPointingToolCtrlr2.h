// The pointing tools of the core view: they pick a position or a colour of the photo and
// report it by signals; their owner applies it.
//
// KLCenteringToolCtrlr2 ('P2uc'): the point under the pointer as fractions of the photo's
// width and height at 100 % (not clamped: beside the photo the values leave 0 .. 1),
// centerPointChanging while the button is held and centerPointChanged on release. A photo
// without an extent gives no point and no signal.
//
// KLEyeDropperToolCtrlr2 ('P2ey'): the mean colour of the 3 x 3 pixels of the photo under
// the pointer (only those inside the photo count), colorSelectedChanging while the button
// is held and colorSelected with the last picked colour on release. A pick that fails keeps
// the previous colour and says nothing; only render failures other than a cancel (1007)
// are logged. The rendered pixels are let go on every path.
//
// Main thread only.
#pragma once

#include "KLToolCtrlr2.h"

#include <ZRCore/ZRColor.h>
#include <ZRCore/ZRGeometry.h>

#include <QCursor>
#include <QPointF>

class QMouseEvent;

class KLCenteringToolCtrlr2 : public KLToolCtrlr2 {
  Q_OBJECT

 public:
  explicit KLCenteringToolCtrlr2(QObject* parent = nullptr);

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  void UpdateCursor() override;

  virtual bool ConnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member);
  virtual bool ConnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member);
  virtual bool DisconnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member);
  virtual bool DisconnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member);

  // The ratio of a point of the core view (view points); false when the photo has no
  // extent (nothing can be divided by it).
  bool calcCenterRatio(const QPointF& localPos, ZRPointF& ratio) const;
  void handleMouseEvent(QMouseEvent* event);

  QCursor cursor;

 signals:
  void centerPointChanging(float x, float y);
  void centerPointChanged(float x, float y);

 protected:
  // The photo's rectangle at 100 % (the stack controller's), empty without one.
  virtual ZRRectF photoRectAt100() const;

 private:
  bool mButtonDown = false;
};

class KLEyeDropperToolCtrlr2 : public KLToolCtrlr2 {
  Q_OBJECT

 public:
  explicit KLEyeDropperToolCtrlr2(QObject* parent = nullptr);

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  void UpdateCursor() override;

  bool calcColor(QMouseEvent* event, ZRColor& outColor);
  void handleMouseEvent(QMouseEvent* event);
  const ZRColor& color() const { return mColor; }

 signals:
  void colorSelectedChanging(const ZRColor& color);
  void colorSelected(const ZRColor& color);

 protected:
  virtual ZRRectF photoRectAt100() const;
  // +1 in `image`: the photo's pixels of `rect` (100 %), rendered by the document's stack.
  // 0, 1007 when cancelled, or a code; `image` is null on failure.
  virtual int32_t renderPhotoRect(ZRRect rect, __ZRImage*& image);

 private:
  QCursor mCursor;
  ZRColor mColor;
  bool mButtonDown = false;
};
