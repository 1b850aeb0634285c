#include "PCToolController.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCStackCtrlr.h"
#include "PCView.h"

#include <HBX/HBXCursorChanger.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>
#include <ZRQtCore/ZRCoreView.h>
#include <ZRWidgets/MavrelSmallBigSliderWidget.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

namespace {

// The document's refresh after a tool change (the document's flags, passed unchanged).
constexpr uint32_t kToolChangeRefresh = 0x102;

bool leavesStroke(int tool) {
  switch (tool) {
    case PCToolController::kToolAdjustmentBrush:
    case PCToolController::kToolAdjustableGradient:
    case PCToolController::kToolMaskingBrush:
    case PCToolController::kToolMaskingBug:
    case PCToolController::kToolQuickMask:
    case PCToolController::kToolRefineBrush:
    case PCToolController::kToolChiselBrush:
    case PCToolController::kToolBlurBrush:
    case PCToolController::kToolPolygonalMask:
    case PCToolController::kToolRetouchBrush:
    case PCToolController::kToolKestinEraser:
    case PCToolController::kToolRedEye:
    case PCToolController::kToolCloneStamp:
      return true;
    default:
      return false;
  }
}

// The tools whose brush outline is the cursor.
bool blankCursor(int tool) {
  switch (tool) {
    case PCToolController::kToolAdjustmentBrush:
    case PCToolController::kToolMaskingBrush:
    case PCToolController::kToolQuickMask:
    case PCToolController::kToolRefineBrush:
    case PCToolController::kToolChiselBrush:
    case PCToolController::kToolBlurBrush:
    case PCToolController::kToolRetouchBrush:
    case PCToolController::kToolKestinEraser:
    case PCToolController::kToolRedEye:
    case PCToolController::kToolCloneStamp:
      return true;
    default:
      return false;
  }
}

// The tools that set their own cursor once installed.
bool ownCursor(int tool) {
  switch (tool) {
    case PCToolController::kToolAdjustableGradient:
    case PCToolController::kToolMaskingBug:
    case PCToolController::kToolPanAndZoom:
    case PCToolController::kToolCentering:
    case PCToolController::kToolCenteringDropper:
    case PCToolController::kToolColorDropper:
    case PCToolController::kToolBlendDropper:
    case PCToolController::kToolGrayDropper:
    case PCToolController::kToolMagicDropper:
    case PCToolController::kToolCrop:
      return true;
    default:
      return false;
  }
}

}  // namespace

PCToolController::PCToolController() = default;

PCToolController::~PCToolController() {
  if (mFiltering) qApp->removeEventFilter(this);
  cleanup(true);
}

HBXPreviewerToolName PCToolController::toolIDForTool(int tool) {
  switch (tool) {
    case kToolAdjustmentBrush:
    case kToolMaskingBrush: return kHBXPreviewerToolMaskBrush2;
    case kToolAdjustableGradient:
    case kToolMaskingBug: return kHBXPreviewerToolMaskBug2;
    case kToolQuickMask: return kHBXPreviewerToolQuickMaskBrush;
    case kToolRefineBrush: return kHBXPreviewerToolRefineBrush2;
    case kToolChiselBrush: return kHBXPreviewerToolChiselBrush;
    case kToolBlurBrush: return kHBXPreviewerToolBlurBrush;
    case kToolPanAndZoom: return kHBXPreviewerToolPanZoom;
    case kToolCentering:
    case kToolCenteringDropper: return kHBXPreviewerToolCentering2;
    case kToolColorDropper:
    case kToolBlendDropper:
    case kToolGrayDropper: return kHBXPreviewerToolEyeDropper2;
    case kToolMagicDropper: return HBXFourCC("KEmd");
    case kToolPolygonalMask: return kHBXPreviewerToolPolygonalMask;
    case kToolRetouchBrush: return kHBXPreviewerToolBlemishBrush2;
    case kToolKestinEraser: return kHBXPreviewerToolKestinEraser2;
    case kToolRedEye: return kHBXPreviewerToolRedEye;
    case kToolCrop: return kHBXPreviewerToolCrop2;
    case kToolCloneStamp: return kHBXPreviewerToolCloneStamp2;
    default: return kHBXPreviewerToolUnknown;
  }
}

void PCToolController::initialize(PCController* controller) {
  if (!controller) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  controller->AddRef();
  if (mController) mController->Release();
  mController = controller;
  mView = controller->view();
  mEmitter = controller->emitter();
  mHost = controller->host();
  mDoc = controller->doc();
  if (controller->displayUI()) setupInitialState();
}

void PCToolController::setupInitialState() {
  for (ToolGroup*& group : mGroups)
    if (!group) group = new ToolGroup();
  mInitialized = true;
}

void PCToolController::freeGroups() {
  for (ToolGroup*& group : mGroups) {
    delete group;
    group = nullptr;
  }
}

void PCToolController::cleanup(bool full) {
  if (full && mInitialized) mInitialized = false;
  freeGroups();
  if (mController) mController->Release();
  mController = nullptr;
  mView = nullptr;
  mEmitter = nullptr;
  mHost = nullptr;
  mDoc = nullptr;
}

HBXPreviewerToolName PCToolController::setCurrentTool(int tool, bool force) {
  mInSetCurrentTool = true;
  HBXPreviewerToolName id = kHBXPreviewerToolUnknown;
  bool panesOn = true;
  if (tool != mCurrentTool || force) {
    mPreviousTool = mCurrentTool;
    mCurrentTool = tool;
    id = toolIDForTool(tool);
    panesOn = tool != kToolCrop;
    if (mHost) {
      mHost->setNavigatorZoomButtonsEnabled(tool != kToolCrop);
      if (MavrelSmallBigSliderWidget* slider = mHost->smallBigSliderWidget()) slider->setEnabled(tool != kToolCrop);
      if (HBXToolManager* tools = mHost->toolManager()) tools->SetCurrentTool(id, 0);
    }
    updateCursor();
    if (mDoc) mDoc->refresh(kToolChangeRefresh);
    if (mOneShotActive) {
      mOneShotActive = false;
      if (mEmitter) mEmitter->emitClearOneShotToolSession();
    }
  }
  logToolAnalytics(tool);
  if (mHost) mHost->setPreviewButtonEnabled(true);
  if (mEmitter) mEmitter->emitEnablePanes(panesOn);
  mInSetCurrentTool = false;
  return id;
}

void PCToolController::updateCursor() {
  if (leavesStroke(mPreviousTool) && mController && mController->stackCtrlr())
    mController->stackCtrlr()->stackChanged(false);
  HBXCursorChanger* cursors = mHost ? mHost->cursorChanger() : nullptr;
  if (!cursors) return;
  if (blankCursor(mCurrentTool))
    cursors->setBlankCursor();
  else if (!ownCursor(mCurrentTool))
    cursors->setArrowCursor();
  // A tool that draws its own cursor sets it when it becomes current.
}

void PCToolController::beginOneShotToolSession(int tool) {
  if (mOneShotActive) {
    endOneShotToolSession();
    if (mEmitter) mEmitter->emitClearOneShotToolSession();
  }
  mToolBeforeOneShot = mCurrentTool;
  setCurrentTool(tool, false);
  if (!mFiltering) {
    qApp->installEventFilter(this);
    mFiltering = true;
  }
  mOneShotActive = true;
}

void PCToolController::endOneShotToolSession() {
  if (mOneShotActive) setCurrentTool(mToolBeforeOneShot, false);
  if (mFiltering) {
    qApp->removeEventFilter(this);
    mFiltering = false;
  }
  mOneShotActive = false;
}

bool PCToolController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    endOneShotToolSession();
  } else if (event->type() == QEvent::MouseButtonPress && watched && watched->isWidgetType()) {
    QWidget* preview = mController ? static_cast<QWidget*>(mController->previewWidget()) : nullptr;
    if (preview) {
      const QPoint local = preview->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPos());
      if (!QRect(0, 0, preview->width(), preview->height()).contains(local)) endOneShotToolSession();
    }
  }
  return QObject::eventFilter(watched, event);
}

int PCToolController::askToSaveToolChanges() {
  // Only the crop tool leaves work to ask about; it is installed with the crop tools.
  return QMessageBox::Save;
}
