// The installation half of PCToolController: each tool of the personality is taken from
// the document's tool manager, given its button, options bar, the photo's stack
// controller and the module's undo stack, and bound to the emitter; cleanup undoes each
// recipe. A tool the tool manager cannot make is skipped with its button and bar.
#include "PCToolController.h"

#include "KLCropToolCtrlr2.h"
#include "KLMaskBrushToolCtrlr2.h"
#include "KLMaskBugOptionsBar.h"
#include "KLMaskBugToolCtrlr2.h"
#include "KLPanZoomToolCtrlr.h"
#include "KLPluginMgr.h"
#include "KLPointingToolCtrlr2.h"
#include "KLRefineBrushToolCtrlr2.h"
#include "KLRetouchToolCtrlrBlemish2.h"
#include "KLRetouchToolCtrlrClone2.h"
#include "KLRetouchToolCtrlrErase2.h"
#include "KLSettings.h"
#include "PCController.h"
#include "PCEmitter.h"
#include "PCMagicDropperToolCtrlr.h"
#include "PCMaskingBrushOptionsBar.h"
#include "PCMaskBugUndoRedoCommand.h"
#include "PCOptionsBarKestinEraser.h"
#include "PCOptionsBarRetouch.h"
#include "PCPlugin.h"
#include "PCPanAndZoomOptionsBar.h"
#include "PCRefineBrushOptionsBar.h"
#include "PCStackCtrlr.h"
#include "PCView.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRWidgets/MavrelCropOptionsBar.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QEvent>

// With no current module, cropping counts as available; otherwise the plugin manager decides.
// setupCropTool asks once, when it makes the crop button, so a later change of module does not
// reach the button through this method.
bool PCToolController::cropAvailable() const {
  KLPluginMgr* modules = &mServices.pluginMgr();
  return !modules->currentPlugin() || modules->isCropAvailable();
}

// Handed to retouchBrushSizeMax together with the limit below, to fix the largest size that the
// eraser and blemish bars offer. The clone stamp, masking and refine bars take their limit from
// the tool itself.
bool PCToolController::intelVideo() const { return ZRPreviewIsIntelVideo(); }
int PCToolController::intelVideoBrushSizeMax() const { return kZRPreviewIntelVideoBrushSizeMax; }

// Takes over a newly made button and stores it in mButtons[tool], from where uninstallTools
// deletes it. The slot must be empty, since an earlier pointer is overwritten and not deleted. Qt
// runs slots in the order they were connected, so the setCurrentTool call wired here runs before
// the click handlers that the setup methods add to the returned button: the tool is already
// current when they set a brush mode or switch tabs.
MavrelToolButton* PCToolController::makeButton(MavrelToolButton* button, const QKeySequence& keys, int tool) {
  button->setShortcut(keys);
  // Checked while its tool is current: the well keeps one checked at a time and shows its bar.
  button->setCheckable(true);
  mToolConnections << connect(button, &QAbstractButton::clicked, this, [this, tool] { onToolSignal(tool); });
  mButtons[tool] = button;
  return button;
}

void PCToolController::onToolSignal(int tool) { setCurrentTool(tool, true); }

// Must run before setupAdjustmentBrush, which needs mMaskBrush. A missing tool is logged and
// returned as kZRAllocationErr, as in the mask-bug, eye dropper and refine brush setups; the setup
// methods that return void just leave without a word.
int32_t PCToolController::setupMaskBrush(HBXToolManager* tools) {
  const int size = readSetting(kMaskingBrushSize, 200).toInt();
  const int feather = readSetting(kMaskingBrushFeather, 50).toInt();
  const int opacity = readSetting(kMaskingBrushOpacity, 100).toInt();
  mMaskBrush = qobject_cast<KLMaskBrushToolCtrlr2*>(tools->GetTool(kHBXPreviewerToolMaskBrush2));
  if (!mMaskBrush) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  MavrelToolButton* button = makeButton(new MavrelMaskingBrushToolButton(), QKeySequence(Qt::Key_B), kToolMaskingBrush);
  if (mController) mMaskBrush->setStackCtrlr(mController->stackCtrlr());
  mToolConnections << connect(mMaskBrush, &KLBrushToolCtrlr2::incrementBrushSize, this,
                              &PCToolController::incrementBrushSize)
                   << connect(mMaskBrush, &KLBrushToolCtrlr2::decrementBrushSize, this,
                              &PCToolController::decrementBrushSize)
                   << connect(button, &QAbstractButton::clicked, this,
                              [this, button] { onSharedMaskingBrushToolClicked(button); });
  // Two routes from the emitter: enabling goes through onEnableMaskBrushTool, while selecting
  // clicks the button, so it follows the same path as a user's click. Qt ignores click() on a
  // disabled button, so a selection that arrives before the tool is enabled has no effect.
  if (mEmitter)
    mToolConnections << connect(mEmitter, &PCEmitter::enableMaskBrushTool, this,
                                &PCToolController::onEnableMaskBrushTool)
                     << connect(mEmitter, &PCEmitter::selectMaskBrushTool, button, &QAbstractButton::click);
  // Stays off until the emitter sends enableMaskBrushTool with true; without an emitter nothing
  // here turns it on.
  button->setEnabled(false);
  mMaskingBrushBar = new PCMaskingBrushOptionsBar(mController);
  mMaskingBrushBar->setupBrushSizes();
  mMaskingBrushBar->setMaximumBrushSize(mMaskBrush->brushSizeMax());
  setToolBrushSize(kToolMaskingBrush, size);
  setToolBrushFeatherSize(kToolMaskingBrush, feather);
  setToolBrushOpacity(kToolMaskingBrush, opacity);
  // The masking brush starts by painting out and the adjustment brush by painting in. Both buttons
  // drive the one mMaskBrush, so onSharedMaskingBrushToolClicked has to put the right mode back at
  // each click.
  setToolBrushMode(kToolMaskingBrush, kZRBrushModePaintOut);
  KLSettings* settings = &mServices.settings();
  setToolWacomPressureBrushSize(kToolMaskingBrush, settings->pressureControlsBrushSize());
  setToolWacomPressureBrushOpacity(kToolMaskingBrush, settings->pressureControlsOpacity());
  if (mController) mMaskBrush->SetUndoStack(&mController->undoStack());
  mMaskBrush->setOptionBar(mMaskingBrushBar);
  return kZRNoErr;
}

// Adds a second button and a second set of values, but no tool and no bar of its own. The values
// are read from the masking brush's settings, so with nothing stored both start at size 200,
// feather 50 and opacity 100. From then on they are set under separate tool numbers.
void PCToolController::setupAdjustmentBrush() {
  if (!mMaskBrush) return;  // the adjustment brush paints with the masking brush's tool
  const int size = readSetting(kMaskingBrushSize, 200).toInt();
  const int feather = readSetting(kMaskingBrushFeather, 50).toInt();
  const int opacity = readSetting(kMaskingBrushOpacity, 100).toInt();
  MavrelToolButton* button =
      makeButton(new MavrelAdjustmentBrushToolButton(), QKeySequence(Qt::Key_K), kToolAdjustmentBrush);
  mToolConnections << connect(button, &QAbstractButton::clicked, this,
                              [this, button] { onSharedMaskingBrushToolClicked(button); });
  // selectAdjustmentBrushTool clicks the button directly. selectAdjustmentTool takes a detour
  // through onSelectAdjustmentTool, which may emit the first signal in turn or leave the current
  // tool alone.
  if (mEmitter)
    mToolConnections << connect(mEmitter, &PCEmitter::selectAdjustmentBrushTool, button, &QAbstractButton::click)
                     << connect(mEmitter, &PCEmitter::selectAdjustmentTool, this,
                                &PCToolController::onSelectAdjustmentTool);
  setToolBrushSize(kToolAdjustmentBrush, size);
  setToolBrushFeatherSize(kToolAdjustmentBrush, feather);
  setToolBrushOpacity(kToolAdjustmentBrush, opacity);
  setToolBrushMode(kToolAdjustmentBrush, kZRBrushModePaintIn);
  KLSettings* settings = &mServices.settings();
  setToolWacomPressureBrushSize(kToolAdjustmentBrush, settings->pressureControlsBrushSize());
  setToolWacomPressureBrushOpacity(kToolAdjustmentBrush, settings->pressureControlsOpacity());
}

// Must run before setupAdjustableGradient, which makes no button while mMaskBug is null.
int32_t PCToolController::setupMaskBug(HBXToolManager* tools) {
  mMaskBug = qobject_cast<KLMaskBugToolCtrlr2*>(tools->GetTool(kHBXPreviewerToolMaskBug2));
  if (!mMaskBug) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  MavrelToolButton* button = makeButton(new MavrelMaskingBugToolButton(), QKeySequence(Qt::Key_M), kToolMaskingBug);
  if (mController) mMaskBug->setStackCtrlr(mController->stackCtrlr());
  if (mEmitter)
    mToolConnections << connect(mEmitter, &PCEmitter::enableMaskBugTool, this, &PCToolController::onEnableMaskBugTool);
  button->setEnabled(false);
  mMaskBugBar = new KLMaskBugOptionsBar(mServices.settings(), nullptr, nullptr);
  mMaskBug->setTOB(mMaskBugBar);
  // The undo stack and the command factory both come from the controller, so without one the tool
  // gets its bar only. The factory is held with one reference, which uninstallTools gives back
  // after the tool has unregistered it.
  if (mController) {
    mMaskBug->SetUndoStack(&mController->undoStack());
    mMaskBugFactory = new PCMaskBugCommandFactory(mController);
    mMaskBug->RegisterUndoRedoCommandFactory(mMaskBugFactory);
  }
  return kZRNoErr;
}

// Adds only a button, since tool and options bar are those of the mask bug. Unlike the mask-bug
// button, this one is not disabled here and has no enabling signal.
void PCToolController::setupAdjustableGradient() {
  if (!mMaskBug) return;  // the gradient places bugs with the mask-bug tool
  MavrelToolButton* button = makeButton(new MavrelAdjustableGradientToolButton(),
                                        QKeySequence(int(Qt::SHIFT) | int(Qt::Key_K)), kToolAdjustableGradient);
  mToolConnections << connect(button, &QAbstractButton::clicked, this,
                              [this, button] { onSharedMaskingBugToolClicked(button); });
  if (mEmitter)
    mToolConnections << connect(mEmitter, &PCEmitter::selectAdjustableGradientTool, button, &QAbstractButton::click);
}

// The sender is compared with the slot in mButtons, so a click from any other button does nothing.
// For the gradient the view moves to the local adjustments tab, as it does for the adjustment
// brush.
void PCToolController::onSharedMaskingBugToolClicked(MavrelToolButton* sender) {
  if (sender == mButtons[kToolAdjustableGradient] && mView) mView->selectLocalAdjustmentsTab();
}

// This tool is created here and added to the tool manager, where the other tools are asked for by
// name. The controller therefore owns the reference from the creation and must release it itself,
// either on failure below or in uninstallTools.
void PCToolController::setupMagicDropperTool(HBXToolManager* tools) {
  auto* dropper = new PCMagicDropperToolCtrlr(mController);
  mToolConnections << connect(dropper, &PCMagicDropperToolCtrlr::dropperOutOfRangeSignal, this,
                              &PCToolController::magicDropperOutOfRangeSlot);
  if (tools->AddTool(dropper, HBXFourCC("KEmd")) != kZRNoErr) {
    // A dropper left listed by another controller keeps its place; this one goes.
    dropper->Release();
    return;
  }
  // Set only once the tool is listed. uninstallTools removes the entry with this code only when
  // the pointer is set, so a controller whose dropper was turned away does not take out the one
  // that kept its place.
  mMagicDropper = dropper;
}

// Has neither button nor options bar. The picked colours go straight from the tool to the emitter
// without passing through this object, yet the connections are recorded in mToolConnections so
// that cleanup cuts them as well.
int32_t PCToolController::setupEyeDropperTool(HBXToolManager* tools) {
  mEyeDropper = qobject_cast<KLEyeDropperToolCtrlr2*>(tools->GetTool(kHBXPreviewerToolEyeDropper2));
  if (!mEyeDropper) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  if (mEmitter)
    mToolConnections << connect(mEyeDropper, &KLEyeDropperToolCtrlr2::colorSelected, mEmitter,
                                &PCEmitter::emitDropperColorChanged)
                     << connect(mEyeDropper, &KLEyeDropperToolCtrlr2::colorSelectedChanging, mEmitter,
                                &PCEmitter::emitDropperColorChanging);
  return kZRNoErr;
}

void PCToolController::setupPanAndZoom(HBXToolManager* tools) {
  mPanZoom = dynamic_cast<KLPanZoomToolCtrlr*>(tools->GetTool(kHBXPreviewerToolPanZoom));
  if (!mPanZoom) return;
  // Zooming in and zooming out share a slot that looks up the new magnification in the document,
  // while zooming to a given magnification passes the value along. Both slots end in
  // didZoomToMagSignal, so listeners need only that one.
  mToolConnections << connect(mPanZoom, &KLPanZoomToolCtrlr::didZoomInSignal, this,
                              &PCToolController::onZoomInOutChanged)
                   << connect(mPanZoom, &KLPanZoomToolCtrlr::didZoomOutSignal, this,
                              &PCToolController::onZoomInOutChanged)
                   << connect(mPanZoom, &KLPanZoomToolCtrlr::didZoomToMagSignal, this,
                              &PCToolController::onZoomMagChanged);
  mPanZoomBar = new PCPanAndZoomOptionsBar(mController);
  mPanZoomBar->setupZoomSliderValues();
  MavrelToolButton* button = makeButton(new MavrelZoomToolButton(), QKeySequence(Qt::Key_Z), kToolPanAndZoom);
  mToolConnections << connect(button, &MavrelToolButton::buttonDoubleClicked, this,
                              &PCToolController::zoomDoubleClicked);
  if (mEmitter)
    mToolConnections << connect(mEmitter, &PCEmitter::selectPanAndZoomTool, button, &QAbstractButton::click);
}

// Common wiring for the eraser, the blemish brush and the clone stamp. The begin and end signals
// mark the module busy for the time between them. Without a controller the signals are still
// connected, but the tool gets no undo stack and no stack controller.
template <class Tool>
void PCToolController::connectRetouchTool(Tool* tool) {
  mToolConnections << connect(tool, &KLBrushToolCtrlr2::incrementBrushSize, this,
                              &PCToolController::incrementBrushSize)
                   << connect(tool, &KLBrushToolCtrlr2::decrementBrushSize, this,
                              &PCToolController::decrementBrushSize)
                   << connect(tool, &KLRetouchToolCtrlrBase2::beginRetouchTool, this,
                              &PCToolController::beginRetouchTool)
                   << connect(tool, &KLRetouchToolCtrlrBase2::endRetouchTool, this,
                              &PCToolController::endRetouchTool);
  if (mController) {
    tool->SetUndoStack(&mController->undoStack());
    tool->setStackCtrlr(mController->stackCtrlr());
  }
}

// A missing eraser is not an error: the method returns before making a button or bar, and the null
// members make cleanup pass over them.
void PCToolController::setupKestinErase(HBXToolManager* tools) {
  mKestinEraser = qobject_cast<KLRetouchToolCtrlrErase2*>(tools->GetTool(kHBXPreviewerToolKestinEraser2));
  if (!mKestinEraser) return;
  makeButton(new MavrelKestinEraserToolButton(), QKeySequence(Qt::Key_Q), kToolKestinEraser);
  mKestinEraserBar = new PCOptionsBarKestinEraser(mController);
  mKestinEraserBar->setupBrushSizes();
  // The range of the bar, from 1 up to the limit for this kind of video hardware, is in place
  // before the stored size is applied at the end; with nothing stored that size is 30.
  mKestinEraserBar->setMaximumBrushSize(retouchBrushSizeMax(intelVideo(), intelVideoBrushSizeMax()));
  mKestinEraserBar->setMinimumBrushSize(1);
  connectRetouchTool(mKestinEraser);
  mKestinEraser->setOptionBar(mKestinEraserBar);
  setToolBrushSize(kToolKestinEraser, readSetting(kKestinEraserToolSize, 30).toInt());
  setToolWacomPressureBrushSize(kToolKestinEraser, readSetting(kKestinEraserToolWacomSize, false).toBool());
}

void PCToolController::setupBlemishBrush(HBXToolManager* tools) {
  mBlemish = qobject_cast<KLRetouchToolCtrlrBlemish2*>(tools->GetTool(kHBXPreviewerToolBlemishBrush2));
  if (!mBlemish) return;
  makeButton(new MavrelRetouchToolButton(), QKeySequence(Qt::Key_R), kToolRetouchBrush);
  mRetouchBar = new PCOptionsBarRetouch(mController);
  // The blemish brush and the clone stamp use the same class of bar, each with its own instance,
  // and this call tells the bar which of the two it serves.
  mRetouchBar->setTool(kToolRetouchBrush);
  mRetouchBar->setupBrushSizes();
  mRetouchBar->setMaximumBrushSize(retouchBrushSizeMax(intelVideo(), intelVideoBrushSizeMax()));
  mRetouchBar->setMinimumBrushSize(1);
  connectRetouchTool(mBlemish);
  mBlemish->setOptionBar(mRetouchBar);
  setToolBrushSize(kToolRetouchBrush, readSetting(kRetouchToolSize, 150).toInt());
  setToolBrushFeatherSize(kToolRetouchBrush, readSetting(kRetouchToolFeather, 30).toInt());
  setToolBrushOpacity(kToolRetouchBrush, readSetting(kRetouchToolOpacity, 100).toInt());
  setToolWacomPressureBrushSize(kToolRetouchBrush, readSetting(kRetouchToolWacomSize, false).toBool());
}

// Like the mask brush, this tool has its button disabled until the emitter enables it, and reports
// a missing tool as kZRAllocationErr. It is wired by hand and not through connectRetouchTool, so
// its strokes do not mark the module busy.
int32_t PCToolController::setupRefineBrush(HBXToolManager* tools) {
  mRefineBrush = qobject_cast<KLRefineBrushToolCtrlr2*>(tools->GetTool(kHBXPreviewerToolRefineBrush2));
  if (!mRefineBrush) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  MavrelToolButton* button = makeButton(new MavrelRefineBrushToolButton(), QKeySequence(Qt::Key_N), kToolRefineBrush);
  button->setEnabled(false);
  mRefineBrushBar = new PCRefineBrushOptionsBar(mController);
  mRefineBrushBar->setupBrushSizes();
  mRefineBrushBar->setMaximumBrushSize(mRefineBrush->brushSizeMax());
  // The module has no layer colours to clean.
  mRefineBrushBar->setColorDecontaminationVisible(false);
  mRefineBrush->setOptionBar(mRefineBrushBar);
  if (mController) {
    mRefineBrush->setStackCtrlr(mController->stackCtrlr());
    mRefineBrush->SetUndoStack(&mController->undoStack());
  }
  setToolBrushSize(kToolRefineBrush, readSetting(kRefineBrushSize, 200).toInt());
  setToolWacomPressureBrushSize(kToolRefineBrush, readSetting(kRefineBrushWacomSize, false).toBool());
  mToolConnections << connect(mRefineBrush, &KLBrushToolCtrlr2::incrementBrushSize, this,
                              &PCToolController::incrementBrushSize)
                   << connect(mRefineBrush, &KLBrushToolCtrlr2::decrementBrushSize, this,
                              &PCToolController::decrementBrushSize);
  if (mEmitter)
    mToolConnections << connect(mEmitter, &PCEmitter::enableRefineBrushTool, this,
                                &PCToolController::onEnableRefineBrushTool);
  return kZRNoErr;
}

void PCToolController::setupCloneStamp(HBXToolManager* tools) {
  mCloneStamp = qobject_cast<KLRetouchToolCtrlrClone2*>(tools->GetTool(kHBXPreviewerToolCloneStamp2));
  if (!mCloneStamp) return;
  makeButton(new MavrelCloneStampToolButton(), QKeySequence(Qt::Key_S), kToolCloneStamp);
  mCloneStampBar = new PCOptionsBarRetouch(mController);
  mCloneStampBar->setTool(kToolCloneStamp);
  mCloneStampBar->setupBrushSizes();
  mCloneStampBar->setMaximumBrushSize(mCloneStamp->brushSizeMax());
  mCloneStampBar->setMinimumBrushSize(1);
  connectRetouchTool(mCloneStamp);
  mCloneStamp->setOptionBar(mCloneStampBar);
  // The source image under the brush follows every change of the stack.
  if (PCStackCtrlr* stack = mController ? mController->stackCtrlr() : nullptr) stack->addListener(mCloneStamp);
  setToolBrushSize(kToolCloneStamp, readSetting(kCloneStampToolSize, 125).toInt());
  setToolBrushFeatherSize(kToolCloneStamp, readSetting(kCloneStampToolFeather, 25).toInt());
  setToolBrushOpacity(kToolCloneStamp, readSetting(kCloneStampToolOpacity, 100).toInt());
  setToolWacomPressureBrushSize(kToolCloneStamp, readSetting(kCloneStampToolWacomSize, false).toBool());
  // The view controller may be null. The tool is told so in that case too, and only the
  // connections for region changes and for the pointer entering or leaving the view are left out.
  ZRCoreViewController* view = mController ? mController->coreViewController() : nullptr;
  mCloneStamp->setViewController(view);
  if (view)
    mToolConnections << connect(view, &ZRCoreViewController::roiChangedRI, mCloneStamp,
                                &KLRetouchToolCtrlrClone2::onRoiChangedRI)
                     << connect(view, &ZRCoreViewController::enterEventSignal, mCloneStamp,
                                &KLRetouchToolCtrlrClone2::onEnterEvent)
                     << connect(view, &ZRCoreViewController::leaveEventSignal, mCloneStamp,
                                &KLRetouchToolCtrlrClone2::onLeaveEvent);
}

// Called by uninstallTools after the signals are cut. The clone stamp comes first, because leaving
// the stack's listeners and letting go of the view need the tool pointer, which is cleared at the
// end.
void PCToolController::uninstallRetouchTools(HBXToolManager* tools) {
  if (mCloneStamp) {
    if (PCStackCtrlr* stack = mController ? mController->stackCtrlr() : nullptr) stack->removeListener(mCloneStamp);
    mCloneStamp->setViewController(nullptr);
  }
  // Pairs each tool with the name it is listed under, so that one loop undoes all three. A tool
  // that was never set up is null and is skipped.
  const struct {
    KLRetouchToolCtrlrBase2* tool;
    HBXPreviewerToolName id;
  } installed[] = {{mBlemish, kHBXPreviewerToolBlemishBrush2},
                   {mKestinEraser, kHBXPreviewerToolKestinEraser2},
                   {mCloneStamp, kHBXPreviewerToolCloneStamp2}};
  for (const auto& entry : installed) {
    if (!entry.tool) continue;
    entry.tool->setOptionBar(nullptr);
    entry.tool->setStackCtrlr(nullptr);
    entry.tool->SetUndoStack(nullptr);
    // The tool is detached from bar, stack and undo stack before it is removed, since the call may
    // drop the last reference to it. With a null tool manager the detaching still happens.
    if (tools) tools->RemoveTool(entry.id);
  }
  // The bars are released after the tools have let go of them. The casts give the pointers one
  // common type, which the braced list needs.
  for (MavrelToolOptionsBar* bar : {static_cast<MavrelToolOptionsBar*>(mRetouchBar),
                                    static_cast<MavrelToolOptionsBar*>(mKestinEraserBar),
                                    static_cast<MavrelToolOptionsBar*>(mCloneStampBar)})
    if (bar) bar->Release();
  mRetouchBar = nullptr;
  mKestinEraserBar = nullptr;
  mCloneStampBar = nullptr;
  mBlemish = nullptr;
  mKestinEraser = nullptr;
  mCloneStamp = nullptr;
}

// Paired with endRetouchTool: the module stays busy from the start of a retouch until the matching
// end signal. Both do nothing when there is no controller or no module.
void PCToolController::beginRetouchTool() {
  if (PCPlugin* module = mController ? mController->plugin() : nullptr) module->setBusy(true);
}

void PCToolController::endRetouchTool() {
  if (PCPlugin* module = mController ? mController->plugin() : nullptr) module->setBusy(false);
}

void PCToolController::setupCenteringTool(HBXToolManager* tools) {
  mCentering = qobject_cast<KLCenteringToolCtrlr2*>(tools->GetTool(kHBXPreviewerToolCentering2));
  // The tool is kept in mCentering even when there is no emitter to connect, so that
  // uninstallTools still removes it from the tool manager.
  if (!mCentering || !mEmitter) return;
  mToolConnections << connect(mCentering, &KLCenteringToolCtrlr2::centerPointChanging, mEmitter,
                              &PCEmitter::emitCenterPointChangingSignal)
                   << connect(mCentering, &KLCenteringToolCtrlr2::centerPointChanged, mEmitter,
                              &PCEmitter::emitCenterPointChangedSignal);
}

void PCToolController::setupCropTool(HBXToolManager* tools) {
  mCrop = qobject_cast<KLCropToolCtrlr2*>(tools->GetTool(kHBXPreviewerToolCrop2));
  if (!mCrop) return;
  MavrelToolButton* button = makeButton(new MavrelCropToolButton(), QKeySequence(Qt::Key_C), kToolCrop);
  button->setEnabled(cropAvailable());
  // This bar is made by the crop tool, not here. The extra reference keeps it valid for this
  // object and balances the Release in uninstallTools; a tool without a bar leaves mCropBar null.
  mCropBar = mCrop->ToolOptionBar();
  if (mCropBar) mCropBar->AddRef();
  if (mController) {
    mCrop->setStackCtrlr(mController->stackCtrlr());
    mCrop->SetUndoStack(&mController->undoStack());
  }
  mToolConnections << connect(mCrop, &KLCropToolCtrlr2::applyCropSignal, this,
                              &PCToolController::onToolbarWidgetCommitted)
                   << connect(mCrop, &KLCropToolCtrlr2::resetCropSignal, this,
                              &PCToolController::onToolbarWidgetCanceled);
}

// Undoes the setup methods in an order that matters: signals first, then buttons, then the links
// between tools and bars, and last the entries in the tool manager. Every step tests its pointer
// and each pointer ends up null, so the method copes with a partial setup and a second call does
// nothing.
void PCToolController::uninstallTools() {
  // Cut first, so that nothing done below can call back into a half-dismantled controller. Some of
  // the recorded lambdas also hold raw button pointers, and the buttons are deleted next.
  for (const QMetaObject::Connection& c : mToolConnections) disconnect(c);
  mToolConnections.clear();
  // Taken by reference to clear the slot itself. Slots of tools that were never set up hold null,
  // which delete accepts.
  for (MavrelToolButton*& button : mButtons) {
    delete button;
    button = nullptr;
  }
  // A tool may live on in the tool manager for a while, so it must forget the bar, the stack
  // controller and the undo stack before the bar is released.
  if (mMaskBrush) {
    mMaskBrush->setOptionBar(nullptr);
    mMaskBrush->setStackCtrlr(nullptr);
    mMaskBrush->SetUndoStack(nullptr);
  }
  if (mMaskingBrushBar) mMaskingBrushBar->Release();
  mMaskingBrushBar = nullptr;
  if (mRefineBrush) {
    mRefineBrush->setOptionBar(nullptr);
    mRefineBrush->setStackCtrlr(nullptr);
    mRefineBrush->SetUndoStack(nullptr);
  }
  if (mRefineBrushBar) mRefineBrushBar->Release();
  mRefineBrushBar = nullptr;
  if (mMaskBug) {
    mMaskBug->setTOB(nullptr);
    mMaskBug->setStackCtrlr(nullptr);
    mMaskBug->SetUndoStack(nullptr);
    // The tool gives up the command factory before this object's reference to it is released
    // below.
    mMaskBug->UnregisterUndoRedoCommandFactory();
  }
  if (mMaskBugFactory) mMaskBugFactory->Release();
  mMaskBugFactory = nullptr;
  if (mMaskBugBar) mMaskBugBar->Release();
  mMaskBugBar = nullptr;
  if (mCrop) {
    mCrop->setStackCtrlr(nullptr);
    mCrop->SetUndoStack(nullptr);
  }
  if (mCropBar) mCropBar->Release();
  mCropBar = nullptr;
  if (mPanZoomBar) mPanZoomBar->Release();
  mPanZoomBar = nullptr;
  HBXToolManager* tools = mToolManager;
  // Needs the stack controller and the tool pointers, so it runs before anything of the retouch
  // tools is cleared.
  uninstallRetouchTools(tools);
  if (tools) {
    if (mMaskBrush) tools->RemoveTool(kHBXPreviewerToolMaskBrush2);
    if (mMaskBug) tools->RemoveTool(kHBXPreviewerToolMaskBug2);
    if (mCrop) tools->RemoveTool(kHBXPreviewerToolCrop2);
    if (mRefineBrush) tools->RemoveTool(kHBXPreviewerToolRefineBrush2);
    if (mCentering) tools->RemoveTool(kHBXPreviewerToolCentering2);
    if (mEyeDropper) tools->RemoveTool(kHBXPreviewerToolEyeDropper2);
  }
  // Gives back the reference kept since setupMagicDropperTool. The entry is then removed by its
  // code, so the pointer is not used again after the release.
  if (mMagicDropper) {
    PCMagicDropperToolCtrlr* dropper = mMagicDropper;
    mMagicDropper = nullptr;
    dropper->Release();
    if (tools) tools->RemoveTool(HBXFourCC("KEmd"));
  }
  if (tools && mPanZoom) tools->RemoveTool(kHBXPreviewerToolPanZoom);
  // Cleared only now, because the RemoveTool calls above use these pointers to tell which tools
  // were set up.
  mMaskBrush = nullptr;
  mMaskBug = nullptr;
  mCrop = nullptr;
  mRefineBrush = nullptr;
  mCentering = nullptr;
  mEyeDropper = nullptr;
  mPanZoom = nullptr;
  mToolManager = nullptr;
}

// Runs after the button's first click handler has made its tool current, and loads the mode kept
// in that tool's row into the shared brush. Clicking the adjustment brush after the masking brush
// thus turns painting out into painting in. Only the adjustment brush also switches the tab.
void PCToolController::onSharedMaskingBrushToolClicked(MavrelToolButton* sender) {
  if (!mMaskBrush) return;
  if (sender == mButtons[kToolAdjustmentBrush]) {
    mMaskBrush->setBrushMode(mRows[kToolAdjustmentBrush].mode);
    if (mView) mView->selectLocalAdjustmentsTab();
  } else if (sender == mButtons[kToolMaskingBrush]) {
    mMaskBrush->setBrushMode(mRows[kToolMaskingBrush].mode);
  }
}

void PCToolController::onSelectAdjustmentTool() {
  // Choosing the adjustment tool keeps the gradient when it is the one in use.
  if (mCurrentTool != kToolAdjustmentBrush && mCurrentTool != kToolAdjustableGradient && mEmitter)
    emit mEmitter->selectAdjustmentBrushTool();
}

namespace {

// Shared by the three enable slots. If the tool being disabled is the current one, control passes
// to pan and zoom, so a disabled tool does not stay in use. Disabling the refine brush while the
// mask brush is current only greys out the refine button.
void enableTool(PCToolController* controller, MavrelToolButton* button, int tool, bool enable) {
  if (button) button->setEnabled(enable);
  if (!enable && controller->currentTool() == tool) {
    // Changes the tool even when pan and zoom has no button; the click that follows is made only
    // if there is one.
    controller->setCurrentTool(PCToolController::kToolPanAndZoom, true);
    if (MavrelToolButton* zoom = controller->toolButton(PCToolController::kToolPanAndZoom)) zoom->click();
  }
}

}  // namespace

void PCToolController::onEnableMaskBrushTool(bool enable) {
  enableTool(this, mButtons[kToolMaskingBrush], kToolMaskingBrush, enable);
}
void PCToolController::onEnableMaskBugTool(bool enable) {
  enableTool(this, mButtons[kToolMaskingBug], kToolMaskingBug, enable);
}
void PCToolController::onEnableRefineBrushTool(bool enable) {
  enableTool(this, mButtons[kToolRefineBrush], kToolRefineBrush, enable);
}

// A double click on the zoom button shows the photo at magnification 1, that is, at 100 percent.
void PCToolController::zoomDoubleClicked() {
  if (mPanZoom) mPanZoom->ZoomToMag(1.0f);
}

// The zoom in and zoom out signals bring no value here, so it is read from the document; without a
// document 1.0 is reported.
void PCToolController::onZoomInOutChanged() { emit didZoomToMagSignal(mDoc ? mDoc->currentZoom() : 1.0f); }
void PCToolController::onZoomMagChanged(float mag) { emit didZoomToMagSignal(mag); }

void PCToolController::updateZoomOptionsBar() {
  if (mPanZoomBar) mPanZoomBar->updateControls();
}
