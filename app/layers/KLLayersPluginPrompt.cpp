// The pending-tool prompt of the Layers module: what becomes of an edit of the current
// tool that the user has not applied yet when something replaces, saves or exports the
// document.
#include "KLLayersPlugin.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLHostConfig.h"
#include "KLLayer.h"

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXMaskBugToolCtrlr.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXTrimToolCtrlr.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QPushButton>

namespace {

struct Question {
  QString text;
  QMessageBox::StandardButtons buttons;
};

}  // namespace

int KLLayersPlugin::askToSaveToolChanges(bool allowCancel, bool applyOnly) {
  QMessageBox::StandardButtons buttons = QMessageBox::Save;
  if (!applyOnly) buttons |= QMessageBox::Discard;
  if (allowCancel) buttons |= QMessageBox::Cancel;

  KLDoc* doc = mContext.docMgr().current();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  if (tools == nullptr || doc->GetTargetLayer() == nullptr) return QMessageBox::Save;

  Question question;
  switch (tools->CurrentToolName()) {
    case kHBXPreviewerToolTrim: {
      auto* trim = dynamic_cast<HBXTrimToolCtrlr*>(tools->CurrentTool());
      const ZRPreviewScene scene = trim != nullptr ? trim->GetTrimScene() : ZRPreviewScene{};
      if (scene.rect.width > 0 && scene.rect.height > 0)
        question = {tr("Do you want to apply the Trim Tool changes to this layer?"), buttons};
      break;
    }
    case kHBXPreviewerToolCrop: {
      auto* crop = dynamic_cast<HBXCropToolCtrlr*>(tools->CurrentTool());
      if (crop != nullptr && crop->IsModified())
        question = {tr("Do you want to apply the Crop Tool changes to this Photo?"),
                    crop->CropType() == 0 ? QMessageBox::Save | QMessageBox::Cancel : buttons};
      break;
    }
    case kHBXPreviewerToolTransform:
      // A transform shows live on the layer: going on means keeping it, so it is applied.
      if (doc->GetTargetLayer()->InTransformMode() && !onToolbarWidgetCommitted()) return QMessageBox::Cancel;
      return QMessageBox::Save;
    case kHBXPreviewerToolMaskBug:
      if (auto* bug = dynamic_cast<HBXMaskBugToolCtrlr*>(tools->CurrentTool())) bug->End();
      return QMessageBox::Save;
    default:
      break;
  }
  if (question.text.isEmpty()) return QMessageBox::Save;

  QWidget* parent = host() != nullptr ? host()->hostWindow() : nullptr;
  MavrelMessageBox box(QMessageBox::Question, mContext.hostConfig().productName(), question.text,
                       question.buttons, parent);
  box.setDefaultButton(QMessageBox::Save);
  if (QAbstractButton* apply = box.button(QMessageBox::Save)) {
    apply->setText(tr("Apply"));
    apply->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  }
  if (QAbstractButton* discard = box.button(QMessageBox::Discard)) discard->setText(tr("Don't Apply"));
  if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) {
    box.setEscapeButton(cancel);
    cancel->setShortcut(QKeySequence(QStringLiteral("Ctrl+.")));
  }
  box.exec();

  QMessageBox::StandardButton answer = box.standardButton(box.clickedButton());
  if (answer == QMessageBox::NoButton) {
    // Closed without a choice: stopping is the safe reading when the caller can stop;
    // otherwise the default, applying, so the change is not lost unasked.
    answer = (question.buttons & QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Save;
  }
  switch (answer) {
    case QMessageBox::Save:
      // Nothing was applied when the user would not let the bug masks be simplified:
      // the caller must not go on as if the change were in.
      return onToolbarWidgetCommitted() ? QMessageBox::Save : QMessageBox::Cancel;
    case QMessageBox::Discard:
      onToolbarWidgetCanceled();
      return QMessageBox::Discard;
    default:
      return QMessageBox::Cancel;
  }
}

int KLLayersPlugin::restoreToolChanges() {
  KLDoc* doc = mContext.docMgr().current();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  if (tools == nullptr || tools->CurrentToolName() != kHBXPreviewerToolMaskBug || doc->GetTargetLayer() == nullptr)
    return 0;
  if (auto* bug = dynamic_cast<HBXMaskBugToolCtrlr*>(tools->CurrentTool())) bug->Start();
  return 0;
}
