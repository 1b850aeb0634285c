// KLMaskBrushToolCtrlr2 ('PTm2'): the masking brush of the editing module on the core
// view. It paints the mask of the stack controller's target bundle through the stack's
// stroke operations and pushes one bundle-change step per stroke, holding the mask before
// and after it. Alt held flips the paint mode, and so does the pen's eraser end for its
// stroke. Leaving the tool in mid-stroke finishes the stroke with its step.
//
// The editing module's tool controller writes the smart brush values directly (the
// options bar of the module). Main thread only.
#pragma once

#include "KLBrushToolCtrlr2.h"

#include <QPointF>

class KLEmitter;

class KLMaskBrushToolCtrlr2 : public KLBrushToolCtrlr2 {
  Q_OBJECT

 public:
  // Strokes are announced on `emitter`, which outlives the tool.
  explicit KLMaskBrushToolCtrlr2(KLEmitter& emitter, QObject* parent = nullptr);
  ~KLMaskBrushToolCtrlr2() override;

  void OrderIn() override;
  void OrderOut() override;
  bool HasModalState() const override { return false; }
  bool IsInModalState() const override { return false; }
  void handleMouseDown(QMouseEvent* event) override;
  void handleMouseMove(QMouseEvent* event) override;
  void handleMouseUp(QMouseEvent* event) override;
  void handleTabletPress(QTabletEvent* event) override;
  void handleTabletMove(QTabletEvent* event) override;
  void handleTabletRelease(QTabletEvent* event) override;

  void beginStroke(const QPointF& point, Qt::KeyboardModifiers modifiers);
  void moveStroke(const QPointF& point, Qt::KeyboardModifiers modifiers);
  void endStroke(const QPointF& point);
  bool strokeInProgress() const { return mStrokeInProgress; }

  bool smartBrush = false;
  int smartThreshold = 4;
  int smartTransition = 90;

 private:
  KLEmitter& mEmitter;
  void refreshView();

  bool mStrokeInProgress = false;
};
