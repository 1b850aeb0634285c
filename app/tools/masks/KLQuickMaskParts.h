// The two parts of the quick mask tool: the brush part ('PTqb') paints keep ('ptIN', green)
// and drop ('pOUT', red) strokes as an overlay and hands each finished stroke to its owner's
// segmentation; the box part (the "Quick Mask Box Tool", under 'PTqm') lets the user drag a
// rectangle around the subject and hands it to the owner's box segmentation. Main thread.
#pragma once

#include "KLToolServices.h"

#include <HBX/HBXBrushOverlayToolCtrlr.h>
#include <HBX/HBXTrimOverlayToolCtrlr.h>

#include <QDialog>

class KLQuickMaskToolCtrlr;
class QCheckBox;

class KLQuickMaskBrushOverlayToolCtrlr : public HBXBrushOverlayToolCtrlr {
  Q_OBJECT

 public:
  // `owner` is lent and outlives the part. The brush mode comes from the settings.
  // Starts in the brush mode kept in the settings of `services`.
  KLQuickMaskBrushOverlayToolCtrlr(const KLToolServices& services, KLQuickMaskToolCtrlr* owner, HBXPreviewerToolName id);

  void SetEnabled(bool enabled) override;
  QUndoCommand* HandleUndoRedo() override;
  int32_t StartBrushOverlayStroke(ZRPoint point, int flags) override;
  void UpdateOverlayBrushColor() override;
  void TOBBrushModeChanged(ZRBrushMode mode) override;

 protected:
  ~KLQuickMaskBrushOverlayToolCtrlr() override = default;

 private:
  KLQuickMaskToolCtrlr* mOwner;
};

class KLQuickMaskTrimOverlayToolCtrlr : public HBXTrimOverlayToolCtrlr {
  Q_OBJECT

 public:
  explicit KLQuickMaskTrimOverlayToolCtrlr(KLQuickMaskToolCtrlr* owner);

  bool ShouldShowOnEnter() const override { return true; }
  bool ShouldHideOnLeave() const override { return false; }
  bool HasModalState() const override { return true; }
  void ApplyResult() override;
  // The drawn rectangle in canvas pixels, each value truncated toward zero.
  ZRRect SubjectRect() const;

 protected:
  ~KLQuickMaskTrimOverlayToolCtrlr() override = default;

 private:
  KLQuickMaskToolCtrlr* mOwner;
};

// The question before the box part replaces a brush mask.
class KLQuickMaskWarningDlg : public QDialog {
  Q_OBJECT

 public:
  // The warning's setting is kept in the settings of `services` (copied).
  explicit KLQuickMaskWarningDlg(const KLToolServices& services, QWidget* parent = nullptr);
  // Modal; true when accepted. Accepted with the check box on, the warning is off for good.
  bool run();
  QCheckBox* dontWarnAgain() const { return mDontWarn; }

 private:
  const KLToolServices mServices;
  QCheckBox* mDontWarn = nullptr;
};
