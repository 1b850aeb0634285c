// PCView: life, tabs and panes, stack changes and input. The preview modes, masks,
// backgrounds and zoom are in PCViewPreview.cpp.
#include "PCView.h"

#include "KLSettings.h"
#include "PCController.h"
#include "PCEmitter.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "PCToolController.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneOverallSettings.h"

#include <HBX/HBXCursorChanger.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXUndoStack.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleInfo.h>
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelProgress.h>
#include <ZRWidgets/MavrelSmallBigSliderWidget.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QDockWidget>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QUndoView>

const char PCView::kBefore[] = "Before";
const char PCView::kAfter[] = "After";
const char PCView::kPreviousEffect[] = "Previous Effect";
const char PCView::kMaskRed[] = "Red Overlay";
const char PCView::kMaskGrayscale[] = "Grayscale";

namespace {

// Success and a user's cancel pass through without a log entry. The code is handed back unchanged,
// so a call can stand in a return statement.
int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}
// A macro, so that __LINE__ is the line of the failure and not one inside logged().
#define PCV_LOGGED(code) logged((code), __LINE__)

// The bundle's info decides when there is one; the class id is only the fallback. A null bundle is
// not an empty slot, so callers that need a real bundle must test for null as well.
bool isEmptySlot(const ZRCoreStackBundle* bundle) {
  if (!bundle) return false;
  if (const ZRCoreStackBundleInfo* info = bundle->bundleInfo()) return info->empty();
  return bundle->classID() == PCModel::kBundleEmpty;
}

}  // namespace

// Both arguments are kept as references and must outlive the view. The pane is a reference to a
// pointer, so a local pane created or removed later by its owner is seen here without a further
// call.
PCView::PCView(const QString& name, ZRCoreStackPaneCtrlr& localRegistry,
               ZRCoreStackPaneOverallSettings*& localOverallPane)
    : mLocalRegistry(localRegistry), mLocalOverallPane(localOverallPane), mName(name) {
  mLocalRegistry.setKeepSelection(true);
}

PCView::~PCView() {
  delete mUndoDock;
  // Covers a view whose panels were not destroyed before. After cleanup() mAddPanes is null, and
  // the pane is then only released, not taken out of the container.
  if (mOverallSettingsPane) {
    if (mAddPanes) mAddPanes->removeControlsWidget(mOverallSettingsPane);
    mOverallSettingsPane->Release();
  }
  if (mController) mController->Release();
}

// ---- Life ----------------------------------------------------------------------------------

int32_t PCView::initialize(PCController* controller, QWidget* parent) {
  if (!controller) return PCV_LOGGED(kZRBadArgumentErr);
  setParent(parent);
  // The new controller is retained before the old one is released, so passing the same controller
  // again cannot destroy it in between.
  controller->AddRef();
  if (mController) mController->Release();
  mController = controller;
  // These pointers are borrowed from the controller and its host without a reference of their own;
  // cleanup() clears them together with mController.
  mToolController = controller->toolController();
  mEmitter = controller->emitter();
  mHost = controller->host();
  mDoc = controller->doc();
  mMainWindow = mHost ? mHost->hostWindow() : nullptr;
  mAddPanes = mHost ? mHost->overallSettingsAddPanes() : nullptr;

  // Made once and kept over repeated calls, so the cancel signal is connected only once. cleanup()
  // leaves this connection in place.
  if (!mProgress) {
    mProgress = new MavrelProgress(mMainWindow);
    mProgress->setShowStageName(true);
    mProgress->setShowCancelButton(true);
    connect(mProgress, &MavrelProgressBase::progressCanceled, this, &PCView::progressCanceledSlot);
  }
  if (mEmitter) {
    if (controller->displayUI())
      mContainerConnections.append(connect(mEmitter, &PCEmitter::maskModeAltered, this, &PCView::onMaskModeAltered));
    mContainerConnections.append(connect(mEmitter, &PCEmitter::enablePanes, this, &PCView::onEnablePanes));
  }
  // Needs mHost, so it has to follow the assignments above.
  connectPaneContainers(true);
  return kZRNoErr;
}

// Switching off removes only the event filters. The signal connections are in
// mContainerConnections, and cleanup() cuts them.
void PCView::connectPaneContainers(bool on) {
  if (!mHost) return;
  for (MavrelPanes* panes : {mHost->overallSettingsPanes(), mHost->localAdjustmentsPanes()}) {
    if (!panes) continue;
    if (on) {
      mContainerConnections.append(connect(panes, &MavrelPanes::targetPaneChanged, this, &PCView::onTargetPaneChanged));
      panes->installEventFilter(this);
    } else {
      panes->removeEventFilter(this);
    }
  }
}

int32_t PCView::cleanup(bool flag) {
  (void)flag;
  // Must come before mHost is cleared, or the event filters would stay on the host's containers.
  connectPaneContainers(false);
  for (const QMetaObject::Connection& connection : mContainerConnections) disconnect(connection);
  mContainerConnections.clear();
  // The dock shows the controller's undo stack, so it goes before the controller is released.
  delete mUndoDock;
  if (mController) mController->Release();
  mController = nullptr;
  mAddPanes = nullptr;
  mToolController = nullptr;
  mEmitter = nullptr;
  mHost = nullptr;
  mDoc = nullptr;
  return kZRNoErr;
}

int32_t PCView::activate() {
  if (mHost) {
    mHost->addDisplayModeButton(nullptr);
    mHost->addPreviewButton(nullptr, nullptr);
    mHost->setLeftTabWidgetVisible(tr("BROWSE"), false);
    mHost->selectLeftTabWidget(tr("PRESETS"));
  }
  ZRCoreViewController* view = mController ? mController->coreViewController() : nullptr;
  // The setting is a percentage and the view wants a factor: 50 becomes 0.5. deactivate() converts
  // back with the same 100.
  if (view) view->setMagnification(mController->services().settings().lastPreviewZoomSetting() / 100.0f);

  // The zoom slider of the host: percent from the fit magnification up.
  QAbstractSlider* slider = mHost ? mHost->smallBigSliderWidget() : nullptr;
  if (slider && view) {
    {
      // setRange() can move the slider's value to fit the new range. Without the blocker that
      // would emit valueChanged and be taken for a zoom by the user.
      const QSignalBlocker blocker(slider);
      // The cast drops the fraction: a fit magnification of 0.256 gives a lower end of 25.
      slider->setRange(static_cast<int>(view->calcFitMag() * 100.0f), zoomSliderMaximum());
      slider->setSingleStep(10);
      slider->setPageStep(25);
      slider->setInvertedAppearance(false);
      slider->setInvertedControls(false);
      slider->setToolTip(tr("Set the preview magnification"));
    }
    // Cuts the connection of an earlier activation, so one slider move does not call the slot
    // twice.
    disconnect(mSliderConnection);
    mSliderConnection = connect(slider, &QAbstractSlider::valueChanged, this, &PCView::onZoomSliderValueChanged);
    updateZoomSliderRange();
  }

  // The filter brings the preview's resize events to eventFilter(), which refreshes the zoom
  // controls.
  if (ZRCoreView* preview = mController ? mController->previewWidget() : nullptr) preview->installEventFilter(this);
  if (view) {
    mViewConnections.append(connect(view, &ZRCoreViewController::keyPressEventSignal, this, &PCView::onKeyPressedEvent));
    mViewConnections.append(
        connect(view, &ZRCoreViewController::keyReleaseEventSignal, this, &PCView::onKeyReleaseEvent));
    mViewConnections.append(connect(view, &ZRCoreViewController::roiChangedRI, this, &PCView::onROIChangedRI));
  }
  return kZRNoErr;
}

int32_t PCView::deactivate() {
  ZRCoreViewController* view = mController ? mController->coreViewController() : nullptr;
  // Saved first, while the controller and its view are at hand, for the next activate() to
  // restore.
  if (view) mController->services().settings().setLastPreviewZoomSetting(view->magnification() * 100.0f);
  if (ZRCoreView* preview = mController ? mController->previewWidget() : nullptr) preview->removeEventFilter(this);
  for (const QMetaObject::Connection& connection : mViewConnections) disconnect(connection);
  mViewConnections.clear();
  disconnect(mSliderConnection);
  if (mHost) {
    mHost->removeDisplayModeButton(nullptr);
    mHost->removePreviewButton();
  }
  return kZRNoErr;
}

int32_t PCView::createPanels() {
  // A second call does nothing while the pane exists; destroyPanels() makes a new creation
  // possible.
  if (mOverallSettingsPane) return kZRNoErr;
  mOverallSettingsPane = createOverallSettingsPane(&mRegistry);
  // createOverallSettingsPane() as written in this class answers null, and the view then works
  // without an overall pane. The other methods therefore test the pointer before using it.
  if (!mOverallSettingsPane) return kZRNoErr;
  if (mAddPanes) {
    const bool selectable = isOverallSettingsSelectable();
    mAddPanes->setPanesSelectable(selectable);
    MavrelPane* frame = mAddPanes->addControlsWidget(mOverallSettingsPane);
    if (frame) {
      frame->setBorderStyle(0);
      // Being movable also marks the frame as selectable: eventFilter() picks a first pane on its
      // own only when it is movable.
      frame->setMovable(selectable);
      if (selectable) {
        // The container's signals are held back, so this first selection is not announced to its
        // listeners.
        const QSignalBlocker blocker(mAddPanes);
        mAddPanes->setSelectedPane(frame);
      }
    }
  }
  return kZRNoErr;
}

int32_t PCView::showPanels(HBXHost* host) {
  (void)host;
  mRegistry.showPanels();
  if (mOverallSettingsPane) mOverallSettingsPane->enableDisableControls();
  MavrelPanes* local = mHost ? mHost->localAdjustmentsPanes() : nullptr;
  // eventFilter() sets the target when a container is shown. A local tab that is already visible
  // gets no such event, so its selected pane is made the target here.
  if (local && local->isVisible()) setTargetBundleForPane(local, local->selectedPane());
  if (mEmitter) emit mEmitter->selectPanAndZoomTool();
  mPanelsShown = true;
  return kZRNoErr;
}

int32_t PCView::hidePanels(HBXHost* host) {
  (void)host;
  // Makes a repeated call, or one without a showPanels() before it, do nothing.
  if (!mPanelsShown) return kZRNoErr;
  mRegistry.hidePanels();
  mPanelsShown = false;
  return kZRNoErr;
}

int32_t PCView::destroyPanels() {
  // Needs the host's container, so it has to run before cleanup() clears mAddPanes; otherwise the
  // pane is kept until the destructor.
  if (mAddPanes && mOverallSettingsPane) {
    mAddPanes->removeControlsWidget(mOverallSettingsPane);
    mOverallSettingsPane->Release();
    mOverallSettingsPane = nullptr;
  }
  mRegistry.destroyPanels();
  mPanesCreated = false;
  return kZRNoErr;
}

MavrelProgress* PCView::progressDialog() {
  // The window is handed out only while the plugin is deactivating. At other times callers get
  // null and must cope with it.
  return mController && mController->isPluginDeactivating() ? mProgress : nullptr;
}

bool PCView::showProgressBar(int flags) {
  (void)flags;
  // Only the effects engine's model has work of its own to show.
  return false;
}

void PCView::progressCanceledSlot() {
  // Cancelling reaches the effects engine's drawing, which this view does not have.
  ZR_LOG_EVENT(kZRNoResultErr);
}

QCursor PCView::cursor() {
  HBXCursorChanger* cursors = mHost ? mHost->cursorChanger() : nullptr;
  if (!cursors) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return QCursor();
  }
  return cursors->cursor();
}

void PCView::setCursor(const QCursor& cursor) {
  HBXCursorChanger* cursors = mHost ? mHost->cursorChanger() : nullptr;
  if (!cursors) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  cursors->setCursor(cursor);
}

ZRCoreStackPaneOverallSettings* PCView::createOverallSettingsPane(ZRCoreStackPaneCtrlr* registry) {
  (void)registry;
  return nullptr;
}

void PCView::applySlot() {
  if (!mHost) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  // Without a tool controller there are no tool changes to ask about, which counts as Save. Any
  // answer but Save or Discard keeps the module open.
  const int answer = mToolController ? mToolController->askToSaveToolChanges() : QMessageBox::Save;
  if (answer == QMessageBox::Save || answer == QMessageBox::Discard) mHost->exitPlugin(kHBXExitModeApply);
}

void PCView::cancelSlot() {
  if (!mHost) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  mHost->exitPlugin(kHBXExitModeCancel);
}

// ---- Tabs and panes ---------------------------------------------------------------------------

void PCView::setTargetBundleForPane(QObject* sender, MavrelPaneBase* pane) {
  // The sender tells which registry the pane's id is looked up in. An unknown sender, a null pane
  // or an id without a filter pane all clear the target, so no earlier bundle stays targeted.
  if (!mController) return;
  if (!pane || !mHost) {
    mController->setTargetBundle(nullptr);
    return;
  }
  ZRCoreStackPaneCtrlr* registry = nullptr;
  if (sender && sender == mHost->overallSettingsPanes())
    registry = &mRegistry;
  else if (sender && sender == mHost->localAdjustmentsPanes())
    registry = &mLocalRegistry;
  ZRCoreStackPane* filter = registry ? registry->paneForID(pane->id()) : nullptr;
  mController->setTargetBundle(filter ? filter->bundle() : nullptr);
}

// sender() is set only while a signal is being delivered. Called directly, this slot would find no
// sender and clear the target.
void PCView::onTargetPaneChanged(MavrelPaneBase* pane) { setTargetBundleForPane(sender(), pane); }

void PCView::selectOverallSettingsTab() {
  if (mHost && !mHost->isRightTabWidgetSelected(tr("OVERALL SETTINGS"))) mHost->selectRightTabWidget(tr("OVERALL SETTINGS"));
}

void PCView::selectLocalAdjustmentsTab() {
  if (!mHost) return;
  // A tab that is already selected sends no show event, so the first layer is added directly.
  // Otherwise selecting the tab shows its container, and eventFilter() adds the layer.
  if (mHost->isRightTabWidgetSelected(tr("LOCAL ADJUSTMENTS")))
    addAdjustmentPaneIfNecessary();
  else
    mHost->selectRightTabWidget(tr("LOCAL ADJUSTMENTS"));
}

int32_t PCView::addAdjustmentPaneIfNecessary() {
  // Looks at the number of panes, so a stack that already has an adjustment layer gets no second
  // one just because its tab is shown.
  if (mLocalRegistry.panesCount() == 0 && mLocalOverallPane) mLocalOverallPane->addAdjutmentLayer();
  return kZRNoErr;
}

// Only watches: every path returns false, so the widgets still receive their events.
bool PCView::eventFilter(QObject* watched, QEvent* event) {
  if (mController && watched == static_cast<QObject*>(mController->previewWidget())) {
    if (event->type() == QEvent::Resize) {
      // The fit magnification depends on the size of the preview, so the zoom controls are
      // refreshed although the magnification itself was not set here.
      if (ZRCoreViewController* view = mController->coreViewController()) updateZoomControlsByMag(view->magnification());
    }
    return false;
  }
  if (!mHost) return false;
  MavrelPanes* overall = mHost->overallSettingsPanes();
  MavrelPanes* local = mHost->localAdjustmentsPanes();
  if (watched != overall && watched != local) return false;
  if (event->type() == QEvent::Hide) {
    // Hiding either container clears the target; when the other one is shown, its own event sets a
    // new one.
    if (mController) mController->setTargetBundle(nullptr);
  } else if (event->type() == QEvent::Show) {
    MavrelPaneBase* pane = nullptr;
    if (watched == overall) {
      pane = overall->selectedPane();
      if (!pane && overall->paneCount() > 0) {
        auto* first = qobject_cast<MavrelPane*>(overall->paneAt(0));
        // An overall frame that createPanels() made immovable is not selectable and must not
        // become the target.
        if (first && first->isMovable()) pane = first;
      }
      if (mEmitter) emit mEmitter->selectPanAndZoomTool();
    } else {
      // Done before the selection is read, so that a layer added just now can already be found as
      // the pane.
      addAdjustmentPaneIfNecessary();
      pane = local->selectedPane();
      if (!pane && local->paneCount() > 0) {
        pane = local->paneAt(0);
        local->setSelectedPane(pane);
      }
    }
    // The container is passed on as the sender, because that is how the registry is chosen.
    setTargetBundleForPane(watched, pane);
    // If an adjustment tool is already selected it stays; the brush is only the default for a tab
    // opened with another tool.
    if (watched == local && mToolController && !mToolController->isAdjustmentToolSelected() && mEmitter)
      emit mEmitter->selectAdjustmentBrushTool();
  }
  return false;
}

// Adjustment panes go to the local registry, develop and effects panes to this view's own. Other
// groups have no panes here and succeed without doing anything.
int32_t PCView::addPaneForBundle(const QString& group, ZRCoreStackBundle* bundle, int index) {
  int32_t result = kZRNoErr;
  if (group == PCModel::kGroupAdjustment) {
    result = mLocalRegistry.createPane(bundle, index, true);
    if (result == kZRNoErr) {
      if (mLocalOverallPane) mLocalOverallPane->enableDisableControls();
      // Adding a layer picks the brush only when no adjustment tool is active, the same rule as
      // when the tab is shown.
      if (mEmitter && !(mToolController && mToolController->isAdjustmentToolSelected()))
        emit mEmitter->selectAdjustmentBrushTool();
    }
  } else if (group == PCModel::kGroupDevelop) {
    result = mRegistry.createPane(bundle, index, true);
    // Keeps the check mark in the overall pane in step with the stack; removePaneForBundle()
    // clears it again.
    if (result == kZRNoErr && mOverallSettingsPane && bundle)
      mOverallSettingsPane->setBundleCheckState(bundle->classID(), true);
  } else if (group == PCModel::kGroupEffects) {
    result = mRegistry.createPane(bundle, index, true);
    if (result == kZRNoErr && mController) {
      // An empty slot still needs a filter, so all categories are offered. A filled one opens the
      // category of its filter, provided the registry's group knows the class.
      if (isEmptySlot(bundle)) {
        mController->showFilterCategories();
      } else if (mController->stackCtrlr() && bundle) {
        if (ZRCoreStackBundleInfo* info = ZRCoreStackCtrlr::bundleInfoWithClassID(mRegistry.groupClassID(), bundle->classID()))
          mController->showFilterCategory(info->categoryType());
      }
    }
  } else {
    return kZRNoErr;
  }
  if (result != kZRNoErr) return PCV_LOGGED(result);
  // Runs after the pane has been created, so the controls are set for the new number of panes.
  if (mOverallSettingsPane) mOverallSettingsPane->enableDisableControls();
  return kZRNoErr;
}

int32_t PCView::removePaneForBundle(const QString& group, ZRCoreStackBundle* bundle) {
  int32_t result = kZRNoErr;
  if (group == PCModel::kGroupAdjustment) {
    result = mLocalRegistry.destroyPane(bundle);
    if (result == kZRNoErr) {
      if (mLocalOverallPane) mLocalOverallPane->enableDisableControls();
      // With the last adjustment layer gone there is nothing left to brush on, so the tool goes
      // back to pan and zoom.
      if (mLocalRegistry.panesCount() == 0 && mEmitter) emit mEmitter->selectPanAndZoomTool();
    }
  } else if (group == PCModel::kGroupDevelop) {
    result = mRegistry.destroyPane(bundle);
    if (result == kZRNoErr && mOverallSettingsPane && bundle)
      mOverallSettingsPane->setBundleCheckState(bundle->classID(), false);
  } else if (group == PCModel::kGroupEffects) {
    result = mRegistry.destroyPane(bundle);
  } else {
    return kZRNoErr;
  }
  if (result != kZRNoErr) return PCV_LOGGED(result);
  if (mOverallSettingsPane) mOverallSettingsPane->enableDisableControls();
  return kZRNoErr;
}

int32_t PCView::movePaneBundle(const QString& group, ZRCoreStackBundle* bundle, int index) {
  // A null bundle is an error whatever the group. Develop panes and those of other groups are not
  // moved, and the call still succeeds.
  if (!bundle) return PCV_LOGGED(kZRBadArgumentErr);
  if (group == PCModel::kGroupEffects) return PCV_LOGGED(mRegistry.movePane(bundle, index));
  if (group == PCModel::kGroupAdjustment) return PCV_LOGGED(mLocalRegistry.movePane(bundle, index));
  return kZRNoErr;
}

int32_t PCView::reloadPane(const QString& group, ZRCoreStackBundle* bundle) {
  if (group == PCModel::kGroupAdjustment)
    mLocalRegistry.reloadPane(bundle);
  else if (group == PCModel::kGroupDevelop || group == PCModel::kGroupEffects)
    mRegistry.reloadPane(bundle);
  else if (group == PCModel::kGroupOverallSettings && mOverallSettingsPane)
    mOverallSettingsPane->reload();
  return kZRNoErr;
}

// ---- Stack changes ----------------------------------------------------------------------------

int32_t PCView::stackModelDidChange(ZRCoreStackChangeMsg* message) {
  // A missing or empty message changes no pane but still makes sure that one is selected.
  if (!message || message->changeCount() == 0) {
    mRegistry.alwaysEnsureSelection();
    return kZRNoErr;
  }
  const QString& own = mRegistry.groupClassID();
  bool docChange = false;
  for (int32_t i = 0; i < message->changeCount(); ++i) {
    const ZRCoreStackChange& change = message->changeAtIndex(i);
    // The changed node need not be a bundle; the cast then gives null, which the methods called
    // below have to handle.
    auto* bundle = dynamic_cast<ZRCoreStackBundle*>(change.node);
    // Noted before the group test, so a document change counts even when its group is skipped by
    // this view.
    if (bundle && bundle->isDocChangeBundle()) docChange = true;
    const QString& group = change.groupClassID;
    // A view handles only its own one of these three groups, except that an effects view also
    // takes overall settings. With kGroupDevelop as own group, changes of effects and overall
    // settings are skipped. Adjustment changes pass in each case.
    const bool personalityGroup = group == PCModel::kGroupDevelop || group == PCModel::kGroupEffects ||
                                  group == PCModel::kGroupOverallSettings;
    if (personalityGroup && group != own &&
        !(own == PCModel::kGroupEffects && group == PCModel::kGroupOverallSettings))
      continue;
    int32_t result = kZRNoErr;
    // Kind 1 removes a pane, 2 adds, 3 reloads and 4 moves; other kinds are ignored. A move brings
    // its new position in change.index, while an add looks it up in the tree.
    switch (change.kind) {
      case 1:
        result = removePaneForBundle(group, bundle);
        break;
      case 2: {
        // The position is the one the node has in its parent now; a node without a parent gives
        // -1.
        const int index = change.node && change.node->parent() ? change.node->parent()->indexOfNode(change.node) : -1;
        result = addPaneForBundle(group, bundle, index);
        break;
      }
      case 3:
        reloadPane(group, bundle);
        break;
      case 4:
        result = movePaneBundle(group, bundle, change.index);
        break;
      default:
        break;
    }
    // The first failure ends the call, and the later changes of the message are not applied.
    if (result != kZRNoErr) return result;  // logged where it failed
  }
  mRegistry.alwaysEnsureSelection();
  // Done once after the loop, however many of the changes concern the document.
  if (docChange) mRegistry.updateMaskingOptionsThumbnail();
  return kZRNoErr;
}

// The class id of the bundle's parent decides who is told: this view's registry, the local one, or
// the overall pane. The masking options of the overall pane are hidden in all cases but the last.
void PCView::didChangeTargetBundle(ZRCoreStackBundle* bundle) {
  bool hideOverall = true;
  if (bundle) {
    const QString parent = bundle->parent() ? bundle->parent()->classID() : QString();
    if (parent == mRegistry.groupClassID()) {
      mRegistry.didChangeTargetBundle(bundle);
    } else if (parent == mLocalRegistry.groupClassID()) {
      mLocalRegistry.didChangeTargetBundle(bundle);
    } else if (parent == PCModel::kGroupOverallSettings) {
      // The target is the overall settings, so no pane of the registry may look selected at the
      // same time.
      mRegistry.setPaneSelectionVisible(false);
      hideOverall = false;
    }
  }
  if (hideOverall && mOverallSettingsPane) mOverallSettingsPane->setMaskingOptionsVisible(false);
  // A null target and an empty slot both switch the three masking tools off, as neither has a mask
  // to work on.
  const bool enabled = bundle && !isEmptySlot(bundle);
  if (mEmitter) {
    mEmitter->emitEnableMaskBrushTool(enabled);
    mEmitter->emitEnableMaskBugTool(enabled);
    mEmitter->emitEnableRefineBrushTool(enabled);
  }
}

// ---- Input --------------------------------------------------------------------------------------

void PCView::onKeyPressedEvent(QKeyEvent* event) {
  // The clipping mask shows while J is held. A held key sends repeated events marked as
  // auto-repeat; without the test the mask would be switched again with each of them. J with a
  // modifier is left alone.
  if (event && event->key() == Qt::Key_J && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat() && mHost)
    mHost->enableClippingMask(true);
}

void PCView::onKeyReleaseEvent(QKeyEvent* event) {
  if (event && event->key() == Qt::Key_J && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat() && mHost)
    mHost->enableClippingMask(false);
}

void PCView::onToggleSoloModeSlot() {
  if (!mController) return;
  // The new state is worked out once from the controller and given to host and controller alike,
  // so the two cannot drift apart.
  const bool solo = !mController->soloMode();
  if (mHost) mHost->setPanesSoloEnabled(solo);
  mController->setSoloMode(solo);
}

void PCView::debugCreateUndoDockWidget() {
  // An earlier dock goes first, so a repeated call replaces it and does not add a second one. It
  // is gone even when no main window is found for a new one.
  delete mUndoDock;
  auto* window = qobject_cast<QMainWindow*>(mHost ? mHost->hostWindow() : nullptr);
  if (!window || !mController) return;
  mUndoDock = new QDockWidget(window);
  // The view is bound to the controller's live undo stack, which is why cleanup() deletes the dock
  // before it lets the controller go.
  mUndoDock->setWidget(new QUndoView(&mController->undoStack(), mUndoDock));
  window->addDockWidget(Qt::RightDockWidgetArea, mUndoDock);
}
