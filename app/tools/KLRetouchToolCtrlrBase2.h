// KLRetouchToolCtrlrBase2: the base of the retouch brushes of the core view (blemish,
// clone stamp, content-aware eraser). A stroke writes no pixels while it is drawn: the
// brush layer records it, and at its end the tool turns it into the photo's full-size
// coordinates, makes one retouch bundle of its kind for the photo's retouch group,
// computes the bundle's pixels once through a stack configuration and pushes the bundle's
// insertion as one undo step (which writes the pixels into the stack's base image).
//
// A stroke that fails or is cancelled leaves no step and no bundle; failures are logged
// where they are found, a cancel (1007) not at all. A stroke that covers nothing of the
// photo leaves no step either.
//
// Main thread only; the configuration may compute on its own thread while this one waits.
#pragma once

#include "KLToolServices.h"
#include "KLBrushToolCtrlr2.h"

#include <functional>

class PCStackConfig;
class PCStackCtrlr;
class ZRCoreFilterRadialGradientStroke;
class ZRCoreStackBundleRetouch;

class KLRetouchToolCtrlrBase2 : public KLBrushToolCtrlr2 {
  Q_OBJECT

 public:
  // The retouch brushes end at 500 pixels.
  static constexpr int kRetouchBrushSizeMax = 500;

  // The tool asks the tools' `services` (copied).
  explicit KLRetouchToolCtrlrBase2(const KLToolServices& services, QObject* parent = nullptr);
  ~KLRetouchToolCtrlrBase2() override;

  bool HasModalState() const override { return false; }
  bool IsInModalState() const override { return false; }
  void handleMouseDown(QMouseEvent* event) override;
  void handleMouseMove(QMouseEvent* event) override;
  void handleMouseUp(QMouseEvent* event) override;
  void handleTabletPress(QTabletEvent* event) override;
  void handleTabletMove(QTabletEvent* event) override;
  void handleTabletRelease(QTabletEvent* event) override;

  bool strokeActive() const { return mStrokeActive; }
  // +1: the recorded stroke in the photo's full-size coordinates (null without a brush
  // layer or a stack controller).
  virtual ZRCoreFilterRadialGradientStroke* strokeFilterCopy();
  // Applies the recorded stroke: 0, 1007 when cancelled, or the failing code.
  virtual int32_t doApply() = 0;

 signals:
  void beginRetouchTool();
  void endRetouchTool();

 protected:
  // The stroke's kind, its parameters, and whether it computes on this thread (the clone
  // stamp) or on the configuration thread behind the progress window.
  struct StrokeKind {
    QString classID;
    std::function<void(ZRCoreStackBundleRetouch*, PCStackCtrlr*)> setParameters;
    bool synchronous = false;
  };
  int32_t applyStroke(const StrokeKind& kind);
  // Runs the stroke's configuration (overridable for tests of the failure paths).
  virtual int32_t runConfiguration(PCStackConfig& config, bool synchronous);

  void beginStroke(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
  void continueStroke(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
  void finishStroke();
  void repaintView();

  const KLToolServices mServices;

 private:
  void recordPoint(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);

  bool mStrokeActive = false;
};
