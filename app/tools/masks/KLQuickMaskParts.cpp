/*
 * The brush part turns each finished stroke into a segmentation run of the owning tool, the box
 * part does the same with a dragged rectangle, and a small modal dialog asks before the box
 * replaces a brush mask. Neither part touches the mask itself: both call the owner, which cuts,
 * writes the mask and pushes the undo step. Both also bracket their work with the owner's begin
 * and end signals for mask editing.
 */
#include "KLQuickMaskParts.h"

#include "KLQuickMaskToolCtrlr.h"
#include "KLSettings.h"

#include <HBX/HBXDoc.h>
#include <ZRWidgets/MavrelFont.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

KLQuickMaskBrushOverlayToolCtrlr::KLQuickMaskBrushOverlayToolCtrlr(const KLToolServices& services,
                                                                   KLQuickMaskToolCtrlr* owner, HBXPreviewerToolName id)
    : HBXBrushOverlayToolCtrlr(id), mOwner(owner) {
  // Goes through the shared mode change so that mode and cursor colour agree from the start. Init
  // has not run yet, so that method must cope without a document.
  TOBBrushModeChanged(static_cast<ZRBrushMode>(services.settings().quickMaskBrushMode()));
}

// The base class comes first because the colour update asks IsEnabled() and would otherwise still
// see the old state.
void KLQuickMaskBrushOverlayToolCtrlr::SetEnabled(bool enabled) {
  HBXBrushOverlayToolCtrlr::SetEnabled(enabled);
  UpdateOverlayBrushColor();
  if (enabled) mOwner->EmitBeginMaskEditingSignal();
}

// Depends on both the enabled state and the mode, so it has to run again after either one changes.
void KLQuickMaskBrushOverlayToolCtrlr::UpdateOverlayBrushColor() {
  if (!IsEnabled()) {
    SetFillCursorCircle(false);
    SetOverlayDefaultBrushColor();
    return;
  }
  SetFillCursorCircle(true);
  if (BrushMode() == kZRBrushModePaintOut) SetOverlayBrushColor(200, 20, 20, 200);
  else SetOverlayBrushColor(20, 200, 20, 200);
}

void KLQuickMaskBrushOverlayToolCtrlr::TOBBrushModeChanged(ZRBrushMode mode) {
  SetBrushMode(mode);
  UpdateOverlayBrushColor();
  if (HBXDoc* doc = GetDoc()) doc->refresh(2);
}

// The begin signal goes out before the base class starts the stroke; HandleUndoRedo() sends the
// matching end.
int32_t KLQuickMaskBrushOverlayToolCtrlr::StartBrushOverlayStroke(ZRPoint point, int flags) {
  mOwner->EmitBeginMaskEditingSignal();
  return HBXBrushOverlayToolCtrlr::StartBrushOverlayStroke(point, flags);
}

QUndoCommand* KLQuickMaskBrushOverlayToolCtrlr::HandleUndoRedo() {
  // The owner's run pushes its own command (or none when it fails).
  if (StrokeImage() != nullptr) mOwner->ApplyStrokes({StrokeImage()}, AccumulatedStrokeRect(), BrushMode());
  // Sent even without a stroke image or after a failed run, so a begun edit is closed in each
  // case.
  mOwner->EmitEndMaskEditingSignal();
  return nullptr;
}

KLQuickMaskTrimOverlayToolCtrlr::KLQuickMaskTrimOverlayToolCtrlr(KLQuickMaskToolCtrlr* owner)
    : HBXTrimOverlayToolCtrlr(KLQuickMaskToolCtrlr::kToolID), mOwner(owner) {}

// Position and size are truncated separately: x 2.6 with width 3.6 gives 2 and 3, a right edge of
// 5.
ZRRect KLQuickMaskTrimOverlayToolCtrlr::SubjectRect() const {
  const ZRRectF r = GetTrimOverlayScene().rect;
  return ZRRect{int32_t(std::trunc(r.x)), int32_t(std::trunc(r.y)), int32_t(std::trunc(r.width)),
                int32_t(std::trunc(r.height))};
}

void KLQuickMaskTrimOverlayToolCtrlr::ApplyResult() {
  mOwner->EmitBeginMaskEditingSignal();
  // The cut has to finish before the toggle below, which resets the overlay holding the rectangle.
  mOwner->ApplyBox(SubjectRect());
  // Back to the brush part, without asking.
  mOwner->TOBSubjectToolToggle();
  mOwner->EmitEndMaskEditingSignal();
}

KLQuickMaskWarningDlg::KLQuickMaskWarningDlg(const KLToolServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mServices(services) {
  setObjectName(QStringLiteral("KLQuickMaskWarningDlg"));
  setWindowTitle(tr("Quick Mask Box Tool"));
  resize(474, 137);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  const QMargins margins = layout->contentsMargins();
  layout->setContentsMargins(margins.left(), 8, margins.right(), margins.bottom());
  auto* label = new QLabel(tr("If you use the Quick Mask Box Tool, the brush mask will be reset."), this);
  label->setObjectName(QStringLiteral("label"));
  label->setWordWrap(true);
  layout->addWidget(label);
  mDontWarn = new QCheckBox(tr("Don't show me this message again"), this);
  mDontWarn->setObjectName(QStringLiteral("cbDontWarnMeAgain"));
  QFont font = mDontWarn->font();
  font.setPointSizeF(MavrelFont::kPointSize);
  mDontWarn->setFont(font);
  layout->addWidget(mDontWarn);
  auto* buttons = new QWidget(this);
  buttons->setObjectName(QStringLiteral("widget"));
  auto* row = new QHBoxLayout(buttons);
  row->setObjectName(QStringLiteral("horizontalLayout"));
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  auto* cancel = new QPushButton(tr("Cancel"), buttons);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // With auto-default left on, a focused Cancel button would take the Enter key from OK.
  cancel->setAutoDefault(false);
  auto* ok = new QPushButton(tr("OK"), buttons);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setAutoDefault(false);
  ok->setDefault(true);
  row->addWidget(cancel);
  row->addWidget(ok);
  layout->addWidget(buttons);
  // Ties the dialog to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Cancelling leaves the setting alone even with the box checked. The stored 0 is the value
// TOBSubjectToolToggle() tests to skip the question.
bool KLQuickMaskWarningDlg::run() {
  const bool accepted = exec() == QDialog::Accepted;
  if (accepted && mDontWarn->checkState() == Qt::Checked) mServices.settings().setWarnQuickMaskResetBrushMask(0);
  return accepted;
}
