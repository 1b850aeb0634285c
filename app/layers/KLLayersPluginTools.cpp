// The Layers module's tool well: sixteen tool buttons in six groups with fifteen options
// bars (the pan and zoom tools share one), handed to the host's well on activation and
// taken down on deactivation; a press makes the button's tool current after settling the
// current tool's pending change, and the last tool used comes back on the next activation.
// The bars that talk to their tool are bound to the current document's tools whenever the
// target document changes.
#include "KLLayersPlugin.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLLayersController.h"
#include "KLLayersEmitter.h"
#include "KLBlurBrushToolCtrlr.h"
#include "KLChiselBrushToolCtrlr.h"
#include "KLCleanupToolsOptionsBar.h"
#include "KLCloneStampOptionsBar.h"
#include "KLCropOptionsBar.h"
#include "KLCropToolCtrlr.h"
#include "KLKestinEraserOptionsBar.h"
#include "KLMaskBugOptionsBar.h"
#include "KLMaskBugToolCtrlr.h"
#include "KLMaskingBrushOptionsBar.h"
#include "KLPanAndZoomOptionsBar.h"
#include "KLPolygonalMaskOptionsBar.h"
#include "KLPolygonalMaskToolCtrlr.h"
#include "KLQuickMaskOptionsBar.h"
#include "KLQuickMaskToolCtrlr.h"
#include "KLRedEyeOptionsBar.h"
#include "KLRefineBrushOptionsBar.h"
#include "KLRefineBrushToolCtrlr.h"
#include "KLRetouchBrushOptionsBar.h"
#include "KLSettings.h"
#include "KLTransformOptionsBar.h"
#include "KLTrimOptionsBar.h"
#include "KLTrimToolCtrlr.h"
#include "KLToolManager.h"

#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXMaskBrushToolCtrlr.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

// A table of rows drives the tool well, and the row index ties together a button in mToolButtons,
// its options bar and the tool it selects. addTools builds the bars, then the buttons, and ends by
// clicking the remembered button. That click, like a user's, runs through toolPressed into
// setPreviewModeIfNecessary, which settles a pending edit before it tells the controller and the
// host about the new tool. bindToolBars and unbindToolBars attach and detach the bars on a
// document's tools, and routeToolSignals does the same for the crop and trim signals. removeTools
// leaves the current tool first and then takes everything down.
struct KLLayersPlugin::ToolSlot {
  int group;  // index into kGroupTitles
  MavrelToolButton* (*make)();
  Qt::Key key;
  HBXPreviewerToolName tool;
  const char* remembered;  // the LastSelectedTool text
  const CFStringRef* usage;
  enum DoubleClick { kNone, kZoomFit, kActualPixels, kWholeMask } doubleClick;
};

namespace {

template <class Button>
MavrelToolButton* makeButton() {
  // The template gives each button class a plain function with one common signature, so the table
  // can hold a pointer to it. The button starts without a parent, and removeTools deletes it if it
  // still exists.
  return new Button();
}

// Indexed by ToolSlot::group, so the order here must match the group numbers in kTools: group 3
// shows "REFINE" and "MASK" on two lines.
const char* const kGroupTitles[] = {"MOVE", "CROP", "MASK", "REFINE\nMASK", "FIX", "VIEW"};

using Slot = KLLayersPlugin::ToolSlot;
// The well's rows, group by group in the order they are added.
const Slot kTools[] = {
    {0, &makeButton<MavrelMoveToolButton>, Qt::Key_V, kHBXPreviewerToolTransform, "ButtonMoveTool",
     &kZRAnalyticsLayersTransformTool, Slot::kNone},
    {1, &makeButton<MavrelCropToolButton>, Qt::Key_C, kHBXPreviewerToolCrop, "ButtonCropTool",
     &kZRAnalyticsLayersCropTool, Slot::kNone},
    {1, &makeButton<MavrelTrimToolButton>, Qt::Key_T, kHBXPreviewerToolTrim, "ButtonTrimTool",
     &kZRAnalyticsLayersTrimTool, Slot::kNone},
    {2, &makeButton<MavrelMaskingBrushToolButton>, Qt::Key_B, kHBXPreviewerToolMaskBrush, "ButtonMaskingBrushTool",
     &kZRAnalyticsLayersMaskingBrushTool, Slot::kNone},
    {2, &makeButton<MavrelQuickMaskToolButton>, Qt::Key_W, kHBXPreviewerToolQuickMaskBrush, "ButtonQuickMaskTool",
     &kZRAnalyticsLayersQuickMaskTool, Slot::kNone},
    {2, &makeButton<MavrelMaskingBugToolButton>, Qt::Key_M, kHBXPreviewerToolMaskBug, "ButtonMaskingBugTool",
     &kZRAnalyticsLayersMaskingBugTool, Slot::kNone},
    {2, &makeButton<MavrelPolygonalMaskToolButton>, Qt::Key_P, kHBXPreviewerToolPolygonalMask,
     "ButtonPolygonalMaskTool", &kZRAnalyticsLayersPolygonalMaskTool, Slot::kNone},
    {3, &makeButton<MavrelRefineBrushToolButton>, Qt::Key_F, kHBXPreviewerToolRefineBrush, "ButtonRefineBrushTool",
     &kZRAnalyticsLayersRefineBrushTool, Slot::kNone},
    {3, &makeButton<MavrelChiselBrushToolButton>, Qt::Key_K, kHBXPreviewerToolChiselBrush, "ButtonChiselBrushTool",
     &kZRAnalyticsLayersChiselBrushTool, Slot::kWholeMask},
    {3, &makeButton<MavrelBlurBrushToolButton>, Qt::Key_L, kHBXPreviewerToolBlurBrush, "ButtonBlurBrushTool",
     &kZRAnalyticsLayersBlurBrushTool, Slot::kWholeMask},
    {4, &makeButton<MavrelKestinEraserToolButton>, Qt::Key_Q, kHBXPreviewerToolKestinEraser, "ButtonKestinEraserTool",
     &kZRAnalyticsLayersKestinEraserTool, Slot::kNone},
    {4, &makeButton<MavrelRetouchToolButton>, Qt::Key_R, kHBXPreviewerToolRetouchBrush, "ButtonBlemishBrushTool",
     &kZRAnalyticsLayersRetouchBrushTool, Slot::kNone},
    {4, &makeButton<MavrelCloneStampToolButton>, Qt::Key_S, kHBXPreviewerToolCloneStamp, "ButtonCloneStampTool",
     &kZRAnalyticsLayersCloneStampTool, Slot::kNone},
    {4, &makeButton<MavrelRedEyeToolButton>, Qt::Key_E, kHBXPreviewerToolRedEye, "ButtonRedEyeTool",
     &kZRAnalyticsLayersRedEyeTool, Slot::kNone},
    {5, &makeButton<MavrelPanToolButton>, Qt::Key_H, kHBXPreviewerToolPan, "ButtonPanTool", &kZRAnalyticsLayersPanTool,
     Slot::kZoomFit},
    {5, &makeButton<MavrelZoomToolButton>, Qt::Key_Z, kHBXPreviewerToolZoom, "ButtonZoomTool",
     &kZRAnalyticsLayersZoomTool, Slot::kActualPixels},
};
// Taken from the table itself, so the button list and the loops over it follow when a row is
// added.
constexpr int kToolCount = static_cast<int>(sizeof(kTools) / sizeof(kTools[0]));
// These two and kRestoreOrder are positions in kTools. Inserting or moving a row shifts them, and
// barForRow would then find no bar for a displaced pan or zoom row.
constexpr int kPanRow = 14;
constexpr int kZoomRow = 15;

// The rows initSelectedTool tries, in its order; the line mask is not among them.
const int kRestoreOrder[] = {0, 1, 2, 3, 5, 11, 4, 7, 9, 8, 10, 12, 14, 15, 13};

// The tools whose pending change is settled before another tool takes over.
bool settlesBeforeLeaving(HBXPreviewerToolName tool) {
  // Any other tool is left without a call to askToSaveToolChanges, so its edits cannot hold up a
  // switch.
  return tool == kHBXPreviewerToolCrop || tool == kHBXPreviewerToolPolygonalMask || tool == kHBXPreviewerToolTrim ||
         tool == kHBXPreviewerToolTransform;
}


}  // namespace

// The list is in row order and is empty while the well is down. An entry is null if its button was
// destroyed elsewhere.
QList<MavrelToolButton*> KLLayersPlugin::toolButtons() const {
  QList<MavrelToolButton*> out;
  for (const QPointer<MavrelToolButton>& button : mToolButtons) out << button.data();
  return out;
}

void KLLayersPlugin::addTools() {
  // A repeated activation first drops the earlier set; on the first one this returns at once
  // because there are no buttons yet.
  removeTools();
  // The controller is the bars' host: their values and edits go through it.
  KLLayersController* controller = &mContext.layersCtrlr();
  const KLToolServices tools(mContext);
  // The bars have two kinds of ownership. The pan and zoom, transform, trim, eraser, retouch,
  // clone stamp and red-eye bars are deleted by removeTools; the others are reference counted and
  // are given up there with Release. A new bar has to join the matching list.
  mPanZoomBar = new KLPanAndZoomOptionsBar(mContext.emitter(), controller);
  mTransformBar = new KLTransformOptionsBar(mContext.emitter(), mContext.docMgr(), controller);
  mTrimBar = new KLTrimOptionsBar(mContext.emitter(), mContext.docMgr(), controller);
  // The trim bar listens to the module's emitter and not to a trim tool, so this connection
  // survives a change of document. routeToolSignals makes the per-document half, from the trim
  // tool to the same emitter. Qt drops the connection when the bar is deleted.
  QObject::connect(&mContext.layersEmitter(), &KLLayersEmitter::updateCropSceneSignal, mTrimBar.data(),
                   &KLTrimOptionsBar::updateControlsWithScene);
  mKestinEraserBar = new KLKestinEraserOptionsBar(tools, controller);
  mRetouchBar = new KLRetouchBrushOptionsBar(tools, controller);
  mCloneStampBar = new KLCloneStampOptionsBar(tools, controller);
  mRedEyeBar = new KLRedEyeOptionsBar(mContext.emitter(), controller);
  // The bars the tools bind themselves to (bindToolBars) start unbound.
  mCropBar = new KLCropOptionsBar(nullptr, nullptr);
  mMaskingBrushBar = new KLMaskingBrushOptionsBar(tools, controller);
  mQuickMaskBar = new KLQuickMaskOptionsBar(tools);
  mMaskBugBar = new KLMaskBugOptionsBar(tools, nullptr, nullptr);
  mPolygonalMaskBar = new KLPolygonalMaskOptionsBar(mContext.emitter());
  mRefineBrushBar = new KLRefineBrushOptionsBar(tools, nullptr, nullptr);
  mChiselBrushBar = new KLChiselBrushOptionsBar(mContext.emitter(), nullptr, nullptr);
  mBlurBrushBar = new KLBlurBrushOptionsBar(mContext.emitter());
  mMaskingBrushBar->invertButton()->setToolTip(tr("Invert the brush mask"));
  mMaskingBrushBar->resetButton()->setToolTip(tr("Reset the brush mask"));
  mChiselBrushBar->resetButton()->setToolTip(tr("Reset the brush mask"));
  mBlurBrushBar->resetButton()->setToolTip(tr("Reset the brush mask"));
  // The bar has just been created and cannot have heard of a target layer chosen earlier, so it is
  // told of the present one.
  if (KLDoc* doc = mContext.docMgr().current()) mTransformBar->onTargetLayerChanged(doc->GetTargetLayer());
  // Sized before the loop, because the buttons are stored by row index and not appended.
  mToolButtons.assign(kToolCount, nullptr);
  HBXToolList* group = nullptr;
  for (int row = 0; row < kToolCount; ++row) {
    const ToolSlot& slot = kTools[row];
    MavrelToolButton* button = slot.make();
    button->setProperty("klToolID", static_cast<uint>(slot.tool));
    button->setObjectName(QString::fromLatin1(slot.remembered));
    // Checked while its tool is current; the well keeps one checked at a time.
    button->setCheckable(true);
    // This connection comes before the host's (addTools below): a press runs the switch,
    // and a cancelled switch can tell the well to skip the options bar the click brings.
    connect(button, &QAbstractButton::clicked, this, [this, row] { toolPressed(row); });
    if (slot.doubleClick != ToolSlot::kNone)
      connect(button, &MavrelToolButton::buttonDoubleClicked, this, [this, row] { toolDoubleClicked(row); });
    button->setShortcut(QKeySequence(slot.key));
    // The tip names the tool and its key, as the user can see on hovering.
    if (!button->toolTip().isEmpty())
      button->setToolTip(tr("%1 (%2)").arg(button->toolTip(), QKeySequence(slot.key).toString(QKeySequence::NativeText)));
    mToolButtons[row] = button;
    // A list is opened at the first row of a group and closed when the next row has another group
    // number or the table ends. Rows 1 and 2 have group 1 and row 3 has group 2, so the list with
    // crop and trim is handed over at row 2. Rows of one group must stay adjacent, or the group
    // would be added twice under the same title.
    if (group == nullptr) group = new HBXToolList();
    group->append({button, barForRow(row)});
    const bool last = row + 1 == kToolCount || kTools[row + 1].group != slot.group;
    if (!last) continue;
    // Kept even without a host, since removeTools deletes the lists through mToolGroups.
    mToolGroups.push_back(group);
    if (host() != nullptr) host()->addTools(group, tr(kGroupTitles[slot.group]));
    group = nullptr;
  }
  // This comes last because it clicks a button: the switch that follows looks through
  // mToolButtons, and the host needs to have all groups by then.
  initSelectedTool();
}

void KLLayersPlugin::removeTools() {
  // The button list doubles as the mark that the well is built; when it is empty there are no bars
  // or groups to take down either.
  if (mToolButtons.empty()) return;
  // The tool is left while buttons and bars still exist, because settling its edit may bring up a
  // question and, on Cancel, check a button again. If no tool is current, nothing is asked.
  setPreviewModeIfNecessary(kHBXPreviewerToolUnknown);
  for (HBXToolList* group : mToolGroups) {
    // The host lets go of the list before it is deleted, so it is never handed a pointer to a list
    // that is gone.
    if (host() != nullptr) host()->removeTools(group);
    delete group;
  }
  mToolGroups.clear();
  QString checked;
  for (int row = 0; row < kToolCount; ++row) {
    MavrelToolButton* button = mToolButtons[row].data();
    if (button == nullptr) continue;
    // Of the pan and zoom pair the pan button wins when both claim to be checked.
    if (button->isChecked() && (checked.isEmpty() || row == kPanRow)) checked = QString::fromLatin1(kTools[row].remembered);
    // Cut off before the deletion, so that no signal from a button on its way out can start
    // toolPressed or toolDoubleClicked.
    disconnect(button, nullptr, this, nullptr);
    delete button;
  }
  // With no button checked, the setting keeps what toolPressed last stored.
  if (!checked.isEmpty()) mContext.settings().setLastSelectedTool(checked);
  mToolButtons.clear();
  // The bars go after the groups and buttons, since the lists given to the host held plain
  // pointers to them. Deleting a null pointer does nothing, so a bar that is already gone needs no
  // test.
  delete mPanZoomBar.data();
  mPanZoomBar = nullptr;
  delete mTransformBar.data();
  mTransformBar = nullptr;
  delete mTrimBar.data();
  mTrimBar = nullptr;
  for (MavrelToolOptionsBar* bar : {static_cast<MavrelToolOptionsBar*>(mKestinEraserBar.data()),
                                    static_cast<MavrelToolOptionsBar*>(mRetouchBar.data()),
                                    static_cast<MavrelToolOptionsBar*>(mCloneStampBar.data()),
                                    static_cast<MavrelToolOptionsBar*>(mRedEyeBar.data())})
    delete bar;
  mKestinEraserBar = nullptr;
  mRetouchBar = nullptr;
  mCloneStampBar = nullptr;
  mRedEyeBar = nullptr;
  // The counted bars lose the module's reference; a tool still bound to one keeps it until
  // the next activation binds the new bar.
  for (MavrelToolOptionsBar* bar :
       {static_cast<MavrelToolOptionsBar*>(mCropBar.data()), static_cast<MavrelToolOptionsBar*>(mMaskingBrushBar.data()),
        static_cast<MavrelToolOptionsBar*>(mQuickMaskBar.data()), static_cast<MavrelToolOptionsBar*>(mMaskBugBar.data()),
        static_cast<MavrelToolOptionsBar*>(mPolygonalMaskBar.data()),
        static_cast<MavrelToolOptionsBar*>(mRefineBrushBar.data()),
        static_cast<MavrelToolOptionsBar*>(mChiselBrushBar.data()),
        static_cast<MavrelToolOptionsBar*>(mBlurBrushBar.data())})
    if (bar != nullptr) bar->Release();
  // Release need not destroy a bar, because a tool may hold it too. The members are therefore
  // cleared by hand; otherwise barForRow and bindToolBars could go on handing out the old bars.
  mCropBar = nullptr;
  mMaskingBrushBar = nullptr;
  mQuickMaskBar = nullptr;
  mMaskBugBar = nullptr;
  mPolygonalMaskBar = nullptr;
  mRefineBrushBar = nullptr;
  mChiselBrushBar = nullptr;
  mBlurBrushBar = nullptr;
}

// Every row has its own bar; the pan and zoom rows share theirs.
MavrelToolOptionsBar* KLLayersPlugin::barForRow(int row) const {
  // The bar is chosen by tool and not by position, so apart from pan and zoom a row can move
  // without a change here. The result is null while the bars do not exist.
  switch (kTools[row].tool) {
    case kHBXPreviewerToolTransform: return mTransformBar.data();
    case kHBXPreviewerToolCrop: return mCropBar.data();
    case kHBXPreviewerToolTrim: return mTrimBar.data();
    case kHBXPreviewerToolMaskBrush: return mMaskingBrushBar.data();
    case kHBXPreviewerToolQuickMaskBrush: return mQuickMaskBar.data();
    case kHBXPreviewerToolMaskBug: return mMaskBugBar.data();
    case kHBXPreviewerToolPolygonalMask: return mPolygonalMaskBar.data();
    case kHBXPreviewerToolRefineBrush: return mRefineBrushBar.data();
    case kHBXPreviewerToolChiselBrush: return mChiselBrushBar.data();
    case kHBXPreviewerToolBlurBrush: return mBlurBrushBar.data();
    case kHBXPreviewerToolKestinEraser: return mKestinEraserBar.data();
    case kHBXPreviewerToolRetouchBrush: return mRetouchBar.data();
    case kHBXPreviewerToolCloneStamp: return mCloneStampBar.data();
    case kHBXPreviewerToolRedEye: return mRedEyeBar.data();
    default: return row == kPanRow || row == kZoomRow ? mPanZoomBar.data() : nullptr;
  }
}

MavrelToolOptionsBar* KLLayersPlugin::barOfButton(MavrelToolButton* button) const {
  // The null test matters: the entry of a destroyed button is null as well, and a null argument
  // would otherwise match it and get that row's bar.
  for (int row = 0; row < static_cast<int>(mToolButtons.size()); ++row)
    if (button != nullptr && mToolButtons[row] == button) return barForRow(row);
  return nullptr;
}

// The tools come from the controller but the undo stack comes from doc, so the controller must
// already be targeting doc when this is called. While the well is down there are no bars, and
// nothing is bound.
void KLLayersPlugin::bindToolBars(KLDoc* doc) {
  HBXToolManager* tools = mContext.layersCtrlr().toolManager();
  if (doc == nullptr || tools == nullptr || mToolButtons.empty()) return;
  HBXUndoStack* stack = doc->undoStack();
  if (auto* bug = dynamic_cast<KLMaskBugToolCtrlr*>(tools->GetTool(kHBXPreviewerToolMaskBug))) {
    // The bar is set before the refresh, so that the refresh works on the new bar and not on the
    // one bound earlier.
    bug->SetTOB(mMaskBugBar.data());
    bug->RefreshTOB();
  }
  // The bar starts on its own default mode; it shows the brush's, so that the mode it shows
  // is the one a stroke paints with and choosing the other one reaches the brush.
  if (auto* masking = dynamic_cast<HBXBrushToolCtrlrBase*>(tools->GetTool(kHBXPreviewerToolMaskBrush)))
    setBrushModeInMaskingBrushTOB(masking->Mode());
  if (auto* crop = dynamic_cast<KLCropToolCtrlr*>(tools->GetTool(kHBXPreviewerToolCrop))) {
    crop->SetTOB(mCropBar.data());
    crop->SetUndoStack(stack);
    crop->RefreshTOB();
  }
  if (auto* quick = dynamic_cast<KLQuickMaskToolCtrlr*>(tools->GetTool(kHBXPreviewerToolQuickMask))) {
    quick->SetTOB(mQuickMaskBar.data());
    quick->SetUndoStack(stack);
  }
  if (auto* refine = dynamic_cast<KLRefineBrushToolCtrlr*>(tools->GetTool(kHBXPreviewerToolRefineBrush))) {
    refine->SetTOB(mRefineBrushBar.data());
    refine->SetUndoStack(stack);
    refine->RefreshTOB();
  }
  const std::pair<HBXPreviewerToolName, MavrelToolOptionsBar*> cleanups[] = {
      {kHBXPreviewerToolChiselBrush, mChiselBrushBar.data()}, {kHBXPreviewerToolBlurBrush, mBlurBrushBar.data()}};
  // The chisel and the blur brush share a base class, so one loop binds both, each to its own bar.
  for (const auto& [id, bar] : cleanups)
    if (auto* brush = dynamic_cast<KLCleanupBrushToolCtrlr*>(tools->GetTool(id))) {
      brush->SetTOB(bar);
      brush->SetUndoStack(stack);
      brush->RefreshTOB();
    }
  if (auto* polygon = dynamic_cast<KLPolygonalMaskToolCtrlr*>(tools->GetTool(kHBXPreviewerToolPolygonalMask))) {
    polygon->SetTOB(mPolygonalMaskBar.data());
    polygon->SetUndoStack(stack);
  }
}

void KLLayersPlugin::setBrushModeInMaskingBrushTOB(ZRBrushMode mode) {
  KLMaskingBrushOptionsBar* bar = mMaskingBrushBar.data();
  if (bar == nullptr) return;
  // While erasing, the paint buttons and the brush box are disabled, but the paint mode set on the
  // bar is left alone. A mode that is neither erase nor one of the two paint modes changes
  // nothing.
  if (mode == kZRBrushModeErase) {
    bar->setEraseModeStateAndBlockSignals(Qt::Checked);
    for (QWidget* control : {static_cast<QWidget*>(bar->paintInButton()), static_cast<QWidget*>(bar->paintOutButton()),
                             static_cast<QWidget*>(bar->kestinBrushBox())})
      if (control != nullptr) control->setEnabled(false);
  } else if (mode == kZRBrushModePaintIn || mode == kZRBrushModePaintOut) {
    bar->setEraseModeStateAndBlockSignals(Qt::Unchecked);
    bar->setBrushModeAndBlockSignals(mode);
    for (QWidget* control : {static_cast<QWidget*>(bar->paintInButton()), static_cast<QWidget*>(bar->paintOutButton()),
                             static_cast<QWidget*>(bar->kestinBrushBox())})
      if (control != nullptr) control->setEnabled(true);
  }
}

void KLLayersPlugin::setPreviewConnectionState(bool connect) {
  routeToolSignals(mContext.docMgr().current(), connect);
}

// Takes the document as an argument, so that the routes of a document other than the current one
// can be taken down too; setPreviewConnectionState is the form for the current one.
void KLLayersPlugin::routeToolSignals(KLDoc* doc, bool connect) {
  auto* tools = doc != nullptr ? dynamic_cast<KLToolManager*>(doc->toolManager()) : nullptr;
  if (tools == nullptr) return;
  // Taking the routes down makes no tool; putting them up makes the two.
  auto* crop = dynamic_cast<KLCropToolCtrlr*>(connect ? tools->GetTool(kHBXPreviewerToolCrop)
                                                      : tools->ExistingTool(kHBXPreviewerToolCrop));
  auto* trim = dynamic_cast<KLTrimToolCtrlr*>(connect ? tools->GetTool(kHBXPreviewerToolTrim)
                                                      : tools->ExistingTool(kHBXPreviewerToolTrim));
  KLLayersEmitter* layers = &mContext.layersEmitter();
  // Each route once, however often the document is targeted again.
  if (crop != nullptr) {
    // Every call disconnects first, whether or not it connects afterwards. Without this, a
    // document targeted twice would deliver each apply, reset and trim change twice. The SIGNAL
    // texts are plain strings, so renaming the emitter's signals would still compile here and must
    // be followed by hand.
    crop->DisconnectApplyCropSignalToReceiver(layers, SIGNAL(toolbarWidgetCommit()));
    crop->DisconnectResetCropSignalToReceiver(layers, SIGNAL(toolbarWidgetCancel()));
  }
  if (trim != nullptr) {
    // Naming sender, signal, receiver and slot removes just this route and leaves other listeners
    // of the trim tool connected.
    QObject::disconnect(trim, &KLTrimToolCtrlr::trimSceneChangedSignal, this, &KLLayersPlugin::OnCropSceneChanged);
    QObject::disconnect(trim, &KLTrimToolCtrlr::updateTrimSceneSignal, layers, &KLLayersEmitter::emitUpdateCropScene);
  }
  if (!connect) return;
  if (crop != nullptr) {
    crop->ConnectApplyCropSignalToReceiver(layers, SIGNAL(toolbarWidgetCommit()));
    crop->ConnectResetCropSignalToReceiver(layers, SIGNAL(toolbarWidgetCancel()));
  }
  if (trim != nullptr) {
    QObject::connect(trim, &KLTrimToolCtrlr::trimSceneChangedSignal, this, &KLLayersPlugin::OnCropSceneChanged);
    QObject::connect(trim, &KLTrimToolCtrlr::updateTrimSceneSignal, layers, &KLLayersEmitter::emitUpdateCropScene);
  }
}

void KLLayersPlugin::unbindToolBars(KLDoc* doc) {
  auto* tools = doc != nullptr ? dynamic_cast<KLToolManager*>(doc->toolManager()) : nullptr;
  if (tools == nullptr) return;
  // A document that is no longer the target leaves the well's bars to the new one.
  if (auto* bug = dynamic_cast<KLMaskBugToolCtrlr*>(tools->ExistingTool(kHBXPreviewerToolMaskBug))) bug->SetTOB(nullptr);
  // This method covers the same tools that bindToolBars gives a bar, and a tool added to one
  // belongs in the other. The masking brush is in neither list, because bindToolBars only reads
  // its mode.
  if (auto* crop = dynamic_cast<KLCropToolCtrlr*>(tools->ExistingTool(kHBXPreviewerToolCrop))) crop->SetTOB(nullptr);
  for (HBXPreviewerToolName id : {kHBXPreviewerToolQuickMask, kHBXPreviewerToolRefineBrush, kHBXPreviewerToolChiselBrush,
                                  kHBXPreviewerToolBlurBrush, kHBXPreviewerToolPolygonalMask})
    if (auto* brush = dynamic_cast<HBXBrushToolCtrlrBase*>(tools->ExistingTool(id))) brush->SetTOB(nullptr);
}

void KLLayersPlugin::toolPressed(int row) {
  const ToolSlot& slot = kTools[row];
  mContext.settings().setLastSelectedTool(QString::fromLatin1(slot.remembered));
  setPreviewModeIfNecessary(slot.tool);
  // The table holds the address of the usage key, and the key itself is read only now, at the
  // press. The table therefore does not depend on the key being initialized before it.
  mContext.layersCtrlr().trackFeatureOncePerSession(*slot.usage);
}

void KLLayersPlugin::toolDoubleClicked(int row) {
  switch (kTools[row].doubleClick) {
    case ToolSlot::kZoomFit: zoomFitSlot(); break;
    case ToolSlot::kActualPixels: zoomDoubleClicked(); break;
    // The chisel and the blur brush take the whole mask of the target layer in one dab.
    case ToolSlot::kWholeMask: {
      toolPressed(row);
      KLDoc* doc = mContext.docMgr().current();
      HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
      if (auto* brush = tools != nullptr ? dynamic_cast<HBXMaskBrushToolCtrlr*>(tools->GetTool(kTools[row].tool))
                                         : nullptr)
        brush->brushEntireMask();
      break;
    }
    // Rows with kNone are never connected to toolDoubleClicked.
    case ToolSlot::kNone: break;
  }
}

// Returns false when there is no document or when the user keeps the old tool, and true otherwise.
// kHBXPreviewerToolUnknown as the argument means leaving the current tool without taking another.
bool KLLayersPlugin::setPreviewModeIfNecessary(HBXPreviewerToolName tool) {
  KLDoc* doc = mContext.docMgr().current();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  // Without a document or tool manager the current tool counts as unknown, so there is no edit to
  // settle.
  const HBXPreviewerToolName current = tools != nullptr ? tools->CurrentToolName() : kHBXPreviewerToolUnknown;
  const bool result = doc != nullptr;
  if (current != tool) {
    // The second argument leaves out "Don't Apply" when no tool follows. Going from a modified
    // crop to pan can offer apply, don't apply and cancel; leaving the crop for no tool offers
    // just apply and cancel. Cancel also comes back when applying did not succeed, so the old tool
    // stays then too.
    if (settlesBeforeLeaving(current) &&
        askToSaveToolChanges(true, tool == kHBXPreviewerToolUnknown) == QMessageBox::Cancel) {
      // The old tool stays: its button is checked again, and the well is told to keep the
      // options bar that the click on the new button is about to bring.
      for (int row = 0; row < static_cast<int>(mToolButtons.size()); ++row)
        if (kTools[row].tool == current && mToolButtons[row] != nullptr && host() != nullptr) {
          host()->setCurrentToolButton(mToolButtons[row].data(), true);
          break;
        }
      return false;
    }
    // Reached when a tool is pressed with no document open: the result is false, and neither the
    // controller nor the host is told of a tool.
    if (doc == nullptr) return result;
    HBXHost* h = host();
    if (tool == kHBXPreviewerToolCrop) {
      // The crop tool is set up only after the old tool's edit is settled, and the saved preset is
      // applied after this initialization.
      doc->initCropTool(kHBXCropTypeDocument, true);
      if (auto* crop = tools != nullptr ? dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kHBXPreviewerToolCrop)) : nullptr)
        crop->SetSavedUserPreset();
      // The crop turns the navigator's zoom buttons off. The other branches turn them on again, so
      // a new branch has to do so as well.
      if (h != nullptr) h->setNavigatorZoomButtonsEnabled(false);
    } else if (tool == kHBXPreviewerToolTransform) {
      // The transform works on the target layer; without one the navigator's zoom stays
      // as it is.
      if (doc->GetTargetLayer() != nullptr && h != nullptr) h->setNavigatorZoomButtonsEnabled(true);
      doc->layerTransforms().SetTransformToolForLayer(doc->GetTargetLayer());
    } else if (h != nullptr) {
      h->setNavigatorZoomButtonsEnabled(true);
    }
    // Only a real change of tool hides the commit widget; choosing the current tool again leaves
    // it alone.
    mContext.emitter().emitHideToolbarCommitWidget();
  }
  // This also runs when the tool is already current, so the controller and the host are brought
  // into line with it even though the settling and setup above were skipped.
  if (doc != nullptr) {
    mContext.layersCtrlr().setCurrentTool(tool);
    if (host() != nullptr) host()->setCurrentTool(tool);
  }
  return result;
}

void KLLayersPlugin::initSelectedTool() {
  const QString remembered = mContext.settings().lastSelectedTool();
  // The texts in the table differ from row to row, so at most one row can match. If none does, or
  // its button is disabled, no button is clicked.
  for (int row : kRestoreOrder) {
    if (row >= static_cast<int>(mToolButtons.size())) continue;
    MavrelToolButton* button = mToolButtons[row].data();
    // The stored text must equal the table's exactly, for example "ButtonBlemishBrushTool" for the
    // retouch brush. Changing a text in the table would make a choice stored under the old one
    // unmatched.
    if (button == nullptr || remembered != QLatin1String(kTools[row].remembered) || !button->isEnabled()) continue;
    if (host() != nullptr) host()->setCurrentToolOptions(barForRow(row));
    // click() emits the same signal as a mouse press, so the restored tool passes through
    // toolPressed with its switch, setting and usage count. A disabled button would ignore the
    // call, which is why that was tested before its options were shown.
    button->click();
    return;
  }
}

bool KLLayersPlugin::shouldDeactivate(HBXRunInfo&, HBXExitMode) {
  KLDoc* doc = mContext.docMgr().current();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  // This test is needed because setPreviewModeIfNecessary returns false without a document, which
  // would refuse the deactivation although there is nothing to settle.
  if (tools == nullptr || tools->CurrentToolName() == kHBXPreviewerToolUnknown) return true;
  // Cancel in the question makes this false, so the answer to the host is that the module should
  // stay active with its tool.
  return setPreviewModeIfNecessary(kHBXPreviewerToolUnknown);
}
