// KLBrushToolCtrlr2: the base of the brushes of the core view (masking, refine and retouch
// brushes). Its tool layer is a round-brush layer that draws the brush outline; the base
// keeps the brush size (diameter in view pixels), feather, opacity and paint mode, turns
// pen pressure into size and opacity, inverts the paint mode while Alt is held or the pen's
// eraser end is down (when asked to), and turns pointer positions into stroke elements of
// the adjustment stack in the photo's pixels. Subclasses stroke in the mouse handlers.
//
// Sizes are held to 1 .. brushSizeMax(): a size of 0 or less would give a brush that paints
// nothing and a pressure base of 0.
//
// Main thread only.
#pragma once

#include "KLToolCtrlr2.h"

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRQtStack/ZRCoreStackTypes.h>

#include <QPointF>

#include <map>

class QKeyEvent;
class QMouseEvent;
class QTabletEvent;
class ZRCoreStackCtrlr;
class ZRCoreViewOverlayRoundBrush;

class KLBrushToolCtrlr2 : public KLToolCtrlr2 {
  Q_OBJECT

 public:
  explicit KLBrushToolCtrlr2(QObject* parent = nullptr);
  ~KLBrushToolCtrlr2() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  // The round-brush layer draws the brush: the pointer is hidden.
  void UpdateCursor() override;

  virtual void updateBrushSize();
  virtual void handleMouseDown(QMouseEvent* event) { (void)event; }
  virtual void handleMouseMove(QMouseEvent* event) { (void)event; }
  virtual void handleMouseUp(QMouseEvent* event) { (void)event; }
  virtual void handleTabletPress(QTabletEvent* event);
  virtual void handleTabletMove(QTabletEvent* event);
  virtual void handleTabletRelease(QTabletEvent* event);
  virtual void handleKeyPress(QKeyEvent* event);
  virtual void handleKeyRelease(QKeyEvent* event);

  void setPaintMode(ZRCorePaintMode mode);
  ZRCorePaintMode paintMode() const { return mPaintMode; }
  void setBrushMode(ZRBrushMode mode);
  ZRBrushMode brushMode() const;
  void setBrushSize(int size);
  int brushSize() const { return mBrushSize; }
  int brushSizeMax() const;
  void setFeatherPercent(int feather);
  int featherPercent() const { return mFeather; }
  float opacity() const { return mOpacity; }
  void setOpacity(float opacity) { mOpacity = opacity; }
  float brushOpacityMax() const;
  float innerRadius() const { return mInnerRadius; }
  float outerRadius() const { return mOuterRadius; }
  // A stroke element of the photo's pixels for a point of the core view. Needs the stack
  // controller.
  StrokeElement createStroke(const QPointF& viewPoint, const Qt::KeyboardModifiers& modifiers) const;

  void setStackCtrlr(ZRCoreStackCtrlr* controller) { mStackCtrlr = controller; }
  ZRCoreStackCtrlr* stackCtrlr() const { return mStackCtrlr; }
  void setInvertOnAlt(bool invert) { mInvertOnAlt = invert; }
  void setInvertWithEraser(bool invert) { mInvertWithEraser = invert; }
  void setPressureControlsSize(bool on) { mPressureSize = on; }
  void setPressureControlsOpacity(bool on) { mPressureOpacity = on; }
  ZRCoreViewOverlayRoundBrush* roundBrushLayer() const;

 signals:
  void incrementBrushSize();
  void decrementBrushSize();

 protected:
  // The largest size of this brush (2500 unless a subclass sets its own); the size at hand
  // is held to it.
  void setBrushSizeMax(int maximum);

 private:
  // The paint mode while inverted: 1 becomes 0, anything else 1.
  static ZRCorePaintMode inverted(ZRCorePaintMode mode) {
    return mode == kZRCorePaintModeIn ? kZRCorePaintModeOut : kZRCorePaintModeIn;
  }
  int cappedSize(int size) const;
  void applyPressure(float pressure);

  ZRCoreStackCtrlr* mStackCtrlr = nullptr;  // lent
  std::map<ZRCorePaintMode, ZRBrushMode> mPaintModeMap;
  ZRCorePaintMode mPaintMode = kZRCorePaintModeOut;
  ZRCorePaintMode mSavedPaintMode = kZRCorePaintModeOut;
  int mBrushSize = 150;
  int mFeather = 0;
  float mOpacity = 100.0f;
  float mInnerRadius = 0.0f;
  float mOuterRadius = 0.0f;
  bool mAltInversion = false;
  bool mEraserInversion = false;
  bool mInvertOnAlt = false;
  bool mInvertWithEraser = false;
  bool mPressureSize = false;
  bool mPressureOpacity = false;
  int mDefaultMaxSize = 2500;
  int mMaxSize = 2500;
  float mOpacityLimit = -1.0f;
  int mPressedSize = 0;
  float mSavedOpacity = 100.0f;
};
