// A visit of the module: activation, the checks before leaving, deactivation, Done and
// Cancel, and the question about unsaved crop changes.
#include "KRPlugin.h"

#include "DialogMessage.h"
#include "KRLog.h"
#include "KRSettingsStore.h"
#include "ScaleDialog.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/KRDrawClient.h>
#include <ResizePipeline/VTAction.h>

#include <ResizeSettings/ScaleDialogModel.h>
#include <ResizeSettings/VTPrefsEx.h>

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXDrawMgr.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXSettings.h>

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QSignalMapper>
#include <QTimer>

namespace {

// Entry i names the setting that holds mPaneExpanded[i], so index 0 is stored under "DocumentSize"
// and index 6 under "Tiling". Reordering one side without the other gives a pane the remembered
// state of another. Raising kPaneCount without adding a name here leaves a null entry in the
// array.
const char* const kPaneKeys[KRPlugin::kPaneCount] = {"DocumentSize", "FilmGrain", "GalleryWrap", "PixelDimensions",
                                                     "Sharpening", "AlgorithmControl", "Tiling"};

}  // namespace

// Each pane's current state is passed as the default of its lookup, so a key that was never
// written leaves that pane as it is instead of closing it.
void KRPlugin::readPaneStates() {
  if (mSettings == nullptr) return;
  mSettings->beginGroup(QStringLiteral("Module"));
  for (int i = 0; i < kPaneCount; ++i)
    mPaneExpanded[static_cast<size_t>(i)] =
        mSettings->value(QString::fromLatin1(kPaneKeys[i]), mPaneExpanded[static_cast<size_t>(i)]).toBool();
  mSettings->endGroup();
}

// Uses the same group and keys as readPaneStates, so what is written here is found on the next
// visit. It must run while mSettings is still set, since without settings it writes nothing.
void KRPlugin::writePaneStates() {
  if (mSettings == nullptr) return;
  mSettings->beginGroup(QStringLiteral("Module"));
  for (int i = 0; i < kPaneCount; ++i)
    mSettings->setValue(QString::fromLatin1(kPaneKeys[i]), mPaneExpanded[static_cast<size_t>(i)]);
  mSettings->endGroup();
}

void KRPlugin::postExit(HBXExitMode mode) {
  // Queued: the host's exit switches modules at once, and the caller (activate, a menu, a
  // button) must be done first.
  QTimer::singleShot(0, this, [this, mode] {
    // The host is looked up when the timer fires, not when the exit is posted, so a host that is
    // gone by then ends the request quietly. Passing this as the timer's context drops the call if
    // the plugin is destroyed first.
    if (HBXHost* h = host()) h->exitPlugin(mode);
  });
}

void KRPlugin::OnApply() { postExit(kHBXExitModeApply); }
void KRPlugin::OnCancel() { postExit(kHBXExitModeCancel); }

// ---- Activation --------------------------------------------------------------------------------

int32_t KRPlugin::activate(HBXRunInfo& run) {
  HBXPluginBase::activate(run);
  mActive = true;
  mBatchRunning = run.batchRunning;
  mFamilyHost = run.fullProduct;
  mApplyAtOnce = run.applyAtOnce;
  mApplyText = run.doneText;
  mSettings = run.settings();
  if (mSettings) {
    mSettingsStore = std::make_unique<KRSettingsStore>(mSettings);
    // VTPrefsEx is handed a raw pointer to a store this plugin owns, so the pointer has to be
    // withdrawn before the store is destroyed. deactivate does it in that order.
    VTPrefsEx::SetSettings(mSettingsStore.get());
  }
  KRLog("activate", 0);
  HBXHost* h = host();
  mDoc = h ? h->targetDoc() : nullptr;
  if (mDoc == nullptr) {
    KRLog("KRPlugin::activate()", kZRNoResultErr);
    return kZRNoResultErr;
  }
  // Remembered so that deactivate can select the same layer again, after the apply or the restore
  // has dealt with the document's layers.
  mTargetLayer = mDoc->targetLayer();
  // The photo as it is before the preview changes its canvas: a failed Done goes back to it.
  if (const int32_t kept = mBefore.take(mDoc); kept != 0) {
    KRLog("KRPlugin::activate()", kept);
    return kept;
  }
  mDoc->setDrawingEnabled(false);
  if (HBXDrawMgr* draws = h->sharedDrawMgr()) draws->setShowProgress(false);
  readPaneStates();
  makePresetBrowser();
  setUpPresetStores(run.applyAtOnce);
  setUpPresetBrowser(run.applyAtOnce);

  int64_t result = 0;
  mAction = new VTAction();
  {
    MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
    // A return of 0 means the progress has begun. If it has not, Start gets a null progress and
    // endProgress is not called, so begin and end stay paired.
    const bool began = progress->beginProgress(h->hostWindow(), nullptr, kMavrelProgressTypeBusy) == 0;
    if (began) {
      progress->setTitle(tr("Starting up"));
      progress->setCancelEnabled(false);
    }
    result = mAction->Start(h, mDoc, true, began ? progress->progress() : nullptr);
    if (began) progress->endProgress();
  }
  if (result == 0) {
    // Dialog and controller each need the other's pointer, so both are constructed before either
    // is initialised. The action has to have started first, because the dialog is given its model.
    mDialog = new ScaleDialog();
    mController = new ScaleDialogController(this);
    mController->Init(mAction, mDialog);
    result = mDialog->Init(h, mDoc, mAction->GetModel(), mController, mAction);
  }
  if (result == 0) {
    // The draw client is created only after action and dialog succeeded. deactivate therefore
    // takes a non-null mDrawClient as the sign that the registrations below were made and have to
    // be undone.
    mDrawClient = new KRDrawClient(mDoc, mAction);
    if (HBXDrawMgr* draws = h->sharedDrawMgr()) draws->setDrawClient(mDrawClient);
    mDoc->registerDrawMsgs(this);
    mDoc->registerZoomStopChanged(this, SLOT(onDocZoomStopChanged(ZRPreviewZoomStop)));
    mDoc->registerZoomFill(this, SLOT(zoomFill()));
    mCrop.hook(cropTool(), &mUndoStack);
    mProxyRun = run.hostKind == kHBXHostKindProxy;
    mComposites.listen(*this);
    addMenus(run);
    // Panels that cannot be added fail the activation although the draw client, crop hook and
    // menus are already in place. The non-zero code skips the tools and presets below.
    if (const int panes = addPanels(); panes != 0) result = panes;
  }
  if (result == 0) {
    addTools();
    if (run.preset() != nullptr) {
      processIncomingPreset(run.preset(), run.applyAtOnce);
      // postExit only queues the exit, so the rest of the activation still runs to its end before
      // the host leaves the module with the preset applied.
      if (run.applyAtOnce) postExit(kHBXExitModeApply);
    }
    // Comes after the incoming preset has been processed, so that a preset which turns tiling on
    // is overruled in a batch run.
    if (mBatchRunning) mAction->GetModel()->EnableTile(false);
    showPresetBrowser(run.applyAtOnce);
    if (run.preset() != nullptr && mCurrentTool != kToolCrop) SelectPanTool();
    // Validation is off just while the refresh fills the fields from the model, so values set by
    // code are not checked as if they had been typed.
    mDialog->setValidateTextFields(false);
    mDialog->RefreshFromModel(false, true, true);
    mDialog->setValidateTextFields(true);
    if (run.docMode == kHBXDocModeNormal) showWelcomeOnFirstLaunch();
    selectLeftGroupButton(mBrowserGroup);
  }
  mDoc->setDrawingEnabled(true);
  if (result == 0 && run.preset() != nullptr && mCurrentTool == kToolCrop) setCurrentTool(kToolCrop, false);
  // An at-once run is about to leave again, so it skips the redraw.
  if (!run.applyAtOnce) {
    mDoc->refresh(4);
    if (ZRCoreView* view = mDoc->previewWidget2()) view->update();
  }
  if (result != 0) KRLog("KRPlugin::activate()", static_cast<int32_t>(result));
  return static_cast<int32_t>(result);
}

// ---- Leaving -----------------------------------------------------------------------------------

bool KRPlugin::shouldDeactivate(HBXRunInfo&, HBXExitMode mode) {
  if (mode == kHBXExitModeCancel) return true;
  // Only Save lets the module go, and AskToSaveToolChanges also returns Save when there was
  // nothing to ask. After Reset the crop is undone but the user stays in the module, just as after
  // closing the box.
  if (AskToSaveToolChanges() != QMessageBox::Save) return false;
  // Only Done applies: the folder and flatten checks concern what an apply writes.
  if (mode != kHBXExitModeApply) return true;
  ScaleDialogModel* model = Model();
  if (model && model->m_tilingEnabled) {
    const QString folder = QString::fromStdString(model->m_tileFolder);
    HBXHost* h = host();
    // Without a host the write check is skipped and only an empty folder leads to the question. A
    // chooser left without a folder keeps the module open.
    if (folder.isEmpty() || (h && !h->isPathWriteable(folder))) {
      if (!promptUserForTileDirectory(folder)) return false;
    }
  }
  // One layer of the photo has nothing to flatten; the preview layer is the module's own.
  int32_t layers = mDoc ? mDoc->layerCount() : 0;
  KRCompositeMgr* composites = mAction ? mAction->GetCompositeMgr() : nullptr;
  // The preview layer is subtracted only if it has an ID and is still in the document. A one-layer
  // photo with its preview counts 2, drops to 1 and leaves without a question; a two-layer photo
  // counts 3, drops to 2 and goes on to the flatten warning.
  if (composites && composites->PreviewLayerID() >= 0 && mDoc->indexOfLayerWithID(composites->PreviewLayerID()) >= 0)
    --layers;
  if (layers < 2) return true;
  return mController ? mController->warnGalleryWrapFlatten() : true;
}

// Asks only when the crop tool is current and engaged, has pending changes and its CropType is 0.
// Otherwise it returns Save without a box, so callers can read Save as "nothing stands in the
// way".
QMessageBox::StandardButton KRPlugin::AskToSaveToolChanges() {
  HBXCropToolCtrlr* tool = cropTool();
  const bool pending = mCrop.changesPending(tool && tool->IsModified());
  if (tool == nullptr || mCurrentTool != kToolCrop || !mCrop.engaged() || !pending || tool->CropType() != 0)
    return QMessageBox::Save;
  MavrelMessageBox box(host() ? host()->hostWindow() : nullptr);
  box.setWindowTitle(ZRQtStringUtils::createQStringFromCFStringRef(ZRProductGetName(ZRProductGetProduct(kZRProductDevelop))));
  box.setText(tr("Do you want to apply the Crop Tool changes to this Photo?"));
  box.setStandardButtons(QMessageBox::Save | QMessageBox::Reset);
  box.setDefaultButton(QMessageBox::Save);
  // Only the texts and shortcuts change. The buttons keep their standard identities, which is how
  // the clicked one is recognised below.
  if (QAbstractButton* save = box.button(QMessageBox::Save)) {
    save->setText(tr("Apply"));
    save->setShortcut(QKeySequence(QKeySequence::Save));
  }
  if (QAbstractButton* reset = box.button(QMessageBox::Reset)) {
    reset->setText(tr("Reset"));
    reset->setShortcut(QKeySequence(QStringLiteral("Ctrl+.")));
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked != nullptr && clicked == box.button(QMessageBox::Save)) {
    // The crop is committed before returning, so an apply, export or print that follows works with
    // it.
    onCropToolbarWidgetCommitted(false);
    return QMessageBox::Save;
  }
  if (clicked != nullptr && clicked == box.button(QMessageBox::Reset)) {
    onCropToolbarWidgetCanceled(true);
    return QMessageBox::Reset;
  }
  // Closed without a choice: nothing is committed, so the caller stays where it is.
  return QMessageBox::Cancel;
}

// Returns true once a folder was obtained, and false when none was chosen, in which case the
// model's folder is left alone. An empty start begins in the home folder.
bool KRPlugin::promptUserForTileDirectory(const QString& start) {
  const QString title = tr("Choose an output directory");
  QString folder;
  // Under an answerer (tests) the chooser offers the start folder: 0 takes it, -1 none.
  const QString from = start.isEmpty() ? QDir::homePath() : start;
  ZRAlertRequest request{QStringLiteral("folder"), title, QString(), QStringList{from}};
  int answer = -1;
  if (ZRAlertAnswerer::answer(request, &answer)) {
    if (answer == 0) folder = from;
  } else {
    folder = QFileDialog::getExistingDirectory(host() ? host()->hostWindow() : nullptr, title, from,
                                               QFileDialog::ShowDirsOnly);
  }
  if (folder.isEmpty()) return false;
  // The message carries a bare pointer to these bytes, so they are kept in a local that lives
  // through the SendMessage call.
  const QByteArray path = QDir::toNativeSeparators(folder).toUtf8();
  if (mController) mController->SendMessage(DM_TILING_FOLDER_PATH_SET, reinterpret_cast<long>(path.constData()), 0.0);
  return true;
}

void KRPlugin::onExport() {
  // Only a box closed without a choice stops the export. After Reset the crop is back as it was
  // and the export goes on, unlike in shouldDeactivate, where Reset keeps the user in the module.
  if (AskToSaveToolChanges() == QMessageBox::Cancel) return;
  HBXPluginBase::onExport();
}

void KRPlugin::onPrint() {
  if (AskToSaveToolChanges() == QMessageBox::Cancel) return;
  HBXPluginBase::onPrint();
}

// Carries the values from the dialog to the model, saves them as the last used preset, then lets
// the action apply them. It changes no visit state on failure; deactivate reads the returned code
// and restores the photo.
int64_t KRPlugin::doApply() {
  KRLog("exit with apply", 0);
  ScaleDialogModel* model = Model();
  if (mAction == nullptr || model == nullptr) return kZRNoResultErr;
  // Values that so far stand only in the dialog's fields reach the model here, so it has to come
  // before both the saved preset and the apply.
  if (mDialog) mDialog->UpdateModel();
  model->SaveLastUsedPreset();
  // What the document is before the apply, to put back when it fails.
  // No apply without the photo as it was to go back to (deactivate puts it back on failure).
  if (mBefore.empty()) return kZRNoResultErr;
  int64_t result = 0;
  HBXHost* h = host();
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  const bool began = progress->beginProgress(h ? h->hostWindow() : nullptr, nullptr, kMavrelProgressTypeBar) == 0;
  if (began) progress->setTitle(tr("Scaling..."));
  result = mAction->Apply(began ? progress->progress() : nullptr);
  if (began) progress->endProgress();
  // A failed apply leaves before the crop data is reset, since the caller is going to put the
  // earlier photo back.
  if (result != 0) return result;
  if (mSettleMs > 0 && progress->beginProgress(h ? h->hostWindow() : nullptr, nullptr, kMavrelProgressTypeStages) == 0) {
    progress->setTitle(tr("Scaling..."));
    // The timer is armed before runProgress because timerSlot is what ends this second progress,
    // mSettleMs milliseconds later. With mSettleMs at 0 the stage is skipped.
    QTimer::singleShot(mSettleMs, this, &KRPlugin::timerSlot);
    progress->runProgress();
  }
  if (mDoc) {
    mDoc->setDrawingEnabled(false);
    mDoc->resetCropData();
    mDoc->setDrawingEnabled(true);
  }
  return result;
}

void KRPlugin::timerSlot() { MavrelProgressMgr::sharedInstance()->endProgress(); }

int64_t KRPlugin::doCancel() {
  KRLog("exit with cancel", 0);
  // Without an action there is nothing to take back, which counts as success.
  return mAction ? mAction->Cancel() : 0;
}

// Works in two passes: first the on/off switches of the five panes that have one, then all seven
// panes as a whole. The document size and pixel dimensions panes appear only in the second. Panes
// may be missing, hence the null tests.
void KRPlugin::EnablePanels(bool on) {
  if (HBXHost* h = host()) h->setNavigatorZoomButtonsEnabled(on);
  // While cropping nothing else may change the resize: a switch turned on mid-crop would
  // take the crop tool away under the crop in progress.
  for (MavrelPaneControlsWidget* pane : {static_cast<MavrelPaneControlsWidget*>(mFilmGrainPane.data()),
                                         static_cast<MavrelPaneControlsWidget*>(mGalleryWrapPane.data()),
                                         static_cast<MavrelPaneControlsWidget*>(mSharpeningPane.data()),
                                         static_cast<MavrelPaneControlsWidget*>(mAlgorithmPane.data()),
                                         static_cast<MavrelPaneControlsWidget*>(mTilingPane.data())})
    if (pane) pane->setOnOffEnabled(on);
  for (QWidget* pane : {static_cast<QWidget*>(mDocumentSizePane.data()), static_cast<QWidget*>(mFilmGrainPane.data()),
                        static_cast<QWidget*>(mGalleryWrapPane.data()), static_cast<QWidget*>(mPixelDimensionsPane.data()),
                        static_cast<QWidget*>(mSharpeningPane.data()), static_cast<QWidget*>(mAlgorithmPane.data()),
                        static_cast<QWidget*>(mTilingPane.data())})
    if (pane) pane->setEnabled(on);
}

// ---- Deactivation ------------------------------------------------------------------------------

int32_t KRPlugin::deactivate(HBXRunInfo& run, HBXExitMode mode) {
  KRLog("deactivate", 0);
  HBXPluginBase::deactivate(run, mode);
  int64_t result = 0;
  HBXHost* h = host();
  // The browser writes its remembered state through mSettings, so it has to go before the settings
  // are dropped at the end.
  tearDownPresetBrowser(mApplyAtOnce);
  tearDownPresetStores();
  if (h && h->sharedDrawMgr()) h->sharedDrawMgr()->setShowProgress(true);
  if (mDoc) {
    mDoc->setDrawingEnabled(false);
    mDoc->zoomToStop(kZRPreviewZoomFit);
    if (ZRCoreView* view = mDoc->previewWidget2()) view->setFocus(Qt::OtherFocusReason);
  }
  if (mDrawClient) {
    // The draw manager gives up the client here, well before the client and its action are
    // released below.
    if (h && h->sharedDrawMgr()) h->sharedDrawMgr()->setDrawClient(nullptr);
    if (mDoc) {
      mDoc->unregisterDrawMsgs(this);
      mDoc->unregisterZoomStopChanged(this, SLOT(onDocZoomStopChanged(ZRPreviewZoomStop)));
      mDoc->unregisterZoomFill(this, SLOT(zoomFill()));
    }
  }
  // The preview layer leaves the document before the apply or the cancel runs.
  if (mAction && mAction->GetCompositeMgr()) mAction->GetCompositeMgr()->removeCompositeLayer();
  bool cancel = mode != kHBXExitModeApply;
  if (mAction && mController && mode == kHBXExitModeApply) {
    // A proxy run keeps the settings, not a resized photo: without tiling the action merely stores
    // them and the result is 0, with tiling doApply runs. In both cases cancel is set, so the
    // photo goes back to its state at entry even after success.
    if (mProxyRun) {
      if (mDialog) mDialog->UpdateModel();
      Model()->SaveLastUsedPreset();
      result = Model()->m_tilingEnabled ? doApply() : (mAction->Store(), 0);
      cancel = true;
    } else {
      result = doApply();
      // The log alone would leave the user wondering why no tiles or no larger photo came:
      // a resize that did not happen is said in words (the photo is put back below).
      if (result != 0 && result != kUserCancelledErr) {
        HBXHost* h = host();
        MavrelMessageBox::warning(h ? h->hostWindow() : nullptr,
                                  ZRQtStringUtils::createQStringFromCFStringRef(kZRProductKestinResize),
                                  tr("The photo could not be resized (error %1). %2 It is left as it was.")
                                      .arg(result)
                                      .arg(ZRQtErrorText::instance()->getResultText(result)),
                                  QMessageBox::Ok, QMessageBox::Ok);
      }
    }
    if (!mApplyAtOnce || mProxyRun) savePresetsIntoRunInfoForConduitsAndSmartFilters(run);
  }
  // Reached for any mode but Done, for a proxy run and for a failed Done. It needs both the action
  // and the copy in mBefore, so it stands before the release and the clear below.
  if (mAction && (cancel || result != 0)) {
    doCancel();
    // The preview took the document's canvas (and with it the layers' pixels): whatever did
    // not apply gives the photo back as it was when the module was entered.
    const int32_t restored = mBefore.restore(mDoc);
    if (restored != 0) KRLog("KRPlugin::deactivate() could not restore the photo", restored);
  }
  if (mDoc && mTargetLayer >= 0) mDoc->setTargetLayer(mTargetLayer);
  // A visit can end in the middle of a crop, with the panels and the navigator's zoom buttons
  // disabled. The buttons belong to the host and would stay disabled for whatever comes next.
  EnablePanels(true);
  writePaneStates();
  writePaneSettings();
  mCrop.endVisit();
  // The member is cleared for the next visit here, but the layer notification near the end still
  // has to know what kind of run this was.
  const bool proxy = mProxyRun;
  mProxyRun = false;
  if (HBXCropToolCtrlr* tool = cropTool()) {
    ZRPreviewScene empty{ZRRectF{0, 0, 0, 0}, 1.0f, 1.0f};
    tool->SetCropScene(empty);
  }
  removePanels();
  removeMenus();
  removeTools();
  mCrop.unhook();
  if (mAction && mAction->GetCompositeMgr()) mAction->GetCompositeMgr()->unloadComposite();
  if (mDialog) mDialog->SetPreviewMode(2);
  // The controller goes before the dialog it was initialised with, and both go before the action
  // they were given.
  delete mController;
  mController = nullptr;
  delete mDialog;
  mDialog = nullptr;
  mComposites.stopListening();
  if (mDrawClient) {
    mDrawClient->Release();
    mDrawClient = nullptr;
  }
  if (mAction) {
    mAction->Release();
    mAction = nullptr;
  }
  // Only a real, successful Done announces changed pixels; a proxy run has put the photo back by
  // now. The image itself is not used: the read only tells which layers have pixels to announce.
  if (result == 0 && mode == kHBXExitModeApply && !proxy && mDoc) {
    const int32_t count = mDoc->layerCount();
    for (int32_t index = 0; index < count; ++index) {
      const int32_t id = mDoc->layerIDAtIndex(index);
      __ZRImage* image = nullptr;
      if (mDoc->layerPixels(id, 0, kHBXPixelOptionRead, image) == 0)
        mDoc->layerImagePixelsChanged(id, mDoc->layerBounds(id), 0);
    }
  }
  mHistory.ResetUndoRedo();
  mBefore.clear();
  // The shared pointer is withdrawn first, then the store it pointed to is destroyed, and last the
  // settings that store was built on are let go.
  VTPrefsEx::SetSettings(nullptr);
  mSettingsStore.reset();
  mSettings = nullptr;
  mActive = false;
  // Drawing was switched off at the start and comes back last, when the document is in its final
  // state.
  if (mDoc) mDoc->setDrawingEnabled(true);
  KRLog("KRPlugin::deactivate()", static_cast<int32_t>(result));
  return static_cast<int32_t>(result);
}
