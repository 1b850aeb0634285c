/*
 * Installs the preview's tools, groups their buttons with their option bars, and switches between
 * them. initialize takes the controller and, when there is a user interface, sets up the tools;
 * cleanup undoes this. Every switch goes through setCurrentTool, which moves the host's tool
 * manager, the cursor, the preview and the panes along with mCurrentTool and mPreviousTool. A
 * one-shot session borrows a tool and returns to the earlier one on Escape or a click outside the
 * preview, watched by an application-wide event filter. The crop methods act only while crop is
 * the current tool.
 */
#include "PCToolController.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCStackCtrlr.h"
#include "PCMagicDropperToolCtrlr.h"
#include "PCMaskingBrushOptionsBar.h"
#include "PCOptionsBarKestinEraser.h"
#include "PCOptionsBarRetouch.h"
#include "PCPanAndZoomOptionsBar.h"
#include "PCRefineBrushOptionsBar.h"
#include "PCView.h"

#include "KLCropToolCtrlr2.h"
#include "KLMaskBugOptionsBar.h"
#include "KLPointingToolCtrlr2.h"

#include <HBX/HBXCursorChanger.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelSmallBigSliderWidget.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRProduct.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The document's refresh after a tool change (the document's flags, passed unchanged).
constexpr uint32_t kToolChangeRefresh = 0x102;

// Tools whose work has to be announced when they are left: updateCursor checks the previous tool
// here and then tells the stack it has changed.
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

PCToolController::PCToolController(const PCServices& services) : mServices(services) {}

// Also right after an earlier cleanup: by then the tools are marked as uninstalled and the groups
// and controller are null, so nothing is freed twice.
PCToolController::~PCToolController() {
  stopFiltering();
  cleanup(true);
}

// Several tools can share one host tool: the adjustment brush and the masking brush both give
// kHBXPreviewerToolMaskBrush2. The host's name therefore cannot be turned back into a tool;
// mCurrentTool is what tells them apart.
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
  // The new controller is retained before the old one is released, so passing the one already held
  // cannot destroy it in between.
  controller->AddRef();
  if (mController) mController->Release();
  mController = controller;
  // These four pointers are taken without a reference of their own; cleanup clears them together
  // with the controller they came from.
  mView = controller->view();
  mEmitter = controller->emitter();
  mHost = controller->host();
  mDoc = controller->doc();
  resetBrushRows();
  // Without a user interface no tools are installed and mInitialized stays false, so cleanup skips
  // uninstalling.
  if (controller->displayUI()) setupInitialState();
}

void PCToolController::setupInitialState() {
  HBXToolManager* tools = mHost ? mHost->toolManager() : nullptr;
  mToolManager = tools;
  if (tools) {
    // The masking brush first: the adjustment brush drives the masking brush's tool.
    // Recipes that log and answer 1002 for a missing tool are not stopping ones: the
    // installation goes on with the next tool.
    (void)setupMaskBrush(tools);
    setupAdjustmentBrush();
    (void)setupMaskBug(tools);
    setupAdjustableGradient();
    setupMagicDropperTool(tools);
    (void)setupEyeDropperTool(tools);
    setupPanAndZoom(tools);
    setupKestinErase(tools);
    setupBlemishBrush(tools);
    setupCenteringTool(tools);
    (void)setupRefineBrush(tools);
    setupCropTool(tools);
    setupCloneStamp(tools);
    setupBrushSignals();
  }
  // Has to follow the setups above, because buildGroups takes in only buttons that exist by then.
  buildGroups();
  mInitialized = true;
}

void PCToolController::buildGroups() {
  for (ToolGroup*& group : mGroups)
    if (!group) group = new ToolGroup();
  // A tool the tool manager could not make has no button: its entry is left out, so the
  // tool well never sees a null button.
  auto add = [this](Group group, int tool, MavrelToolOptionsBar* bar) {
    if (MavrelToolButton* button = mButtons[tool]) mGroups[group]->append(qMakePair(button, bar));
  };
  // The local and the mask group show different buttons but share the option bars of the brush and
  // the bug.
  add(kGroupLocal, kToolAdjustmentBrush, mMaskingBrushBar);
  add(kGroupLocal, kToolAdjustableGradient, mMaskBugBar);
  add(kGroupMask, kToolMaskingBrush, mMaskingBrushBar);
  add(kGroupMask, kToolMaskingBug, mMaskBugBar);
  add(kGroupRefine, kToolRefineBrush, mRefineBrushBar);
  add(kGroupFix, kToolKestinEraser, mKestinEraserBar);
  add(kGroupFix, kToolRetouchBrush, mRetouchBar);
  add(kGroupFix, kToolCloneStamp, mCloneStampBar);
  add(kGroupCrop, kToolCrop, mCropBar);
  add(kGroupView, kToolPanAndZoom, mPanZoomBar);
}

// Null stands both for a number outside the table, such as -1 or kToolCount, and for a tool that
// has no button.
MavrelToolButton* PCToolController::toolButton(int tool) const {
  return tool >= 0 && tool < kToolCount ? mButtons[tool] : nullptr;
}

// Deletes the lists only; the buttons and bars they point to are left alone. The null lets
// buildGroups make new lists and makes a second call harmless.
void PCToolController::freeGroups() {
  for (ToolGroup*& group : mGroups) {
    delete group;
    group = nullptr;
  }
}

// Tools are uninstalled first, while the host, view and document pointers are still set. Without
// `full` the tools stay installed and mInitialized keeps its value, but the groups and the
// controller are let go all the same.
void PCToolController::cleanup(bool full) {
  if (full && mInitialized) {
    cleanupBrushSignals();
    uninstallTools();
    mInitialized = false;
  }
  freeGroups();
  if (mController) mController->Release();
  mController = nullptr;
  mView = nullptr;
  mEmitter = nullptr;
  mHost = nullptr;
  mDoc = nullptr;
}

// Returns the host's name for the tool, or kHBXPreviewerToolUnknown when the tool is already
// current and `force` is off. Analytics, the preview button and the panes signal are handled in
// both cases.
HBXPreviewerToolName PCToolController::setCurrentTool(int tool, bool force) {
  // While this is set, committing or canceling a crop leaves the panes alone, and a commit does
  // not select the pan and zoom tool, which would start another switch inside this one.
  mInSetCurrentTool = true;
  HBXPreviewerToolName id = kHBXPreviewerToolUnknown;
  bool panesOn = true;
  if (tool != mCurrentTool || force) {
    mPreviousTool = mCurrentTool;
    mCurrentTool = tool;
    id = toolIDForTool(tool);
    if (mCentering && (tool == kToolCentering || tool == kToolCenteringDropper)) {
      const QString image = tool == kToolCentering ? QStringLiteral(":/ZRWidgets/Cursors/crosshairs_cursor.png")
                                                   : QStringLiteral(":/ZRWidgets/Cursors/eyedropper_cursor.png");
      // The hot spot of -1, -1 is Qt's way of asking for the middle of the pixmap. The cursor is
      // stored before the tool manager switches, so it is in place when updateCursor asks the
      // current tool for its cursor.
      mCentering->cursor = QCursor(ZRWidgetsLoadPixmap(image), -1, -1);
    }
    if (tool == kToolCrop) {
      if (mDoc) mDoc->initCropTool(kHBXCropTypeDocument, true);
      // Remembered before the lines below change the preview, so that leaving the crop tool can
      // put it back. If the preview was off on entry, false is saved and the preview is off again
      // afterwards. Without a host it is taken to be on.
      mSavedShowPreview = mHost ? mHost->isShowPreviewEnabled() : true;
      // Drawing is held off while a disabled preview is switched on for a moment, before the crop
      // tool turns the preview off for its own use.
      if (mDoc) mDoc->setDrawingEnabled(false);
      if (!mSavedShowPreview && mView) mView->setPreviewEnabled(true, true);
      if (mDoc) mDoc->setDrawingEnabled(true);
      if (mCrop && mController && !mController->coreViewController()) mCrop->SetSavedUserPreset();
      if (mView) mView->setPreviewEnabled(false, false);
      panesOn = false;
    }
    if (mHost) {
      mHost->setNavigatorZoomButtonsEnabled(tool != kToolCrop);
      if (MavrelSmallBigSliderWidget* slider = mHost->smallBigSliderWidget()) slider->setEnabled(tool != kToolCrop);
    }
    // Puts back what was saved on entering the crop tool, before the tool manager moves to the
    // next tool.
    if (mPreviousTool == kToolCrop && mView) mView->setPreviewEnabled(mSavedShowPreview, true);
    if (mHost)
      if (HBXToolManager* tools = mHost->toolManager()) tools->SetCurrentTool(id, 0);
    // Needs mPreviousTool and the tool manager already updated: the first decides whether the
    // stack is told of a change, the second supplies the tool's own cursor.
    updateCursor();
    if (mDoc) mDoc->refresh(kToolChangeRefresh);
    if (mOneShotActive) {
      // The session ends with the tool change: its filter goes with it, instead of
      // watching the application's events until the next Escape or outside click.
      mOneShotActive = false;
      stopFiltering();
      if (mEmitter) mEmitter->emitClearOneShotToolSession();
    }
  }
  logToolAnalytics(tool);
  if (mHost) mHost->setPreviewButtonEnabled(true);
  if (mEmitter) mEmitter->emitEnablePanes(panesOn);
  mInSetCurrentTool = false;
  return id;
}

// Three kinds of cursor: blank for tools that draw a brush outline, the tool's own, and the arrow
// for the rest. The notice to the stack comes first and does not depend on there being a cursor
// changer.
void PCToolController::updateCursor() {
  if (leavesStroke(mPreviousTool) && mController && mController->stackCtrlr())
    mController->stackCtrlr()->stackChanged(false);
  HBXCursorChanger* cursors = mHost ? mHost->cursorChanger() : nullptr;
  if (!cursors) return;
  if (blankCursor(mCurrentTool)) {
    cursors->setBlankCursor();
    return;
  }
  if (!ownCursor(mCurrentTool)) {
    cursors->setArrowCursor();
    return;
  }
  // The tools with a cursor of their own are the tool manager's current tool by now.
  if (HBXToolManager* tools = mHost->toolManager())
    if (HBXToolCtrlrBase* current = tools->CurrentTool()) current->UpdateCursor();
}

// Starting a session during another ends the first one before the current tool is remembered. With
// tool A in use and B borrowed, borrowing C goes back to A first, so ending C also returns to A
// and not to B.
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
  // Set only after setCurrentTool, which ends a session that is marked active; set earlier, the
  // new session would be over at once.
  mOneShotActive = true;
}

void PCToolController::endOneShotToolSession() {
  // The flag is still set during this call, so setCurrentTool closes the session itself and sends
  // the clear signal.
  if (mOneShotActive) setCurrentTool(mToolBeforeOneShot, false);
  // Still needed when the borrowed tool is the same as the earlier one: setCurrentTool then
  // changes nothing and leaves the filter and the flag as they are.
  stopFiltering();
  mOneShotActive = false;
}

// mFiltering keeps installing and removing in step, so this may be called from any path, more than
// once.
void PCToolController::stopFiltering() {
  if (!mFiltering) return;
  qApp->removeEventFilter(this);
  mFiltering = false;
}

// Sees the events of the whole application while a session runs. It never consumes them: Escape or
// an outside click ends the session and still reaches its receiver.
bool PCToolController::eventFilter(QObject* watched, QEvent* event) {
  if (!mOneShotActive) {
    stopFiltering();
    return QObject::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    endOneShotToolSession();
  } else if (event->type() == QEvent::MouseButtonPress && watched && watched->isWidgetType()) {
    // Without a preview widget no click can be judged as outside, so only Escape ends the session.
    QWidget* preview = mController ? static_cast<QWidget*>(mController->previewWidget()) : nullptr;
    if (preview) {
      // The press may belong to any widget, so its screen position is mapped into the preview. In
      // a preview of 800 by 600, (799, 599) is inside and (800, 599) is outside and ends the
      // session.
      const QPointF global = static_cast<QMouseEvent*>(event)->screenPos();
      const QPoint local = preview->mapFromGlobal(global.toPoint());
      if (!QRect(0, 0, preview->width(), preview->height()).contains(local)) endOneShotToolSession();
    }
  }
  return QObject::eventFilter(watched, event);
}

bool PCToolController::hasUnappliedToolChanges() const { return mCurrentTool == kToolCrop && mCrop && mCrop->IsModified(); }

// Save tells the caller it may go on and Cancel that it should stay. Discard is never returned:
// once the crop is reset nothing is pending, so it is reported as Save. With no modified crop the
// answer is Save without a question.
int PCToolController::askToSaveToolChanges() {
  if (mCurrentTool != kToolCrop || !mCrop || !mCrop->IsModified()) return QMessageBox::Save;
  switch (askToApplyCrop()) {
    case QMessageBox::Save:
      onToolbarWidgetCommitted();
      return QMessageBox::Save;
    case QMessageBox::Cancel:
      return QMessageBox::Cancel;
    case QMessageBox::Discard:
      onToolbarWidgetCanceled();
      return QMessageBox::Save;
    default:
      return QMessageBox::Save;
  }
}

int PCToolController::askToApplyCrop() {
  QWidget* window = mHost ? mHost->hostWindow() : nullptr;
  __ZRProduct* product = ZRProductGetProduct(kZRProductKestinEffects, nullptr);
  // The name comes from a Get function, so it is not released here. Without a product or a name
  // the title stays empty.
  CFStringRef name = product ? ZRProductGetName(product) : nullptr;
  const QString title = name ? ZRQtStringUtils::createQStringFromCFStringRef(name) : QString();
  MavrelMessageBox box(QMessageBox::Question, title, tr("Do you want to apply the Crop Tool changes to this Photo?"),
                       QMessageBox::Save | QMessageBox::Discard, window);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
  if (QAbstractButton* save = box.button(QMessageBox::Save)) save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  if (QAbstractButton* discard = box.button(QMessageBox::Discard))
    discard->setShortcut(QKeySequence(QStringLiteral("Ctrl+.")));
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // A box that ends without a clicked button counts as Cancel, so the crop is neither applied nor
  // thrown away.
  if (!clicked) return QMessageBox::Cancel;
  return box.standardButton(clicked);
}

void PCToolController::onToolbarWidgetCommitted() {
  if (mCurrentTool != kToolCrop || !mCrop) return;
  mCrop->ApplyCrop();
  if (mEmitter) {
    mEmitter->emitImageStructureChanged();
    mEmitter->emitValidateEditMenu();
  }
  // Outside a tool change, a finished crop turns the panes back on and moves the user to pan and
  // zoom. During one, setCurrentTool decides both.
  if (!mInSetCurrentTool && mEmitter) {
    mEmitter->emitEnablePanes(true);
    emit mEmitter->selectPanAndZoomTool();
  }
}

void PCToolController::onToolbarWidgetCanceled() {
  if (mCurrentTool != kToolCrop || !mCrop) return;
  mCrop->ResetState();
  if (mEmitter) {
    mEmitter->emitImageStructureChanged();
    mEmitter->emitValidateEditMenu();
  }
  // Unlike a commit, canceling does not ask for another tool, so crop stays current.
  if (!mInSetCurrentTool && mEmitter) mEmitter->emitEnablePanes(true);
}

// Resets the crop tool for the turned photo and then asks for a redraw, if there is a core view
// controller to draw.
void PCToolController::orientationDidChange() {
  if (mCurrentTool != kToolCrop || !mCrop) return;
  mCrop->Reset();
  if (mController)
    if (ZRCoreViewController* view = mController->coreViewController()) view->setNeedsDisplay(false);
}

void PCToolController::magicDropperOutOfRangeSlot() {
  QWidget* window = mView ? mView->mainWindow() : nullptr;
  MavrelMessageBox::question(window, QString(),
                             tr("You have clicked on a color with low saturation in the original photo. Try "
                                "clicking on a more vivid area."),
                             QMessageBox::Ok);
}
