/*
 * Ties one editing module together: it connects the host, the view, the tool controller, the
 * menus, the stack controller and the browsers, and passes events between them. startup makes the
 * menu controller, initialize takes the collaborators, activate hooks up listeners, menus and
 * shortcuts, deactivate undoes that, and cleanup lets go of what is held. In between, stack
 * changes arrive through the listener methods and go out to the main view, the navigator and the
 * preset thumbnails. Menu and toolbar slots mostly forward to the host or the undo stack. Most
 * collaborators may be null, so nearly every method tests before it calls.
 */
#include "PCController.h"

#include "KLFileUtils.h"

#include "KLSettings.h"
#include "PCEmitter.h"
#include "PCMenuController.h"
#include "PCModel.h"
#include "PCNDProgressProvider.h"
#include "PCPlugin.h"
#include "PCPresetBrowserContextMenuContext.h"
#include "PCRenderImage.h"
#include "PCStackCtrlr.h"
#include "PCStackSettings.h"
#include "PCToolController.h"
#include "PCUndoCmdResetPhotoSettings.h"
#include "PCView.h"

#include <HBX/HBXAssetMgr.h>
#include <HBX/HBXBrowseServices.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXSettings.h>
#include <HBX/HBXUndoStack.h>

#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRQtStack/ZRCoreFilterClippingMask.h>
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackCmdBundleMove.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewControllerNav.h>
#include <ZRQtView/ZRCoreViewUpdateInfo.h>
#include <ZRWidgets/MavrelViewModeWidget.h>
#include <ZRWidgets/IZrFilterBrowser.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRQtNd/IZRNDMenuProvider.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRColorTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QAction>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMutexLocker>
#include <QShortcut>
#include <QWidget>

namespace {

// Logs real failures and hands the code back unchanged, so it can wrap a return expression. A
// cancel by the user is a result, not a failure, and stays out of the log.
int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}
// Has to be a macro: __LINE__ must expand where the error is returned, not inside logged().
#define PCC_LOGGED(code) logged((code), __LINE__)

// Takes the new reference before giving up the old one, so storing the object that is already in
// the slot cannot destroy it halfway. A null value just empties the slot.
template <class T>
void retain(T*& slot, T* value) {
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

// What contentMode() answers while there is no view to ask.
constexpr ZRPreviewContentMode kContentImage = HBXFourCC("cmSN");

}  // namespace

PCController::PCController(const PCServices& services, HBXUndoStack& undoStack)
    : mServices(services), mUndoStack(undoStack) {}

// May run with or without an earlier cleanup(), since everything released there is also set to
// null.
PCController::~PCController() {
  if (mMenuController) {
    // Its view deletes what menus are left at once: no event loop may turn after this.
    mMenuController->Release();
    // With the pointer cleared, cleanup() below skips its menu branch and neither destroys the
    // menus nor releases the controller a second time.
    mMenuController = nullptr;
  }
  cleanup(mCleanupFlag);
  mTrackedFeatures.clear();
  destroyShortcutKeys();
  dropPresetMenuContext();
}

int32_t PCController::finalConfiguration(HBXRunInfo& run) {
  (void)run;
  return kZRNoErr;
}

// Must run before activate(), which fails without a menu controller, and again after cleanup(),
// which drops it. The new controller is made before the old one is released, so a repeated call
// simply replaces it.
int32_t PCController::startup() {
  PCMenuController* made = createMenuController();
  if (mMenuController) mMenuController->Release();
  mMenuController = made;
  return kZRNoErr;
}

// View, tool controller, settings and document are required, and nothing is stored when one of
// them is null. Host, emitter and stack controller are not checked. View, tool controller and
// emitter are held by a reference that cleanup() releases; the others are plain assignments.
int32_t PCController::initialize(PCControllerInitParams& params) {
  if (!params.view || !params.toolController || !params.settings || !params.doc) return PCC_LOGGED(kZRBadArgumentErr);
  mSettings = params.settings;
  mCleanupFlag = params.cleanupFlag;
  mHost = params.host;
  mDoc = params.doc;
  retain(mToolController, params.toolController);
  retain(mView, params.view);
  retain(mEmitter, params.emitter);
  mStackCtrlr = params.stackCtrlr;
  mView->initialize(this, nullptr);
  mToolController->initialize(this);

  // The clipping display compares display values: the thresholds, defined in the working
  // space, are taken into the display's profile when there is one to take them to.
  __ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
  __ZRColorProfile* display = ZRColorProfileCreateStandard(kZRColorProfileMonitor);
  // The results go into static members of the filter class, so they hold for every user of it.
  // Each threshold goes in as a neutral color and comes back as three components, whose mean is
  // kept: 0.02, 0.03 and 0.04 would give 0.03. A failed conversion leaves the old value. Because
  // the input is the default and not the stored value, a second initialize() does not convert
  // twice.
  if (working && display) {
    const float under = ZRCoreFilterClippingMask::defaultUnderThreshold();
    const float over = ZRCoreFilterClippingMask::defaultOverThreshold();
    ZRVec3F underColor = {under, under, under};
    ZRVec3F overColor = {over, over, over};
    if (ZRColorProfileConvertColorZRVec3F(working, display, &underColor, 0) == kZRNoErr)
      ZRCoreFilterClippingMask::mUnder = (underColor.x + underColor.y + underColor.z) / 3.0f;
    if (ZRColorProfileConvertColorZRVec3F(working, display, &overColor, 0) == kZRNoErr)
      ZRCoreFilterClippingMask::mOverThreshold = (overColor.x + overColor.y + overColor.z) / 3.0f;
  }
  // Released one by one, since one profile may exist when the other could not be made.
  if (working) ZRColorProfileRelease(working);
  if (display) ZRColorProfileRelease(display);
  return kZRNoErr;
}

// Copies the run record first, then hooks up the stack, the filmstrip, the menus, the view and the
// tools, and last the browsers. deactivate() is the counterpart.
int32_t PCController::activate(HBXRunInfo& run) {
  mRunKind = run.docMode;
  mHostKind = run.hostKind;
  // Either text is enough: a run that brings only a cancel text also counts.
  mApplyAndCancel = !run.doneText.isEmpty() || !run.cancelText.isEmpty();
  mPresetSupplied = run.presetSupplied;
  mBatchRunning = run.batchRunning;
  mFullProduct = run.fullProduct;
  mDoneText = run.doneText;
  mCancelText = run.cancelText;

  // The plugin's stack controller replaces the one given to initialize(). Since deactivate() sets
  // the member to null, a later activation depends on the plugin to supply it again.
  mStackCtrlr = mPlugin ? mPlugin->stackCtrlr() : mStackCtrlr;
  if (mStackCtrlr) mStackCtrlr->addListener(this);
  mPreviewWidget = mPlugin ? mPlugin->previewWidget() : nullptr;

  if (mHost) {
    if (HBXFilmstrip* filmstrip = mHost->filmstrip()) {
      // makeProgressProvider() returns a new object whose reference belongs to this method; it is
      // given back as soon as the filmstrip has been handed the provider.
      PCNDProgressProvider* progress = makeProgressProvider();
      filmstrip->setActivePlugin(mPlugin, &mUndoStack, progress);
      progress->Release();
    }
  }
  if (!mMenuController) return PCC_LOGGED(kZRObjectNotObtainedErr);

  // The result is carried from step to step, so the first failure skips the remaining ones and is
  // the code that gets returned. Shortcut keys are made only after the menus are in place.
  int32_t result = mMenuController->initializeMenus();
  if (result == kZRNoErr) result = mMenuController->addMenus();
  if (result == kZRNoErr) {
    createShortcutKeys();
    result = mView->activate();
  }
  if (result == kZRNoErr) result = mToolController->activate();
  if (result != kZRNoErr) return PCC_LOGGED(result);

  if (ZRCoreViewController* view = coreViewController()) view->activate();
  // The mask display is off when a module is left; the view starts on the picture.
  applyShowMask();
  if (IZrPresetBrowser* presets = presetBrowser()) presets->addListener(this);
  if (IZrFilterBrowser* filters = filterBrowser()) filters->addListener(this);
  // Drops a context left from an earlier activation, so that it is detached and released before
  // its pointer is overwritten.
  dropPresetMenuContext();
  // The callback captures this controller, so the context must not outlive it in use; deactivate()
  // and the destructor both drop it.
  mPresetMenuContext =
      new PCPresetBrowserContextMenuContext(this, presetBrowser(), [this](QUndoCommand* command) { mUndoStack.push(command); });
  // Set last, so it stays false when one of the steps above fails.
  mActivated = true;
  return kZRNoErr;
}

// Takes menus, view and tools down first, each only if the one before succeeded. Shortcuts,
// listeners and the preset context follow once all three are done.
int32_t PCController::deactivate() {
  mActivated = false;
  // Done first, while the host and the stack are still connected; the next activation then starts
  // with the mask display off.
  if (mHost && mHost->isShowMaskEnabled()) mHost->setShowMaskEnabled(false);
  int32_t result = mMenuController ? mMenuController->removeMenus() : kZRNoErr;
  if (result == kZRNoErr && mView) result = mView->deactivate();
  if (result == kZRNoErr && mToolController) result = mToolController->deactivate();
  if (result != kZRNoErr) return PCC_LOGGED(result);

  destroyShortcutKeys();
  if (ZRCoreViewController* view = coreViewController()) view->deactivate();
  if (mStackCtrlr) {
    // Listening ends before the target is cleared, so this controller gets no notification about
    // the clearing and does not refresh thumbnails for a module that is being left.
    mStackCtrlr->removeListener(this);
    mStackCtrlr->setTargetBundle(nullptr);
  }
  // From here on the methods that need a stack return early, until activate() sets the pointer
  // again.
  mStackCtrlr = nullptr;
  mPreviewWidget = nullptr;
  if (IZrPresetBrowser* presets = presetBrowser()) presets->removeListener(this);
  if (IZrFilterBrowser* filters = filterBrowser()) filters->removeListener(this);
  dropPresetMenuContext();
  return kZRNoErr;
}

// Detaches before releasing, because this reference need not be the last one and a surviving
// context must already be cut off. Does nothing when there is no context, so it can be called at
// any time.
void PCController::dropPresetMenuContext() {
  if (!mPresetMenuContext) return;
  mPresetMenuContext->detach();
  mPresetMenuContext->Release();
  mPresetMenuContext = nullptr;
}

// The flag has no effect. A second call finds only null pointers and does nothing. The host is
// cleared last; after that the view and browser accessors answer null.
void PCController::cleanup(bool flag) {
  (void)flag;
  // The settings are the run record's, lent for one run: written out and let go.
  if (mSettings) mSettings->sync();
  mSettings = nullptr;
  // The cast is needed for template deduction: a bare nullptr has its own type, from which T
  // cannot be deduced.
  retain(mToolController, static_cast<PCToolController*>(nullptr));
  if (mMenuController) {
    // The menus the menu controller built go with it.
    mMenuController->destroyMenus();
    mMenuController->Release();
    mMenuController = nullptr;
  }
  if (mView) {
    mView->cleanup(true);
    mView->Release();
    mView = nullptr;
  }
  retain(mEmitter, static_cast<PCEmitter*>(nullptr));
  mDoc = nullptr;
  mHost = nullptr;
}

// ---- Accessors ---------------------------------------------------------------------------

// Through toolController(): a personality that answers its own tool controller answers the panes with it too.
IPaneToolSessions* PCController::oneShotTools() const { return toolController(); }

// Asked from the host on every call and not stored, here and in the three accessors that follow.
// Callers must expect null, and get it without a host.
ZRCoreViewController* PCController::coreViewController() const {
  return mHost ? mHost->coreViewController() : nullptr;
}

ZRCoreViewController* PCController::coreViewControllerNav() const {
  return mHost ? mHost->coreViewControllerNav() : nullptr;
}

IZrPresetBrowser* PCController::presetBrowser() const { return mHost ? mHost->presetBrowser() : nullptr; }

IZrFilterBrowser* PCController::filterBrowser() const { return mHost ? mHost->filterBrowser() : nullptr; }

// Solo mode is kept in the application settings of the services, not in mSettings, so it does not
// end with the run.
bool PCController::soloMode() const { return mServices.settings().isSoloMode(); }

void PCController::setSoloMode(bool solo) { mServices.settings().setSoloMode(solo); }

// ---- Events ------------------------------------------------------------------------------

void PCController::blockEvents(bool block) {
  // Blocking keeps mEventLock locked until the matching call with false. The calls must come in
  // pairs, and the unblocking one from the same thread, as a Qt mutex requires.
  if (block) {
    mEventLock.lock();
    mEventsBlocked = true;
  } else {
    // Cleared before the unlock, so that a thread waiting for the lock sees the new value.
    mEventsBlocked = false;
    mEventLock.unlock();
  }
}

// Takes the same lock as blockEvents(), so while one thread blocks events, another thread asking
// here waits until they are unblocked and then reads the flag.
bool PCController::eventsBlocked() {
  QMutexLocker locker(&mEventLock);
  return mEventsBlocked;
}

void PCController::blockEventsSlot(bool block) { blockEvents(block); }

// ---- Features ----------------------------------------------------------------------------

void PCController::trackFeatureOncePerSession(CFStringRef key) {
  // A session is the life of this controller: only its destructor clears the record. A key is
  // noted even when there is no host to pass it to.
  if (mTrackedFeatures.contains(key)) return;
  trackFeature(key);
  mTrackedFeatures.insert(key, true);
}

void PCController::trackFeature(CFStringRef key) {
  if (mHost) mHost->trackFeature(key);
}

bool PCController::analyticsEnabled() const { return mHost && mHost->analyticsEnabled(); }

// ---- Services ----------------------------------------------------------------------------

PCNDProgressProvider* PCController::makeProgressProvider() { return new PCNDProgressProvider(this, mServices.progress()); }

// Renders the edited photo at browser size from a clone of the stack, so the render settings made
// for it do not touch the stack being edited. Having no stack counts as success.
int32_t PCController::saveImageToCache() {
  QElapsedTimer timer;
  timer.start();
  if (!mStackCtrlr) return kZRNoErr;
  PCStackCtrlr* clone = nullptr;
  PCRenderImage* render = nullptr;
  __ZRImage* pixels = nullptr;
  // The lambda lets every step return early while the objects made so far are still released in
  // one place below it.
  auto run = [&]() -> int32_t {
    int32_t result = mStackCtrlr->createClonedStackCtrlr(clone, false);
    if (result != kZRNoErr) return PCC_LOGGED(result);
    clone->setRenderMode(2);
    // A browse picture has no use for the editing caches of the retouch stage.
    clone->setKeepRetouchCache(false);
    // Stays 0 by 0 without browse services; the check before saving then ends the run with success
    // and nothing stored.
    ZRSize cacheSize = {0, 0};
    HBXBrowseServices* browse = mHost ? mHost->getBrowseServices() : nullptr;
    if (browse) browse->requiredCachedSized(cacheSize);
    const ZRRectF filtered = clone->filteredImageRectAt100();
    ZRCoreStackCreateImageParams params;
    // Scales the full-size picture to the cache size: 6000 by 4000 pixels into 1500 by 1000 gives
    // 0.25.
    params.magnification = ZRRectFCalcScaleFactor(
        filtered, ZRRectF{0, 0, static_cast<float>(cacheSize.width), static_cast<float>(cacheSize.height)});
    params.name = QStringLiteral("BrCache");
    result = clone->createRenderImage(params, nullptr, render);
    if (result != kZRNoErr) return PCC_LOGGED(result);
    result = render->createPixels(pixels);
    if (result != kZRNoErr) return PCC_LOGGED(result);
    if (!pixels || !browse || !mDoc) return kZRNoErr;
    __ZRColorProfile* profile = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
    // This is the area at 100 percent, not the size of the reduced picture. The casts cut
    // fractions off, so a width of 5999.7 becomes 5999.
    const ZRRect rect = {static_cast<int32_t>(filtered.x), static_cast<int32_t>(filtered.y),
                         static_cast<int32_t>(filtered.width), static_cast<int32_t>(filtered.height)};
    result = PCC_LOGGED(browse->saveCachedImage(mDoc->exploreGlobalID(), pixels, profile, rect));
    if (profile) ZRColorProfileRelease(profile);
    return result;
  };
  // Whatever the outcome, the render, its clone and the pixels are released if they were made, and
  // the time is logged for failed runs too.
  const int32_t result = run();
  if (render) render->Release();
  if (clone) clone->Release();
  if (pixels) ZRImageRelease(pixels);
  ZRLogUTF8("PCController::saveImageToCache() time: %lld\n", static_cast<long long>(timer.elapsed()));
  return result;
}

// ---- The stack -----------------------------------------------------------------------------

void PCController::stackModelDidChange(ZRCoreStackChangeMsg* message) {
  // Tells the view first, then redraws the main view and the navigator, then deals with a turn and
  // the thumbnails.
  if (!message) return;
  // A lite change skips the redraw below, but the view, the orientation check and the thumbnails
  // still get it.
  const bool lite = message->changeKind() == QLatin1String("lite");
  if (mView) mView->stackModelDidChange(message);
  if (!lite) {
    // One update record serves both views; the reference made here is released after both have
    // seen it.
    auto* info = new ZRCoreViewUpdateInfo(false, 0, true, 0);
    if (ZRCoreViewController* view = coreViewController()) {
      view->update(info);
      view->setViewROI(view->viewROI());
      view->setNeedsDisplay(true);
      if (ZRCoreViewController* nav = coreViewControllerNav()) {
        nav->zoomToFit();
        nav->update(info);
        if (auto* navigator = qobject_cast<ZRCoreViewControllerNav*>(nav)) {
          const ZRRectF roi = view->viewROI();
          const ZRPointF corner = view->worldToRI(ZRPointF{roi.x, roi.y}, 1.0f);
          // The navigator's frame is built from the region's corner and the view's center, by
          // doubling the distance between them. Corner (100, 50) and center (400, 250) give a
          // frame 600 wide and 400 high.
          const ZRPointF center = view->viewCenterRI();
          navigator->onROIChangedRI(
              ZRRectF{corner.x, corner.y, 2.0f * (center.x - corner.x), 2.0f * (center.y - corner.y)});
        }
        nav->setNeedsDisplay(true);
      }
    }
    info->Release();
  }
  if (message->orientationChanged()) orientationDidChange(message);
  // A turn refreshes the browsers at once; other changes wait for the refresh timer.
  if (mPlugin)
    mPlugin->updatePresetBrowserThumbnail(message->hasGroup(PCModel::kGroupRetouch), message->orientationChanged(),
                                          false);
}

// Writes the turned photo's orientation and size to its catalogue entry; without a stack or a
// catalogue ID there is nothing to write to.
int32_t PCController::orientationDidChange(ZRCoreStackChangeMsg* message) {
  (void)message;
  // The stack holds the photo's new orientation and size once it has turned.
  const QString photo = mPlugin ? mPlugin->catalogueID() : QString();
  if (!mStackCtrlr || photo.isEmpty()) return kZRNoErr;
  const ZRSize size = mStackCtrlr->settingsDimension();
  const int32_t result = KLFileUtils::updateOrientation(
      mServices.explore(), photo, static_cast<ZRMetaDataOrientation>(mStackCtrlr->orientation()), size);
  // A cancel is returned but not logged. Either way the host and the tools are not told, since the
  // stored orientation has not changed.
  if (result != kZRNoErr) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  if (mHost) mHost->updateTargetDocNavInfo();
  if (mToolController) mToolController->orientationDidChange();
  return kZRNoErr;
}

void PCController::didChangeTargetBundle(ZRCoreStackBundle* bundle) {
  if (mView) mView->didChangeTargetBundle(bundle);
  if (mPlugin) mPlugin->updatePresetBrowserThumbnail(false, false, false);
  // A new target ends both overlays, even if only one was on, and the main view is then updated so
  // that no old mask or clipping display remains on the picture.
  if (mHost && (mHost->isShowMaskEnabled() || mHost->isShowClippingEnabled())) {
    mHost->setShowMaskEnabled(false);
    mHost->setShowClippingEnabled(false);
    applyShowMask();
    if (ZRCoreViewController* view = coreViewController()) {
      auto* info = new ZRCoreViewUpdateInfo(false, 0, true, 0);
      view->update(info);
      info->Release();
    }
  }
}

void PCController::stackDidChange(bool wholeStack) {
  auto* info = new ZRCoreViewUpdateInfo(wholeStack, 0, true, 0);
  if (ZRCoreViewController* view = coreViewController()) view->update(info);
  if (ZRCoreViewController* nav = coreViewControllerNav()) nav->update(info);
  info->Release();
  // A gesture in progress refreshes the browsers when it ends.
  if (mPlugin && !(mStackCtrlr && mStackCtrlr->liveUpdate())) mPlugin->updatePresetBrowserThumbnail(false, false, false);
}

// Unlike stackDidChange(), this needs both views and leaves the thumbnails alone.
void PCController::stackDidChangeRetouch() {
  ZRCoreViewController* view = coreViewController();
  ZRCoreViewController* nav = coreViewControllerNav();
  if (!view || !nav) return;
  auto* info = new ZRCoreViewUpdateInfo(false, 0, false, 0);
  view->update(info);
  nav->update(info);
  info->Release();
}

void PCController::setTargetBundle(ZRCoreStackBundle* bundle) {
  if (mStackCtrlr) mStackCtrlr->setTargetBundle(bundle);
}

// ---- Presets -------------------------------------------------------------------------------

int32_t PCController::saveSmartObjectData(HBXRunInfo& run) {
  (void)run;
  return kZRNoErr;
}

// ---- Queries and commands -------------------------------------------------------------------

void PCController::setPanesMoveable(bool moveable) {
  if (!mHost) return;
  if (MavrelPanes* panes = mHost->overallSettingsPanes()) panes->setPanesMoveable(moveable);
  // The local adjustment panes stay movable whatever the argument says; only the overall panes
  // follow it.
  if (MavrelPanes* panes = mHost->localAdjustmentsPanes()) panes->setPanesMoveable(true);
}

// The indexes count bundles within one group, and the visible panes decide which: effects if the
// overall panes are showing, otherwise local adjustments. With neither visible, or no bundle at
// `from`, nothing happens.
void PCController::moveBundle(int from, int to) {
  if (!mHost || !mStackCtrlr) return;
  ZRCoreStackGroup* group = nullptr;
  MavrelPanes* overall = mHost->overallSettingsPanes();
  MavrelPanes* local = mHost->localAdjustmentsPanes();
  if (overall && overall->isVisible())
    group = mStackCtrlr->effectsGroup();
  else if (local && local->isVisible())
    group = mStackCtrlr->adjustmentGroup();
  if (!group) return;
  ZRCoreStackBundle* bundle = group->bundleAtIndex(from);
  if (!bundle) return;
  auto* command = new ZRCoreStackCmdBundleMove(mStackCtrlr, group, bundle);
  // The target must be set before the push, which hands the finished command to the undo stack.
  command->setIndex(to);
  mUndoStack.push(command);
}

IZrPresetBrowser* PCController::getActivePresetBrowser() const {
  // The tab is recognised by its translated title, so this text and the tab's label must translate
  // alike; otherwise the filter browser is always the answer.
  if (mHost && mHost->isLeftTabWidgetSelected(tr("PRESETS"))) return presetBrowser();
  return filterBrowser();
}

void PCController::setBrowserMode(int32_t mode) {
  if (IZrPresetBrowser* presets = presetBrowser()) presets->setColumnMode(mode);
  if (IZrFilterBrowser* filters = filterBrowser()) filters->setColumnMode(mode);
}

void PCController::onBrowserModeOne() { setBrowserMode(1); }
void PCController::onBrowserModeTwo() { setBrowserMode(2); }
void PCController::onBrowserModeThree() { setBrowserMode(3); }

void PCController::onShowQVBMenuSlot() {
  // No preset or filter browser of this program offers a quick-view browser (none makes
  // itself available for one), so canShowQvb() keeps the entry disabled and there is no
  // menu to show.
}

bool PCController::canShowQvb() const {
  IZrPresetBrowser* browser = getActivePresetBrowser();
  return browser && browser->qvbState() == 1;
}

// Passes false to both browsers. The launched and the finished slot both end here, so the flag is
// off after either.
void PCController::setBrowsersQvbActive() {
  if (IZrPresetBrowser* presets = presetBrowser()) presets->setQvbActive(false);
  if (IZrFilterBrowser* filters = filterBrowser()) filters->setQvbActive(false);
}

void PCController::qvbLaunchedSlot() { setBrowsersQvbActive(); }

void PCController::qvbFinishedSlot(int result) {
  (void)result;
  setBrowsersQvbActive();
}

void PCController::onViewModeChanged() {
  // sender() is set only while a signal is being delivered; a direct call finds no action and
  // returns.
  auto* action = qobject_cast<QAction*>(sender());
  if (!action || !mHost) return;
  HBXFilmstrip* filmstrip = mHost->filmstrip();
  if (!filmstrip) return;
  // The menu entry is told by its shortcut: the one with F expands the filmstrip, any other
  // collapses it. Giving that entry another key would break this test.
  filmstrip->setExpanded(action->shortcut() == QKeySequence(Qt::Key_F));
  // The view-mode buttons follow: "Filmstrip" (2) while it is expanded, else "Photo" (1).
  if (MavrelViewModeWidget* modes = mHost->viewModeWidget())
    modes->setViewModeButtonChecked(1 + (filmstrip->isExpanded() ? 1 : 0), false);
}

void PCController::onShowAndHideLeftAndRightPanels() {
  if (!mHost) return;
  // One open panel is enough to close both: left open and right closed gives both closed. Only
  // when both are closed do both open.
  const bool anyShown = mHost->isLeftSidePanelExpanded() || mHost->isRightSidePanelExpanded();
  mHost->setLeftAndRightPanelExpanded(!anyShown);
}

// A stored magnification of 0 stands for fit to window and is replaced by the actual fit factor. A
// result of 0 therefore normally means that there is no view.
float PCController::viewMag() const {
  ZRCoreViewController* view = coreViewController();
  if (!view) return 0.0f;
  const float mag = view->magnification();
  return mag == 0.0f ? view->calcFitMag() : mag;
}

// Zooming is refused only during cropping; without a tool controller it is allowed.
bool PCController::canZoom() const {
  return !(mToolController && mToolController->currentTool() == PCToolController::kToolCrop);
}

void PCController::showFilterCategories() {
  if (IZrFilterBrowser* filters = filterBrowser()) filters->showAllCategories();
}

void PCController::showFilterCategory(const QString& name) {
  IZrFilterBrowser* filters = filterBrowser();
  if (filters && !name.isEmpty()) filters->showCategory(name);
}

QString PCController::windowMenuItemString() const { return mPlugin ? mPlugin->windowMenuItemString() : QString(); }

bool PCController::runningInTessary() const { return mPlugin && mPlugin->productFamilyFlag(); }

void PCController::addTestCrashReportMenu(QMenu* menu) {
  if (mPlugin) mPlugin->addTestCrashReportMenu(menu);
}

ZRPreviewContentMode PCController::contentMode() const {
  ZRCoreViewController* view = coreViewController();
  return view ? static_cast<ZRPreviewContentMode>(view->contentMode()) : kContentImage;
}

// Sets the enabled state of the entries it knows and leaves the others as they came. With a preset
// selected on an unedited photo, deleting is enabled, while updating, saving and copying are not.
void PCController::menuItemState(QMap<QString, HBXMenuItemStatus*>& states) {
  if (!mStackCtrlr) return;
  auto* available = new PCStackSettings();
  if (mStackCtrlr->availableSettings(available) != kZRNoErr) {
    // The record is released on this path as well as at the end; the entries keep their state when
    // the settings cannot be read.
    available->Release();
    return;
  }
  const bool notDefault = !available->hasDefaultSettings();
  IZrPresetBrowser* presets = presetBrowser();
  const bool hasPreset = presets && !presets->currentPresetId().empty();
  for (auto it = states.begin(); it != states.end(); ++it) {
    HBXMenuItemStatus* status = it.value();
    if (!status) continue;
    const QString& key = it.key();
    if (key == IZRNDMenuProvider::kDeletePreset)
      status->setEnabled(hasPreset);
    else if (key == IZRNDMenuProvider::kSaveSettingsAsPreset || key == IZRNDMenuProvider::kCopySettings ||
             key == IZRNDMenuProvider::kResetAllSettings)
      status->setEnabled(notDefault);
    else if (key == IZRNDMenuProvider::kUpdatePresetWithCurrentSettings)
      status->setEnabled(hasPreset && notDefault);
    else if (key == IZRNDMenuProvider::kResetDevelopSettings)
      status->setEnabled(available->develop);
    else if (key == IZRNDMenuProvider::kResetEffectsSettings)
      status->setEnabled(available->effects);
    else if (key == IZRNDMenuProvider::kResetCropSettings)
      status->setEnabled(available->crop);
    else if (key == IZRNDMenuProvider::kResetLocalAdjustmentSettings)
      status->setEnabled(available->localAdjustments);
    else if (key == IZRNDMenuProvider::kResetRetouchSettings)
      status->setEnabled(available->retouch);
    // Paste and sync follow the copy buffer and the filmstrip selection, which the
    // settings commands bring; until then they keep the state they came with.
  }
  available->Release();
}

void PCController::resetAll() {
  // Every part of the settings, of the open photo and the selected photos, in one step;
  // the view follows.
  resetStack(kPCResetAll);
  if (ZRCoreViewController* view = coreViewController()) {
    // The reset includes the crop, so the picture may have a different size and is fitted to the
    // view again.
    view->zoomToFit();
    view->update(nullptr);
  }
}

QMenu* PCController::getMaskMenu() { return mMenuController ? mMenuController->getMaskMenu() : nullptr; }



// ---- Forwarders ---------------------------------------------------------------------------

void PCController::onUndoMenuSlot() { mUndoStack.undo(); }
void PCController::onRedoMenuSlot() { mUndoStack.redo(); }

void PCController::onShowClippingView() {
  if (mHost) mHost->setShowClippingEnabled(!mHost->isShowClippingEnabled());
}
void PCController::onExport() {
  if (mHost) mHost->exportActiveContent();
}
// Success and cancel stay silent; other results are shown with both their number and their text.
void PCController::onQuickExport() {
  if (!mPlugin) return;
  const int32_t result = mPlugin->quickExport();
  if (result == kZRNoErr || result == kUserCancelledErr) return;
  MavrelMessageBox::critical(mHost ? mHost->hostWindow() : nullptr, tr("Quick Export"),
                             tr("Quick Export failed with error %1.").arg(result) + QLatin1Char(' ') +
                                 ZRQtErrorText::instance()->getResultText(result));
}
void PCController::onPrint() {
  if (mHost) mHost->printActiveContent();
}
void PCController::onQuit() {
  // Closes the main window instead of ending the application directly, so the window's own close
  // handling gets its turn.
  if (mView && mView->mainWindow()) mView->mainWindow()->close();
}
void PCController::onPreferences() {
  if (mHost) mHost->doPreferences();
}
void PCController::manageExtrasSlot() {
  if (!mHost) return;
  if (HBXAssetMgr* extras = mHost->sharedAssetMgr()) extras->manageAssets(mHost->hostWindow());
}
void PCController::toggleMinimizeScreen() {
  if (mHost) mHost->toggleMinimizeScreen();
}
void PCController::toggleZoomScreen() {
  if (mHost) mHost->toggleZoomScreen();
}
void PCController::toggleFullScreen() {
  if (mHost) mHost->toggleFullScreen();
}
void PCController::onShowHideLeftPanel() {
  // The host holds the panel state. It is read and inverted on each call, so changes made
  // elsewhere cannot put this toggle out of step.
  if (mHost) mHost->setLeftSidePanelExpanded(!mHost->isLeftSidePanelExpanded());
}
void PCController::onShowHideRightPanel() {
  if (mHost) mHost->setRightSidePanelExpanded(!mHost->isRightSidePanelExpanded());
}
void PCController::onBrowseOnlineHelp() {
  if (mHost) mHost->doHelp();
}
void PCController::onVideoTutorials() {
  if (mHost) mHost->doVideoTutorials();
}
void PCController::onCheckForUpdates() {
  if (mHost) mHost->doCheckUpdate();
}
void PCController::onProvideFeedback() {
  if (mHost) mHost->doProvideFeedback();
}
void PCController::onHelpImproveMavrelProducts() {
  if (mHost) mHost->doHelpImproveMavrelProducts();
}
void PCController::onShowLog() {
  if (mHost) mHost->doShowLog();
}
void PCController::onAbout() {
  if (mHost) mHost->doAbout();
}
void PCController::toggleNavigatorPaneExpansionSlot() {
  if (mHost) mHost->toggleNavigatorPane();
}
