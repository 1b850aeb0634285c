// PCPlugin: the road from the module manager's request to edit a photo to a configured
// adjustment stack with its panes on screen, and back: activate, openDoc, closeDoc and
// clearDoc, shouldDeactivate and deactivate, the local-adjustment panes, the right-hand
// tab reactions and the queries the manager asks during a switch.
#include "PCPlugin.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLFileUtils.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "PCAdjustmentTable.h"
#include "PCController.h"
#include "PCEmitter.h"
#include "PCModel.h"
#include "PCPersonality.h"
#include "PCStackCtrlr.h"
#include "PCToolController.h"
#include "PCView.h"
#include "ZRCoreStackPaneOverallSettings.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXLensData.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXToolManager.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/IZrFilterBrowser.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRUtils.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRMetaData.h>

#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}
#define PCP_LOGGED(code) logged((code), __LINE__)

constexpr ZRPreviewDisplayMode kSingle = HBXFourCC("dSin");

void refreshViews(ZRCoreViewController* main, ZRCoreViewController* navigator) {
  if (main) main->update(nullptr);
  if (navigator) navigator->update(nullptr);
}

}  // namespace

// ---- Activation ------------------------------------------------------------------------------

int32_t PCPlugin::activate(HBXRunInfo& run) {
  QMutexLocker locker(&mLock);
  HBXDoc* target = host() ? host()->targetDoc() : nullptr;
  auto* doc = dynamic_cast<KLDoc*>(target);
  const int32_t targetLayer = target ? target->targetLayer() : -1;
  mCurrentPersonality = nullptr;
  setActiveDoc(doc);

  int32_t result = HBXPluginBase::activate(run);
  mDeactivating = false;
  mCleanupFlag = true;
  // The run record's full-product flag: the application runs as the product family whose
  // filmstrip follows the edits.
  mProductFamily = run.fullProduct;
  mRunFlag = run.presetSupplied;
  mRunKind = run.docMode;
  mDocDisplayName = target ? target->displayName() : QString();
  mDocPath = target ? target->docPath() : QString();

  if (IZrPresetBrowser* presets = host() ? host()->presetBrowser() : nullptr)
    presets->setAcceptPreviewPredicate([] { return true; });
  if (IZrFilterBrowser* filters = host() ? host()->filterBrowser() : nullptr)
    filters->setAcceptPreviewPredicate([] { return true; });
  if (doc) mHomePluginID = doc->homePluginID();
  // The right-hand tabs switch the FILTERS tab in the effects personality.
  if (host() != nullptr && host()->connectToRightTabSelectedSignal(this, SLOT(rightTabSelected(QString))))
    mTabsConnected = true;
  // The presets and filters tabs redraw their thumbnails on the photo when they show.
  if (host()) host()->connectToLeftTabSelectedSignal(this, SLOT(leftTabSelected(QString)));
  if (host()) host()->setDisplayMode(kSingle, true);

  if (result == kZRNoErr) result = activateStackCtrlr(target, targetLayer, run);
  if (result == kZRNoErr) {
    mCurrentPersonality = mPersonalities.value(run.personalityID);
    if (!mCurrentPersonality) result = PCP_LOGGED(kZRAllocationErr);
  }
  if (result == kZRNoErr) result = activatePersonality(mCurrentPersonality, run);
  if (result == kZRNoErr) result = activateLocalAdjustments(mCurrentPersonality->controller());
  if (result == kZRNoErr) {
    if (PCView* view = mCurrentPersonality->view()) view->selectOverallSettingsTab();
    if (host())
      host()->trackFeatureOncePerRun(mCurrentPersonality->isEffects() ? kZRAnalyticsEffectsModule
                                                                      : kZRAnalyticsEnhanceModule);
    if (HBXToolManager* tools = target ? target->toolManager() : nullptr) {
      tools->RemoveTool(kHBXPreviewerToolPan);
      tools->RemoveTool(kHBXPreviewerToolZoom);
    }
    if (run.applyAtOnce && host())
      host()->exitPlugin(kHBXExitModeApply);
    else if (PCEmitter* emitter = mCurrentPersonality->emitter())
      emit emitter->selectPanAndZoomTool();
  } else {
    ZRLogUTF8("PCPlugin (%d): activate failed '%s' (%s%s%s)\n", result, mDocPath.toUtf8().constData(),
              run.personalityID.toUtf8().constData(), run.preset() ? ", preset" : "",
              mRunKind == kHBXDocModeHostApp ? ", conduit" : "");
    if (IZrPresetBrowser* presets = host() ? host()->presetBrowser() : nullptr) presets->setAcceptPreviewPredicate({});
    if (IZrFilterBrowser* filters = host() ? host()->filterBrowser() : nullptr) filters->setAcceptPreviewPredicate({});
  }
  if (mActiveDoc) mActiveDoc->setDrawingEnabled(true);
  refreshViews(coreViewController(), coreViewControllerNav());
  return result;
}

int32_t PCPlugin::activateStackCtrlr(HBXDoc* doc, int32_t targetLayer, HBXRunInfo& run) {
  if (!doc || !doc->nativeDoc()) return PCP_LOGGED(kZRNotFoundErr);
  auto* stack = new PCStackCtrlr();
  // The browsers drop the previous photo until this one's preview arrives.
  if (IZrPresetBrowser* presets = host() ? host()->presetBrowser() : nullptr)
    presets->setPreviewPhoto(ZRQtPath(), nullptr, false, false);
  if (IZrFilterBrowser* filters = host() ? host()->filterBrowser() : nullptr)
    filters->setPreviewPhoto(ZRQtPath(), nullptr, false, false);
  if (mProductFamily && host() && host()->filmstrip())
    host()->filmstrip()->setPhotoThumbnail(QString(), static_cast<ZRNDPresetWrapper*>(nullptr));
  __ZRColorProfile* profile = doc->colorProfile();
  setStackCtrlr(stack);
  stack->setThreadCount(ZRProcessGetNumProcessors());
  stack->setRenderMode(2);
  stack->setLensCorrectionDefault(host() && host()->applyLensCorrectionByDefault());
  stack->setCanRotate(canRotate());
  // Retouch and mask results are stored under the model id. The photo's catalogue id
  // finds them again in the next session and is the id the settings cache drops them by;
  // a photo the catalogue does not know gets an id of its own.
  const int32_t catalogueResult = calcExploreServiceID();
  if (stack->modelID().isEmpty())
    stack->setModelID(mCatalogueID.isEmpty() ? ZRQtStringUtils::createUniqueID() : mCatalogueID);

  auto run_ = [&]() -> int32_t {
    __ZRDoc* native = doc->nativeDoc();
    // The photo's pixels at full size are the stack's base; a raw photo develops from its
    // raw data, the pixels giving the frame.
    if (doc->stagedForGPU()) {
      CImageDocRawData* raw = nullptr;
      if (ZRDocGetRawData(native, &raw) == kZRNoErr && raw) stack->setRawData(raw);
    }
    __ZRImage* pixels = nullptr;
    int32_t result = doc->layerPixels(targetLayer, 0, kHBXPixelOptionRead, pixels);
    if (result != kZRNoErr || !pixels) return PCP_LOGGED(result != kZRNoErr ? result : kZRNotFoundErr);
    const ZRRect bounds = ZRImageGetBounds(pixels);
    stack->setColorProfile(profile);
    stack->setBaseImage(pixels);
    stack->setOrigImageRectAt100(
        ZRRectF{0, 0, static_cast<float>(bounds.width), static_cast<float>(bounds.height)});
    // The photo's stored settings; a preset without settings leaves the photo with fresh
    // settings. Settings that cannot be read (a later version's, or damaged) do too, but
    // they are kept as they are: the user is told, and they are not replaced by the fresh
    // ones unless the photo is changed (the failure is logged where it is found).
    forgetUnreadableSettings();
    // Settings the manager found and could not read come without a preset; a preset since
    // (the user's own settings, handed back) is what the photo now has.
    bool unreadable = run.storedSettingsUnreadable && !run.preset();
    if (HBXPreset* preset = run.preset()) {
      if (preset->info()) {
        const int32_t loaded = stack->loadArchive(preset->info());
        if (loaded != kZRNoErr && loaded != kUserCancelledErr) {
          stack->setArchive(nullptr);
          unreadable = true;
        }
      } else {
        PCP_LOGGED(kZRBadArgumentErr);
      }
    }
    result = stack->configure();
    if (result != kZRNoErr) return PCP_LOGGED(result);
    ZRMetaDataOrientation orientation = 1;
    __ZRMetaData* metadata = ZRDocGetMetaData(native);
    if (!stack->archive() && metadata && ZRMetaDataGetOrientation(metadata, &orientation))
      stack->model()->setOrientation(static_cast<int32_t>(orientation));
    mUnfilteredRect = stack->origImageRectAt100();
    if (unreadable) noteUnreadableSettings(doc->docPath());

    HBXLensData lens;
    if (doc->lensData(lens) == kZRNoErr) {
      result = stack->setUpLensCorrectionData(&lens);
      if (result != kZRNoErr) return PCP_LOGGED(result);
    }
    mPreviewWidget = doc->previewWidget2();
    doc->setStackCtrlr(stack);
    if (ZRCoreViewController* view = coreViewController()) view->setDataProvider(stack, true);
    if (ZRCoreViewController* nav = coreViewControllerNav()) nav->setDataProvider(stack, true);
    // Retouching and pixel masks are made before the photo is edited; a photo drawn or
    // applied without them would silently lose them, so a failure ends the activation.
    if (stack->needsEditConfiguration()) {
      result = stack->configureForEditing(mContext.progress().progressRunning(), 1.0f);
      if (result != kZRNoErr) return result;  // logged where it was found
    }
    // The browsers' previews follow the photo; without them editing goes on.
    PCP_LOGGED(activatePresetThumbnail(run, doc, targetLayer, run.presetCacheReset));
    return catalogueResult;  // logged where it was found
  };
  const int32_t result = run_();
  stack->Release();
  return result;
}

int32_t PCPlugin::activateLocalAdjustments(PCController* controller) {
  if (!controller) return PCP_LOGGED(kZRBadArgumentErr);
  mRegistry.setHost(host());
  mRegistry.setPCController(controller);
  mRegistry.setStackCtrlr(mStackCtrlr);
  mRegistry.setUndoStack(&mUndoStack);
  mRegistry.setGroupClassID(PCModel::kGroupAdjustment);
  mRegistry.setPaneContainer(host() ? host()->localAdjustmentsPanes() : nullptr);
  PCAdjustmentTable::registerPanes(PCAdjustmentTable::Module::kLocalAdjustment, mRegistry);
  if (!mOverallSettingsPane) {
    mOverallSettingsPane = new ZRCoreStackPaneOverallSettings(nullptr);
    ZRCoreStackPaneOverallSettingsParams params;
    params.controller = controller;
    params.stackCtrlr = mStackCtrlr;
    params.registry = &mRegistry;
    mOverallSettingsPane->initialize(params);
    if (mLocalAddPanes) {
      if (MavrelPane* frame = mLocalAddPanes->addControlsWidget(mOverallSettingsPane)) frame->setBorderStyle(0);
    }
  }
  ZRCoreStackGroup* group = mStackCtrlr ? mStackCtrlr->adjustmentGroup() : nullptr;
  for (int32_t i = 0; group && i < group->bundleCount(); ++i) {
    ZRCoreStackBundle* bundle = group->bundleAtIndex(i);
    if (bundle && !mRegistry.stackPaneInfoWithID(bundle->classID())) continue;
    const int32_t result = mRegistry.createPane(bundle, -1, false);
    if (result != kZRNoErr) return PCP_LOGGED(result);
  }
  mRegistry.showPanels();
  mOverallSettingsPane->enableDisableControls();
  return kZRNoErr;
}

int32_t PCPlugin::deactivateLocalAdjustments() {
  mRegistry.hidePanels();
  mRegistry.destroyPanels();
  mRegistry.setHost(nullptr);
  mRegistry.setPCController(nullptr);
  mRegistry.setStackCtrlr(nullptr);
  mRegistry.setUndoStack(nullptr);
  mRegistry.setGroupClassID(QString());
  mRegistry.setPaneContainer(nullptr);
  if (mOverallSettingsPane) {
    if (mLocalAddPanes) mLocalAddPanes->removeControlsWidget(mOverallSettingsPane);
    mOverallSettingsPane->Release();
    mOverallSettingsPane = nullptr;
  }
  return kZRNoErr;
}

// ---- The next photo and leaving a photo ------------------------------------------------------------

int32_t PCPlugin::openDoc(HBXRunInfo& run) {
  QMutexLocker locker(&mLock);
  finishDeferredOperations();
  ZRCoreViewController* view = coreViewController();
  const ZRPointF center = view ? view->viewCenterRI() : ZRPointF{0.5f, 0.5f};
  const float mag = view ? view->magnification() : 0.0f;
  clearDoc();
  mContext.settings().setLastPreviewZoomSetting(mag * 100.0f);

  HBXDoc* target = host() ? host()->targetDoc() : nullptr;
  auto* doc = dynamic_cast<KLDoc*>(target);
  if (!doc) return PCP_LOGGED(kZRNotFoundErr);
  setActiveDoc(doc);
  const int32_t targetLayer = doc->targetLayer();
  mDocDisplayName = doc->displayName();
  mDocPath = doc->docPath();
  if (mDocPath.isEmpty()) return kZRNoErr;
  mContext.docMgr().setHomePluginID(mHomePluginID);
  int32_t result = activateStackCtrlr(doc, targetLayer, run);
  if (result == kZRNoErr) result = activatePersonality(mCurrentPersonality, run);
  if (result == kZRNoErr && mCurrentPersonality) result = activateLocalAdjustments(mCurrentPersonality->controller());
  if (result != kZRNoErr) return PCP_LOGGED(result);
  doc->setDrawingEnabled(true);
  refreshViews(coreViewController(), coreViewControllerNav());
  if (mag != 0.0f && (view = coreViewController())) {
    view->setViewCenterRI(center);
    view->setMagnification(mag);
  }
  return kZRNoErr;
}

int32_t PCPlugin::closeDoc(HBXRunInfo& run, HBXExitMode mode) {
  QMutexLocker locker(&mLock);
  auto* doc = dynamic_cast<KLDoc*>(host() ? host()->targetDoc() : nullptr);
  // The photo's size as its settings leave it (a crop, a turn) goes to its catalogue record.
  writeDimensionsToCatalogue();
  clearLoadingKey();
  mCatalogueID.clear();
  if (!doc) {
    setClosingDoc(nullptr);
    return PCP_LOGGED(kZRNotFoundErr);
  }
  setClosingDoc(doc);
  finishDeferredOperations();
  if (mode == kHBXExitModeApply) PCP_LOGGED(normalApply(doc, run));
  if (mode == kHBXExitModeKeepSettings) PCP_LOGGED(virtualApply(run));
  // The archive stays in the run's preset: the module manager stores it as the photo's
  // settings once this returns (it keeps the photo's records with every switch) and then
  // lets the preset go.
  int32_t result = kZRNoErr;
  if (PCController* controller = currentController()) result = PCP_LOGGED(controller->saveImageToCache());
  if (result != kZRNoErr) setClosingDoc(nullptr);
  setActiveDoc(nullptr);
  return result;
}

int32_t PCPlugin::clearDoc() {
  if (!mClosingDoc) return PCP_LOGGED(kZRNotFoundErr);
  KLDocMgr* docs = &mContext.docMgr();
  if (mClosingDoc == docs->current()) {
    setClosingDoc(nullptr);
    return PCP_LOGGED(kZRBadArgumentErr);
  }
  KLDoc* remembered = docs->current();
  KLDoc* closing = mClosingDoc;
  closing->AddRef();
  docs->setCurrent(closing, true);
  mUndoStack.clear();
  deactivatePersonality(mCurrentPersonality);
  if (IZrPresetBrowser* presets = host() ? host()->presetBrowser() : nullptr) presets->setPreviewParams(nullptr, true, true);
  if (mProductFamily && host() && host()->filmstrip()) {
    host()->filmstrip()->clearPhotoThumbnail(closing->docPath());
    host()->filmstrip()->updatePhotoMetadata(closing->docPath());
  }
  setThumbnailImage(nullptr);
  setThumbnailDoc(nullptr);
  closing->setStackCtrlr(nullptr);
  closing->setDrawingEnabled(true);
  deactivateLocalAdjustments();
  setStackCtrlr(nullptr);
  docs->close(kKLCloseWithoutSaving);
  docs->setCurrent(remembered, true);
  setClosingDoc(nullptr);
  closing->Release();
  return kZRNoErr;
}

bool PCPlugin::shouldDeactivate(HBXRunInfo& run, HBXExitMode mode) {
  (void)run;
  (void)mode;
  KLDoc* current = mContext.docMgr().current();
  HBXToolManager* tools = current ? current->toolManager() : nullptr;
  if (tools && tools->CurrentToolName() != kHBXPreviewerToolUnknown && mCurrentPersonality &&
      mCurrentPersonality->toolController())
    mCurrentPersonality->toolController()->askToSaveToolChanges();
  if (!mCurrentPersonality || !mCurrentPersonality->controller()) return true;
  return !mCurrentPersonality->controller()->eventsBlocked();
}

bool PCPlugin::hasWorkToLose() {
  if (!mUndoStack.isClean()) return true;
  PCToolController* tools = mCurrentPersonality ? mCurrentPersonality->toolController() : nullptr;
  return tools && tools->hasUnappliedToolChanges();
}

int32_t PCPlugin::deactivate(HBXRunInfo& run, HBXExitMode mode) {
  HBXPluginBase::deactivate(run, mode);
  QMutexLocker locker(&mLock);
  KLDocMgr* docs = &mContext.docMgr();
  KLDoc* remembered = docs->current();
  mDeactivating = true;
  // The browser shows the edited photo, and the catalogue its size as its settings leave it.
  if (mRunKind == kHBXDocModeNormal) {
    if (PCController* controller = currentController()) controller->saveImageToCache();
    writeDimensionsToCatalogue();
  }
  if (mActiveDoc) {
    docs->setCurrent(mActiveDoc, true);
    mHomePluginID.clear();
  }
  finishDeferredOperations();
  clearLoadingKey();
  mCatalogueID.clear();
  if (mTabsConnected) {
    if (host() != nullptr) host()->disconnectFromRightTabSelectedSignal(this, SLOT(rightTabSelected(QString)));
    mTabsConnected = false;
  }
  if (host()) host()->disconnectFromLeftTabSelectedSignal(this, SLOT(leftTabSelected(QString)));
  mUndoStack.clear();
  if (mode == kHBXExitModeApply) PCP_LOGGED(normalApply(mActiveDoc, run));
  if (mode == kHBXExitModeKeepSettings) PCP_LOGGED(virtualApply(run));
  if (mCurrentPersonality) PCP_LOGGED(deactivatePersonality(mCurrentPersonality));
  mCurrentPersonality = nullptr;
  setThumbnailImage(nullptr);
  setThumbnailDoc(nullptr);
  setPreviousPresetData(nullptr);
  if (ZRCoreViewController* view = coreViewController()) view->setDataProvider(nullptr, false);
  if (ZRCoreViewController* nav = coreViewControllerNav()) nav->setDataProvider(nullptr, false);
  if (mActiveDoc) {
    mActiveDoc->setStackCtrlr(nullptr);
    if (mProductFamily && host() && host()->filmstrip()) host()->filmstrip()->clearPhotoThumbnail(mActiveDoc->docPath());
  }
  if (IZrPresetBrowser* presets = host() ? host()->presetBrowser() : nullptr) presets->setAcceptPreviewPredicate({});
  if (IZrFilterBrowser* filters = host() ? host()->filterBrowser() : nullptr) filters->setAcceptPreviewPredicate({});
  deactivateLocalAdjustments();
  setStackCtrlr(nullptr);
  mPreviewWidget = nullptr;
  docs->setCurrent(remembered, true);
  setActiveDoc(nullptr);
  return kZRNoErr;
}

void PCPlugin::writeDimensionsToCatalogue() {
  if (!mStackCtrlr || mCatalogueID.isEmpty()) return;
  const ZRSize size = mStackCtrlr->settingsDimension();
  // A stack that never learned its photo's size has nothing to tell.
  if (size.width <= 0 || size.height <= 0) return;
  PCP_LOGGED(KLFileUtils::updateDimensions(mContext.explore(), mCatalogueID, size));
}

// ---- Settings ---------------------------------------------------------------------------------------

int32_t PCPlugin::virtualApply(HBXRunInfo& run) {
  if (!mStackCtrlr) return kZRNoErr;
  // Unread settings left unchanged go back as they were: the run ends with no settings,
  // so that nothing is stored over them.
  if (keepsUnreadableSettings()) {
    run.setPreset(nullptr);
    return kZRNoErr;
  }
  HBXPreset* preset = run.preset();
  if (!preset) {
    auto* made = new HBXPreset();
    run.setPreset(made);
    made->Release();
    preset = run.preset();
  }
  if (!preset) return PCP_LOGGED(kZRAllocationErr);
  CFDataRef archive = nullptr;
  const int32_t result = mStackCtrlr->createArchive(nullptr, archive);
  if (result != kZRNoErr) return PCP_LOGGED(result);
  preset->setInfo(archive);
  CFRelease(archive);
  return kZRNoErr;
}


bool PCPlugin::keepsUnreadableSettings() const { return mStoredSettingsUnreadable && !mChangedSinceUnreadable; }

void PCPlugin::noteUnreadableSettings(const QString& path) {
  mStoredSettingsUnreadable = true;
  mChangedSinceUnreadable = false;
  if (!mContext.pluginMgr().firstNoticeOfUnreadableSettings(path)) return;
  QWidget* parent = host() ? host()->hostWindow() : nullptr;
  const QString name = QFileInfo(path).fileName();
  ZRLogUTF8("PCPlugin: the stored settings of %s cannot be read; the photo opens without them\n",
            name.toUtf8().left(200).constData());
  // Told once the activation is over: the message runs its own event loop.
  QTimer::singleShot(0, this, [parent, name] {
    MavrelMessageBox::warning(parent, tr("Settings Cannot Be Read"),
                              tr("The settings saved for \"%1\" cannot be read: they may come from a newer version "
                                 "of the program, or be damaged. The photo opens without them. They are kept as "
                                 "they are unless you change the photo.")
                                  .arg(name));
  });
}

void PCPlugin::forgetUnreadableSettings() {
  mStoredSettingsUnreadable = false;
  mChangedSinceUnreadable = false;
}

// ---- Tabs --------------------------------------------------------------------------------------------

void PCPlugin::leftTabSelected(const QString& name) {
  (void)name;
  updatePresetBrowserThumbnail(false, false, false);
}

void PCPlugin::rightTabSelected(const QString& name) {
  if (!host() || !mCurrentPersonality || !mCurrentPersonality->isEffects()) return;
  if (name == tr("LOCAL ADJUSTMENTS")) {
    if (host()->isLeftTabWidgetSelected(tr("FILTERS"))) host()->selectLeftTabWidget(tr("PRESETS"));
    host()->setLeftTabWidgetVisible(tr("FILTERS"), false);
  } else if (name == tr("OVERALL SETTINGS")) {
    host()->setLeftTabWidgetVisible(tr("FILTERS"), true);
    host()->selectLeftTabWidget(tr("FILTERS"));
    host()->selectLeftTabWidget(tr("PRESETS"));
  }
}

// ---- Queries -------------------------------------------------------------------------------------------

void PCPlugin::syncSelectionWithTargetDoc() {
  auto* doc = dynamic_cast<KLDoc*>(host() ? host()->targetDoc() : nullptr);
  HBXFilmstrip* filmstrip = host() ? host()->filmstrip() : nullptr;
  if (!doc || !filmstrip) return;
  QString current;
  QStringList selected;
  filmstrip->selectionPaths(current, selected);
  if (doc->docPath() != current) filmstrip->selectPhoto(doc->docPath());
}

void PCPlugin::updateCurrentPhotoMetadata() {
  HBXFilmstrip* filmstrip = host() ? host()->filmstrip() : nullptr;
  if (!mDocPath.isEmpty() && filmstrip) filmstrip->updatePhotoMetadata(mDocPath);
}

bool PCPlugin::canRotate() const {
  return !ZRQtPath(mDocPath, false).isPhotoshop() && mRunKind != kHBXDocModeHostApp;
}

int32_t PCPlugin::calcExploreServiceID() {
  if (mDocPath.isEmpty()) return kZRNoErr;
  ZRExploreService* catalogue = ZRExploreService::sharedInstanceAddRef();
  if (!catalogue) return kZRNoErr;
  QString id;
  const int32_t result = catalogue->guidFromPath(ZRQtPath(mDocPath, false), id);
  catalogue->Release();
  if (result != kZRNoErr) return PCP_LOGGED(result);
  mCatalogueID = id;
  return kZRNoErr;
}

int32_t PCPlugin::getThumbMip(float magX, float magY) {
  HBXDoc* doc = host() ? host()->targetDoc() : nullptr;
  if (!doc) return 0;
  const ZRRect bounds = doc->layerBounds(doc->targetLayer());
  auto level = [](float mag, int32_t size) {
    if (size <= 0) return 0;
    return std::max(0, static_cast<int>(ZRUtilsMagToLevel(mag / static_cast<float>(size))));
  };
  return std::min(level(magX, bounds.width), level(magY, bounds.height));
}
