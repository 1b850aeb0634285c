// KLMainWindow as the modules' host: views, panels, the module flow's buttons, preview
// state, documents, masks, analytics and commands. A request for something that is not
// there at the time answers "nothing there" (see the header).
#include "KLMainWindow.h"

#include "KLAssetMgr.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDrawMgr.h"
#include "KLEmitter.h"
#include "KLFilmstripView.h"
#include "KLHostConfig.h"
#include "KLImportPresetCmd.h"
#include "KLPluginMgr.h"
#include "KLPreviewOffOverlay.h"
#include "KLSettings.h"
#include "KLToolViewCtrlr.h"
#include "KLToolbox.h"
#include "KLUndoCmdExportPresetCategory.h"
#include "KLUsage.h"
#include "KLUtils.h"
#include "LayerUndoObject.h"

#include <HBX/HBXBrowseServices.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>
#include <ZRWidgets/MavrelKestinBrushHelpDialog.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/MavrelToolOptionsBar.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include <ZRDocument/ZRDoc.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

int tabIndex(QTabWidget* tabs, const QString& name) {
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
    if (tabs->tabText(i) == name) return i;
  return -1;
}

}  // namespace

// ---- Module flow ---------------------------------------------------------------------------------

bool KLMainWindow::shouldSwitchToPlugin(KLPluginSwitchInfo& request) {
  (void)request;
  // The checks on the current document (smart photos, the target layer's visibility) come
  // with documents; a switch under way always refuses.
  return pluginMgr()->canSwitch();
}

void KLMainWindow::setApplyButtonsEnabled(bool enabled) {
  mApplyButtonsEnabled = enabled;
  for (QPushButton* button : {mDoneButton, mCancelButton})
    if (button != nullptr) button->setEnabled(enabled);
  updateSaveAndCloseEnabled();
}

void KLMainWindow::updateSaveAndCloseEnabled() {
  const bool document = mContext.docMgr().current() != nullptr;
  for (QPushButton* button : {mSaveButton, mCloseButton})
    if (button != nullptr) button->setEnabled(mApplyButtonsEnabled && document);
}

void KLMainWindow::updateApplyButtonText(const QString& cancelText, const QString& doneText,
                                         const QString& cancelToolTip, const QString& doneToolTip) {
  if (mCancelButton == nullptr || mDoneButton == nullptr) return;
  mCancelButton->setText(cancelText);
  mCancelButton->setToolTip(cancelToolTip);
  mDoneButton->setText(doneText);
  mDoneButton->setToolTip(doneToolTip);
  setApplyButtonsVisible(mApplyButtonsShown);
}

void KLMainWindow::setApplyButtonsVisible(bool visible) {
  mApplyButtonsShown = visible;
  // A module without apply texts has no apply buttons.
  if (mCancelButton != nullptr) mCancelButton->setVisible(visible && !mCancelButton->text().isEmpty());
  if (mDoneButton != nullptr) mDoneButton->setVisible(visible && !mDoneButton->text().isEmpty());
}

void KLMainWindow::setResetAllButtonVisible(bool visible) {
  if (mResetAllButton != nullptr) mResetAllButton->setVisible(visible);
}

void KLMainWindow::setResetButtonVisible(bool visible) {
  if (mResetButton != nullptr) mResetButton->setVisible(visible);
}

void KLMainWindow::setSyncButtonVisible(bool visible) {
  if (mSyncButton != nullptr) mSyncButton->setVisible(visible);
}

void KLMainWindow::setSaveAndCloseButtonsVisible(bool visible) {
  if (mSaveButton != nullptr) mSaveButton->setVisible(visible);
  if (mCloseButton != nullptr) mCloseButton->setVisible(visible);
}

void KLMainWindow::setModuleFrameVisible(bool visible) {
  if (mModuleFrame != nullptr) mModuleFrame->setVisible(visible);
}

bool KLMainWindow::isModuleFrameVisible() const { return mModuleFrame != nullptr && !mModuleFrame->isHidden(); }

void KLMainWindow::exitPlugin(HBXExitMode mode) { pluginMgr()->exitPlugin(mode); }

// ---- Views and panels ------------------------------------------------------------------------------

void KLMainWindow::setViewByIndex(HBXViewIndex index, bool filmstripViewAllowed) {
  mViewIndex = index;
  mFilmstripViewAllowed = filmstripViewAllowed;
  showBrowseView(index);
  if (KLPlugin* current = pluginMgr()->currentPlugin()) current->runInfo().lastView = index;
  updateFilmstripVisibility();
}

void KLMainWindow::updateFilmstripVisibility() {
  if (mFilmstripView == nullptr) return;
  const bool photoView = mViewIndex == kHBXViewIndexDetail || mViewIndex == kHBXViewIndexCompare ||
                         mViewIndex == kHBXViewIndexCoreView;
  mFilmstripView->setVisible(photoView && mFilmstripViewAllowed && isFilmstripExpanded());
}


void KLMainWindow::setLeftAndRightPanelExpanded(bool expanded) {
  setLeftSidePanelExpanded(expanded);
  setRightSidePanelExpanded(expanded);
}

void KLMainWindow::setLeftTabWidgetVisible(const QString& name, bool visible) {
  const int index = tabIndex(mLeftTabs, name);
  if (index >= 0) mLeftTabs->setTabVisible(index, visible);
}

bool KLMainWindow::isLeftTabWidgetSelected(const QString& name) {
  return mLeftTabs != nullptr && tabIndex(mLeftTabs, name) == mLeftTabs->currentIndex() && mLeftTabs->currentIndex() >= 0;
}

void KLMainWindow::selectLeftTabWidget(const QString& name) {
  const int index = tabIndex(mLeftTabs, name);
  if (index >= 0) mLeftTabs->setCurrentIndex(index);
}

bool KLMainWindow::isRightTabWidgetSelected(const QString& name) {
  return mRightTabs != nullptr && tabIndex(mRightTabs, name) == mRightTabs->currentIndex() &&
         mRightTabs->currentIndex() >= 0;
}

void KLMainWindow::selectRightTabWidget(const QString& name) {
  const int index = tabIndex(mRightTabs, name);
  if (index >= 0) mRightTabs->setCurrentIndex(index);
}

bool KLMainWindow::connectToLeftTabSelectedSignal(QObject* receiver, const char* slot) {
  if (receiver == nullptr || slot == nullptr) return false;
  return static_cast<bool>(connect(this, SIGNAL(leftTabSelected(QString)), receiver, slot, Qt::UniqueConnection));
}

bool KLMainWindow::connectToRightTabSelectedSignal(QObject* receiver, const char* slot) {
  if (receiver == nullptr || slot == nullptr) return false;
  return static_cast<bool>(connect(this, SIGNAL(rightTabSelected(QString)), receiver, slot, Qt::UniqueConnection));
}

bool KLMainWindow::disconnectFromLeftTabSelectedSignal(QObject* receiver, const char* slot) {
  if (receiver == nullptr || slot == nullptr) return false;
  return disconnect(this, SIGNAL(leftTabSelected(QString)), receiver, slot);
}

bool KLMainWindow::disconnectFromRightTabSelectedSignal(QObject* receiver, const char* slot) {
  if (receiver == nullptr || slot == nullptr) return false;
  return disconnect(this, SIGNAL(rightTabSelected(QString)), receiver, slot);
}

// The right panel's column: panes stack above the stretch in the order added; the caller
// keeps them.
// A module's panel goes into the column in a frame of its own: the frame's header carries
// the panel's title, its expander and its on/off box, without which a user could not
// switch the panel's work on.
void KLMainWindow::addPanel(MavrelPaneControlsWidget* pane, bool first, bool second, bool third) {
  (void)first;
  (void)second;
  (void)third;
  if (pane == nullptr || mRightPanes == nullptr || panelFrame(pane) != nullptr || mRightPanes->indexOf(pane) >= 0)
    return;
  auto* frame = new MavrelPane();
  frame->setObjectName(QStringLiteral("PanelFrame"));
  frame->setControlsWidget(pane);
  mRightPanes->insertWidget(mRightPanes->count() - 1, frame);
  frame->show();
}

// The frame goes; the panel stays its module's, without a parent.
void KLMainWindow::removePanel(MavrelPaneControlsWidget* pane) {
  MavrelPane* frame = panelFrame(pane);
  if (frame == nullptr) {
    removePane(pane);
    return;
  }
  mRightPanes->removeWidget(frame);
  frame->setControlsWidget(nullptr);
  pane->hide();
  delete frame;
}

MavrelPane* KLMainWindow::panelFrame(MavrelPaneControlsWidget* pane) const {
  if (pane == nullptr || mRightPanes == nullptr) return nullptr;
  for (int i = 0; i < mRightPanes->count(); ++i)
    if (auto* frame = qobject_cast<MavrelPane*>(mRightPanes->itemAt(i)->widget()))
      if (frame->controlsWidget() == pane) return frame;
  return nullptr;
}

void KLMainWindow::addPane(MavrelPaneControlsWidget* pane) {
  if (pane == nullptr || mRightPanes == nullptr || mRightPanes->indexOf(pane) >= 0) return;
  mRightPanes->insertWidget(mRightPanes->count() - 1, pane);
  pane->show();
}

void KLMainWindow::removePane(MavrelPaneControlsWidget* pane) {
  if (pane == nullptr || mRightPanes == nullptr || mRightPanes->indexOf(pane) < 0) return;
  mRightPanes->removeWidget(pane);
  pane->hide();
  pane->setParent(nullptr);
}

int32_t KLMainWindow::getVisibleRightSideWidth() {
  return isRightSidePanelExpanded() && mRightTabs != nullptr ? mRightTabs->width() : 0;
}

void KLMainWindow::toggleMinimizeScreen() { isMinimized() ? showNormal() : showMinimized(); }
void KLMainWindow::toggleZoomScreen() { isMaximized() ? showNormal() : showMaximized(); }
void KLMainWindow::toggleFullScreen() { isFullScreen() ? showNormal() : showFullScreen(); }

// ---- Tool well -------------------------------------------------------------------------------------

// A group of tools: its buttons in list order, the group's title as the text under the last
// button's icon, and a separator after it. The buttons and bars stay the caller's.
void KLMainWindow::addTools(HBXToolList* tools, const QString& title) {
  if (tools == nullptr || tools->isEmpty() || mToolView == nullptr) return;
  for (int i = 0; i < tools->size(); ++i) {
    MavrelToolButton* button = tools->at(i).first;
    MavrelToolOptionsBar* bar = tools->at(i).second;
    if (i + 1 < tools->size()) {
      mToolView->addTool(button, bar);
      continue;
    }
    if (button != nullptr) {
      // A button's new text sets its mnemonic as its shortcut: the tool's key is kept.
      const QKeySequence keys = button->shortcut();
      button->setText(title);
      button->setShortcut(keys);
      button->setButtonStyle(MavrelToolButton::kTextUnderIconStyle);
    }
    mToolView->addToolAndSeparator(button, bar);
  }
  validateToolWell();
}

void KLMainWindow::removeTools(HBXToolList* tools) {
  if (tools == nullptr || mToolView == nullptr) return;
  for (const auto& tool : *tools) {
    mToolView->removeTool(tool.first, tool.second);
    if (tool.first != nullptr) {
      tool.first->hide();
      tool.first->setParent(nullptr);
    }
  }
  validateToolWell();
}

void KLMainWindow::setToolOptionsBar(MavrelToolOptionsBar* bar) {
  if (mToolView != nullptr) mToolView->setCurrentToolOptions(bar);
}

void KLMainWindow::setCurrentToolOptions(MavrelToolOptionsBar* bar) {
  if (mToolView != nullptr) mToolView->setCurrentToolOptions(bar);
}

void KLMainWindow::setCurrentToolButton(MavrelToolButton* button, bool silently) {
  if (mToolView != nullptr) mToolView->setCurrentToolButton(button, silently);
}

void KLMainWindow::setCurrentTool(HBXPreviewerToolName tool) {
  if (mToolView != nullptr) mToolView->setCurrentTool(tool);
}

bool KLMainWindow::askSimplyLayer(HBXDoc* doc, HBXPreviewerToolName tool, const QString& title) {
  return mToolView != nullptr && mToolView->askSimplyLayer(dynamic_cast<KLDoc*>(doc), tool, title);
}

// The well shows while it holds a tool, the option row while it holds a bar.
void KLMainWindow::validateToolWell() {
  if (mToolBar != nullptr) mToolBar->setVisible(mToolBar->count() > 0);
  if (mToolOptions != nullptr) mToolOptions->setVisible(mToolOptions->currentWidget() != nullptr);
}

void KLMainWindow::warnUserOfMultipleSelections() {
  MavrelMessageBox::warning(this, mContext.hostConfig().productName(),
                            tr("The selected tool functions on single layers only.  Make sure you have only one "
                               "layer selected and try again."));
}

void KLMainWindow::warnUserOfMaxMaskBugs() {
  MavrelMessageBox box(QMessageBox::Warning, mContext.hostConfig().productName(),
                       tr("The maximum number of Masking Bugs has been reached."), QMessageBox::Ok, this);
  box.setInformativeText(tr("You can use a maximum of six Masking Bugs per layer. Try editing your existing Masking "
                            "Bugs or use the Masking Brush instead."));
  box.exec();
}

void KLMainWindow::showKestinBrushExampleDialogIfAllowed() {
  KLSettings* settings = &mContext.settings();
  if (!settings->showKestinBrushExampleDialog()) return;
  MavrelKestinBrushHelpDialog box(this);
  box.addDontShowAgainCheckBox();
  box.exec();
  if (box.isDontShowMeThisAgainChecked()) settings->setShowKestinBrushExampleDialog(false);
}

// ---- Preview -----------------------------------------------------------------------------------------

void KLMainWindow::setDisplayMode(ZRPreviewDisplayMode mode, bool update) {
  mDisplayMode = mode;
  KLDoc* doc = mContext.docMgr().current();
  if (doc != nullptr && doc->setDisplayMode(mode, update)) KLEmitter::getSharedInstance()->emitDisplayModeChanged(mode);
}

namespace {

// The facet that shows the result in a display mode: the single view, or the after part of
// a split.
ZRPreviewDisplayModeFacet resultFacet(ZRPreviewDisplayMode mode) {
  if (mode == kZRPreviewDisplaySplitBeforeAfterH || mode == kZRPreviewDisplaySplitH) return kZRPreviewFacetAfterLeftRight;
  if (mode == kZRPreviewDisplaySplitBeforeAfterV || mode == kZRPreviewDisplaySplitV) return kZRPreviewFacetAfterTopBottom;
  return kZRPreviewFacetSingle;
}

}  // namespace

bool KLMainWindow::clippingEnabled() {
  KLDoc* doc = mContext.docMgr().current();
  return doc != nullptr && doc->maskMode(resultFacet(mDisplayMode)) == kZRPreviewContentColorMask;
}

void KLMainWindow::enableClippingMask(bool enable) {
  KLDoc* doc = mContext.docMgr().current();
  if (doc == nullptr || enable == clippingEnabled()) return;
  const ZRPreviewDisplayModeFacet facet = resultFacet(mDisplayMode);
  if (enable) {
    mMaskModeBeforeClipping = doc->maskMode(facet);
    doc->setMaskMode(kZRPreviewContentColorMask, facet, true);
  } else {
    doc->setMaskMode(mMaskModeBeforeClipping != 0 ? mMaskModeBeforeClipping : kZRPreviewContentNormal, facet, true);
    mMaskModeBeforeClipping = 0;
  }
  doc->refresh(4);
}

void KLMainWindow::addPreviewButton(const QObject* receiver, const char* slot) {
  // The modules give no slot of their own (they read the preview state from the host).
  (void)receiver;
  (void)slot;
  removePreviewButton();
  KLDoc* doc = mContext.docMgr().current();
  MavrelPreviewWidget* preview = doc != nullptr && doc->previewType() == kHBXPreviewerOld ? doc->previewWidget() : nullptr;
  ZRCoreViewController* controller = doc != nullptr ? doc->viewController() : nullptr;
  if (controller == nullptr) controller = coreViewController();
  mPreviewOff = new KLPreviewOffOverlay(this, preview, controller);
  setShowPreviewEnabled(mShowPreview);
}

KLPreviewOffOverlay* KLMainWindow::previewOffOverlay() const { return mPreviewOff.data(); }

void KLMainWindow::removePreviewButton() {
  if (mPreviewOff != nullptr) delete mPreviewOff.data();
}

void KLMainWindow::setShowPreviewEnabled(bool enabled) {
  mShowPreview = enabled;
  if (mPreviewOff != nullptr) {
    // A window no module has given a display mode shows the single view.
    mPreviewOff->updateDisplayMode(mDisplayMode != 0 ? mDisplayMode : kZRPreviewDisplaySingle);
    mPreviewOff->setVisible(!enabled);
  }
}

QColor KLMainWindow::previewBackgroundColor() { return mContext.settings().previewBackgroundColor(); }
QColor KLMainWindow::previewBackgroundColorBlack() { return QColor(0, 0, 0); }
QColor KLMainWindow::previewBackgroundColorDarkGray() { return QColor(20, 20, 20); }
QColor KLMainWindow::previewBackgroundColorLightGray() { return QColor(128, 128, 128); }
QColor KLMainWindow::previewBackgroundColorWhite() { return QColor(255, 255, 255); }

void KLMainWindow::setPreviewBackgroundColor(const QColor& color) {
  mContext.settings().setPreviewBackgroundColor(color);
  KLEmitter::getSharedInstance()->emitPreviewBackgroundColorChanged(color);
}

// ---- Documents and masks (land with the document manager) ----------------------------------------

int32_t KLMainWindow::makeDoc(const ZRRect& bounds, int32_t mode, __ZRColorProfile* profile, int32_t depth,
                              int32_t planes, int32_t densityUnits, double densityX, double densityY, HBXDoc*& doc) {
  doc = nullptr;
  // A scratch document of a module (a tile to be written, say): never shown, never a tab.
  if (bounds.width <= 0 || bounds.height <= 0 || planes < 1 || (depth != 8 && depth != 16 && depth != 32)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  __ZRDoc* native = ZRDocCreateWithParams(bounds, static_cast<ZRColorSpaceType>(mode), depth, planes, densityUnits,
                                          densityX, densityY);
  if (native == nullptr) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  ZRDocSetOriginalDepth(native, depth);
  if (profile != nullptr) ZRDocSetColorProfile(native, profile);
  auto* made = new KLDoc();
  const int32_t loaded = made->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false);
  ZRDocRelease(native);
  if (loaded != 0) {
    made->Release();
    return loaded;  // logged by the load
  }
  mMadeDocs.push_back(made);
  doc = made;
  return kZRNoErr;
}

int32_t KLMainWindow::closeDoc(HBXDoc* doc) {
  const auto found = std::find(mMadeDocs.begin(), mMadeDocs.end(), doc);
  if (doc == nullptr || found == mMadeDocs.end()) return doc == nullptr ? kZRBadArgumentErr : kZRNotFoundErr;
  (*found)->Release();
  mMadeDocs.erase(found);
  return kZRNoErr;
}

HBXDrawMgr* KLMainWindow::sharedDrawMgr() { return &mContext.drawMgr(); }

HBXAssetMgr* KLMainWindow::sharedAssetMgr() { return &mContext.assetMgr(); }

bool KLMainWindow::isPathWriteable(const QString& path) { return KLUtils::isPathWriteable(path); }

void KLMainWindow::setCopiedMask(LayerUndoObject* mask) {
  if (mask != nullptr) mask->AddRef();
  if (mCopiedMask != nullptr) mCopiedMask->Release();
  mCopiedMask = mask;
}

int32_t KLMainWindow::copyMask(HBXDoc* doc, int32_t layerID) {
  auto* document = dynamic_cast<KLDoc*>(doc);
  if (document == nullptr || document->GetLayerAtIndex(layerID) == nullptr) return kZRBadArgumentErr;
  LayerUndoObject* copy = document->copyLayerMask(layerID);
  if (copy == nullptr) return kZRAllocationErr;
  setCopiedMask(copy);
  copy->Release();
  return 0;
}

int32_t KLMainWindow::pasteMask(HBXUndoStack* undoStack, HBXDoc* doc, QList<int>& layerIDs) {
  auto* document = dynamic_cast<KLDoc*>(doc);
  if (document == nullptr || mCopiedMask == nullptr) return kZRBadArgumentErr;
  return document->pasteLayerMask(undoStack, mCopiedMask, layerIDs);
}

int32_t KLMainWindow::createAndCopyLuminosityMask(HBXDoc* doc, int32_t layerID) {
  auto* document = dynamic_cast<KLDoc*>(doc);
  if (document == nullptr || document->GetLayerAtIndex(layerID) == nullptr) return kZRBadArgumentErr;
  LayerUndoObject* copy = document->createAndCopyLuminosityMask(layerID);
  if (copy == nullptr) return kZRNoResultErr;
  setCopiedMask(copy);
  copy->Release();
  return 0;
}

// ---- Services ------------------------------------------------------------------------------------------

void KLMainWindow::setBrowseServices(HBXBrowseServices* services) {
  if (services != nullptr) services->AddRef();
  if (mBrowseServices != nullptr) mBrowseServices->Release();
  mBrowseServices = services;
}

void KLMainWindow::importPresets() {
  KLImportPresetCmd command;
  command.redo();
}

void KLMainWindow::exportPresetCategory(const QString& category, const QString& folder) {
  KLUndoCmdExportPresetCategory command(this, category.toStdString(), ZRQtPath(folder, true));
  command.redo();
}

bool KLMainWindow::applyLensCorrectionByDefault() { return mContext.settings().mApplyLensCorrectionToRaw; }

bool KLMainWindow::analyticsEnabled() { return toolbox() != nullptr && toolbox()->analyticsEnabled(); }

void KLMainWindow::trackFeature(CFStringRef feature) {
  if (toolbox() != nullptr) toolbox()->trackFeature(feature);
}
void KLMainWindow::trackFeature(const QString& feature) {
  if (toolbox() != nullptr) toolbox()->trackFeature(feature);
}
void KLMainWindow::trackFeatureOncePerRun(CFStringRef feature) {
  if (toolbox() != nullptr) toolbox()->trackFeatureOncePerRun(feature);
}
void KLMainWindow::trackFeatureStart(CFStringRef feature) {
  if (toolbox() != nullptr) toolbox()->trackFeatureStart(feature);
}
void KLMainWindow::trackFeatureStop(CFStringRef feature) {
  if (toolbox() != nullptr) toolbox()->trackFeatureStop(feature);
}
void KLMainWindow::trackFeatureValue(CFStringRef feature, long value) {
  if (toolbox() != nullptr) toolbox()->trackFeatureValue(feature, value);
}

// ---- Commands ----------------------------------------------------------------------------------------

void KLMainWindow::doCheckUpdate() {
  if (toolbox() != nullptr) toolbox()->start(QDateTime::currentDateTimeUtc());
}

void KLMainWindow::doShowLog() { KLUtils::openLog(); }

void KLMainWindow::doAbout() {
  const QString product = mContext.hostConfig().productName();
  MavrelMessageBox::information(this, tr("About %1").arg(product), KLUsage::versionText().trimmed());
}

ZRWelcomeWindow* KLMainWindow::welcomeWindow() const { return mWelcome.page(); }

void KLMainWindow::doShowWelcome(const QString& productName, bool atLaunch, std::function<void()> closed) {
  mWelcome.show(productName, atLaunch, std::move(closed));
}
