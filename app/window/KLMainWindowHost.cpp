// The modules' host (KLMainWindowHost): views, panels, preview state, documents, masks,
// analytics and commands; and the window's module-flow buttons and mask copy, which the host
// works through. A request for something that is not there at the time answers "nothing
// there" (see the header).
#include "KLMainWindowHost.h"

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

// Finds a tab by its displayed text, which must match exactly; of two tabs with the same text the
// first wins. Null tabs or an unknown name give -1, which callers must test before using the
// result as an index.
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

// The flag is stored because Save and Close depend on it too, and updateSaveAndCloseEnabled reads
// it again whenever it runs on its own.
void KLMainWindow::setApplyButtonsEnabled(bool enabled) {
  mApplyButtonsEnabled = enabled;
  for (QPushButton* button : {mDoneButton, mCancelButton})
    if (button != nullptr) button->setEnabled(enabled);
  updateSaveAndCloseEnabled();
}

// Save and Close need both the apply flag and a current document: with the flag true and no
// document they stay disabled. The document is looked up at the time of the call, so a change of
// document reaches the buttons only through another call.
void KLMainWindow::updateSaveAndCloseEnabled() {
  const bool document = mContext.docMgr().current() != nullptr;
  for (QPushButton* button : {mSaveButton, mCloseButton})
    if (button != nullptr) button->setEnabled(mApplyButtonsEnabled && document);
}

// Changes nothing unless both buttons exist, so the two never end up with texts from different
// modules.
void KLMainWindow::updateApplyButtonText(const QString& cancelText, const QString& doneText,
                                         const QString& cancelToolTip, const QString& doneToolTip) {
  if (mCancelButton == nullptr || mDoneButton == nullptr) return;
  mCancelButton->setText(cancelText);
  mCancelButton->setToolTip(cancelToolTip);
  mDoneButton->setText(doneText);
  mDoneButton->setToolTip(doneToolTip);
  // A text may have become empty or stopped being so, and visibility depends on that, so the last
  // requested state is applied again.
  setApplyButtonsVisible(mApplyButtonsShown);
}

// mApplyButtonsShown keeps what was asked for, not what is seen. With visible true and an empty
// Done text, Done stays hidden, and a later updateApplyButtonText with a text brings it up without
// another call here.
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

// isHidden reports the frame's own state, so the answer can be true even while the window itself
// is not on screen; isVisible would say false then.
bool KLMainWindow::isModuleFrameVisible() const { return mModuleFrame != nullptr && !mModuleFrame->isHidden(); }

void KLMainWindowHost::exitPlugin(HBXExitMode mode) { mWindow.pluginMgr()->exitPlugin(mode); }

// ---- Views and panels ------------------------------------------------------------------------------

void KLMainWindowHost::setViewByIndex(HBXViewIndex index, bool filmstripViewAllowed) {
  // Index and permission are stored first because updateFilmstripVisibility, at the end, reads
  // both from the window.
  mWindow.mViewIndex = index;
  mWindow.mFilmstripViewAllowed = filmstripViewAllowed;
  mWindow.showBrowseView(index);
  // The view is remembered in the run info of the current module, so each module has its own last
  // view.
  if (KLPlugin* current = mWindow.pluginMgr()->currentPlugin()) current->runInfo().lastView = index;
  mWindow.updateFilmstripVisibility();
}

// The strip needs three things at once: one of the photo views, the module's permission and the
// user's expanded state. In the compare view with the strip expanded but filmstripViewAllowed
// false, it stays hidden. The result is worked out from stored state, so this must run again after
// any of the three changes.
void KLMainWindow::updateFilmstripVisibility() {
  if (mFilmstripView == nullptr) return;
  const bool photoView = mViewIndex == kHBXViewIndexDetail || mViewIndex == kHBXViewIndexCompare ||
                         mViewIndex == kHBXViewIndexCoreView;
  mFilmstripView->setVisible(photoView && mFilmstripViewAllowed && isFilmstripExpanded());
}


void KLMainWindowHost::setLeftAndRightPanelExpanded(bool expanded) {
  setLeftSidePanelExpanded(expanded);
  setRightSidePanelExpanded(expanded);
}

// A name that no tab carries is ignored, as it is in selectLeftTabWidget.
void KLMainWindowHost::setLeftTabWidgetVisible(const QString& name, bool visible) {
  const int index = tabIndex(mWindow.mLeftTabs, name);
  if (index >= 0) mWindow.mLeftTabs->setTabVisible(index, visible);
}

// The test for a current index of at least 0 matters: an empty tab widget has current index -1 and
// tabIndex gives -1 for an unknown name, so without it the two would compare equal and the answer
// would be true.
bool KLMainWindowHost::isLeftTabWidgetSelected(const QString& name) {
  QTabWidget* tabs = mWindow.mLeftTabs;
  return tabs != nullptr && tabIndex(tabs, name) == tabs->currentIndex() && tabs->currentIndex() >= 0;
}

void KLMainWindowHost::selectLeftTabWidget(const QString& name) {
  const int index = tabIndex(mWindow.mLeftTabs, name);
  if (index >= 0) mWindow.mLeftTabs->setCurrentIndex(index);
}

// Keeps the same guard against -1 matching -1 as the left side.
bool KLMainWindowHost::isRightTabWidgetSelected(const QString& name) {
  return mWindow.mRightTabs != nullptr && tabIndex(mWindow.mRightTabs, name) == mWindow.mRightTabs->currentIndex() &&
         mWindow.mRightTabs->currentIndex() >= 0;
}

void KLMainWindowHost::selectRightTabWidget(const QString& name) {
  const int index = tabIndex(mWindow.mRightTabs, name);
  if (index >= 0) mWindow.mRightTabs->setCurrentIndex(index);
}

// The slot is a string in the form the SLOT macro makes, matched at run time. Because of
// Qt::UniqueConnection a second connect of the same receiver and slot fails, so false can also
// mean that the connection already exists.
bool KLMainWindowHost::connectToLeftTabSelectedSignal(QObject* receiver, const char* slot) {
  if (receiver == nullptr || slot == nullptr) return false;
  return static_cast<bool>(
      QObject::connect(&mWindow, SIGNAL(leftTabSelected(QString)), receiver, slot, Qt::UniqueConnection));
}

bool KLMainWindowHost::connectToRightTabSelectedSignal(QObject* receiver, const char* slot) {
  if (receiver == nullptr || slot == nullptr) return false;
  return static_cast<bool>(
      QObject::connect(&mWindow, SIGNAL(rightTabSelected(QString)), receiver, slot, Qt::UniqueConnection));
}

// To QObject::disconnect a null slot stands for every slot of the receiver, and null for both
// stands for every receiver. Refusing null keeps one module's call from cutting off connections it
// did not name.
bool KLMainWindowHost::disconnectFromLeftTabSelectedSignal(QObject* receiver, const char* slot) {
  if (receiver == nullptr || slot == nullptr) return false;
  return QObject::disconnect(&mWindow, SIGNAL(leftTabSelected(QString)), receiver, slot);
}

bool KLMainWindowHost::disconnectFromRightTabSelectedSignal(QObject* receiver, const char* slot) {
  if (receiver == nullptr || slot == nullptr) return false;
  return QObject::disconnect(&mWindow, SIGNAL(rightTabSelected(QString)), receiver, slot);
}

// The right panel's column: panes stack above the stretch in the order added; the caller
// keeps them.
// A module's panel goes into the column in a frame of its own: the frame's header carries
// the panel's title, its expander and its on/off box, without which a user could not
// switch the panel's work on.
void KLMainWindowHost::addPanel(MavrelPaneControlsWidget* pane, bool first, bool second, bool third) {
  (void)first;
  (void)second;
  (void)third;
  // A pane goes in once, whether it came framed through here or bare through addPane, so both
  // forms are looked for.
  if (pane == nullptr || mWindow.mRightPanes == nullptr || mWindow.panelFrame(pane) != nullptr ||
      mWindow.mRightPanes->indexOf(pane) >= 0)
    return;
  auto* frame = new MavrelPane();
  frame->setObjectName(QStringLiteral("PanelFrame"));
  frame->setControlsWidget(pane);
  // The last item of the column is the stretch, so count() - 1 is the place just above it. With
  // two panes and the stretch, count() is 3 and the frame goes in at index 2.
  mWindow.mRightPanes->insertWidget(mWindow.mRightPanes->count() - 1, frame);
  frame->show();
}

// The frame goes; the panel stays its module's, without a parent.
void KLMainWindowHost::removePanel(MavrelPaneControlsWidget* pane) {
  // A pane without a frame may have been added by addPane, so removePane gets its turn; it also
  // ignores a null pane, for which panelFrame finds nothing.
  MavrelPane* frame = mWindow.panelFrame(pane);
  if (frame == nullptr) {
    removePane(pane);
    return;
  }
  mWindow.mRightPanes->removeWidget(frame);
  // The pane must leave the frame before the frame is deleted, since a QWidget deletes its
  // children with it and the pane belongs to the module.
  frame->setControlsWidget(nullptr);
  pane->hide();
  delete frame;
}

// Searches the column for the frame whose controls widget is this pane. The stretch has no widget
// and bare panes are not MavrelPane frames, so the cast gives null for them and they are skipped.
MavrelPane* KLMainWindow::panelFrame(MavrelPaneControlsWidget* pane) const {
  if (pane == nullptr || mRightPanes == nullptr) return nullptr;
  for (int i = 0; i < mRightPanes->count(); ++i)
    if (auto* frame = qobject_cast<MavrelPane*>(mRightPanes->itemAt(i)->widget()))
      if (frame->controlsWidget() == pane) return frame;
  return nullptr;
}

// Puts the pane into the column bare, without the frame addPanel gives; removePane is its
// counterpart.
void KLMainWindowHost::addPane(MavrelPaneControlsWidget* pane) {
  if (pane == nullptr || mWindow.mRightPanes == nullptr || mWindow.mRightPanes->indexOf(pane) >= 0) return;
  mWindow.mRightPanes->insertWidget(mWindow.mRightPanes->count() - 1, pane);
  pane->show();
}

// Taking a widget out of a layout does not change its parent. Clearing the parent as well hands
// the pane back to its owner, so it is not deleted along with the window's children.
void KLMainWindowHost::removePane(MavrelPaneControlsWidget* pane) {
  if (pane == nullptr || mWindow.mRightPanes == nullptr || mWindow.mRightPanes->indexOf(pane) < 0) return;
  mWindow.mRightPanes->removeWidget(pane);
  pane->hide();
  pane->setParent(nullptr);
}

// Gives 0 for a collapsed panel, so callers can subtract the result without asking for the state
// first.
int32_t KLMainWindowHost::getVisibleRightSideWidth() {
  return isRightSidePanelExpanded() && mWindow.mRightTabs != nullptr ? mWindow.mRightTabs->width() : 0;
}

// This toggle and the two below go back through showNormal, which clears the minimized, maximized
// and full-screen states together. Leaving full screen therefore ends in a normal window, even if
// it was maximized before.
void KLMainWindowHost::toggleMinimizeScreen() { mWindow.isMinimized() ? mWindow.showNormal() : mWindow.showMinimized(); }
void KLMainWindowHost::toggleZoomScreen() { mWindow.isMaximized() ? mWindow.showNormal() : mWindow.showMaximized(); }
void KLMainWindowHost::toggleFullScreen() { mWindow.isFullScreen() ? mWindow.showNormal() : mWindow.showFullScreen(); }

// ---- Tool well -------------------------------------------------------------------------------------

// A group of tools: its buttons in list order, the group's title as the text under the last
// button's icon, and a separator after it. The buttons and bars stay the caller's.
void KLMainWindowHost::addTools(HBXToolList* tools, const QString& title) {
  if (tools == nullptr || tools->isEmpty() || mWindow.mToolView == nullptr) return;
  for (int i = 0; i < tools->size(); ++i) {
    MavrelToolButton* button = tools->at(i).first;
    MavrelToolOptionsBar* bar = tools->at(i).second;
    // With three tools, indexes 0 and 1 pass this test and go in plain; index 2 falls through and
    // gets the title and the separator.
    if (i + 1 < tools->size()) {
      mWindow.mToolView->addTool(button, bar);
      continue;
    }
    if (button != nullptr) {
      // A button's new text sets its mnemonic as its shortcut: the tool's key is kept.
      const QKeySequence keys = button->shortcut();
      button->setText(title);
      button->setShortcut(keys);
      button->setButtonStyle(MavrelToolButton::kTextUnderIconStyle);
    }
    mWindow.mToolView->addToolAndSeparator(button, bar);
  }
  validateToolWell();
}

// Buttons are hidden and lose their parent, so the window's widgets no longer own them and the
// caller can add them again later. The list itself is not changed.
void KLMainWindowHost::removeTools(HBXToolList* tools) {
  if (tools == nullptr || mWindow.mToolView == nullptr) return;
  for (const auto& tool : *tools) {
    mWindow.mToolView->removeTool(tool.first, tool.second);
    if (tool.first != nullptr) {
      tool.first->hide();
      tool.first->setParent(nullptr);
    }
  }
  validateToolWell();
}

void KLMainWindowHost::setToolOptionsBar(MavrelToolOptionsBar* bar) {
  if (mWindow.mToolView != nullptr) mWindow.mToolView->setCurrentToolOptions(bar);
}

void KLMainWindowHost::setCurrentToolOptions(MavrelToolOptionsBar* bar) {
  if (mWindow.mToolView != nullptr) mWindow.mToolView->setCurrentToolOptions(bar);
}

void KLMainWindowHost::setCurrentToolButton(MavrelToolButton* button, bool silently) {
  if (mWindow.mToolView != nullptr) mWindow.mToolView->setCurrentToolButton(button, silently);
}

void KLMainWindowHost::setCurrentTool(HBXPreviewerToolName tool) {
  if (mWindow.mToolView != nullptr) mWindow.mToolView->setCurrentTool(tool);
}

// A document that is not a KLDoc reaches the tool view as null. Without a tool view the answer is
// false.
bool KLMainWindowHost::askSimplyLayer(HBXDoc* doc, HBXPreviewerToolName tool, const QString& title) {
  return mWindow.mToolView != nullptr && mWindow.mToolView->askSimplyLayer(dynamic_cast<KLDoc*>(doc), tool, title);
}

// The well shows while it holds a tool, the option row while it holds a bar.
void KLMainWindowHost::validateToolWell() {
  // Works from what the bar and the option row hold at this moment, so it has to run after tools
  // are added or removed, not before.
  if (mWindow.mToolBar != nullptr) mWindow.mToolBar->setVisible(mWindow.mToolBar->count() > 0);
  if (mWindow.mToolOptions != nullptr) mWindow.mToolOptions->setVisible(mWindow.mToolOptions->currentWidget() != nullptr);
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

// The setting is switched off only when the user ticks the box; from then on calls return before a
// dialog is made.
void KLMainWindowHost::showKestinBrushExampleDialogIfAllowed() {
  KLSettings* settings = &mContext.settings();
  if (!settings->showKestinBrushExampleDialog()) return;
  MavrelKestinBrushHelpDialog box(&mWindow);
  box.addDontShowAgainCheckBox();
  box.exec();
  if (box.isDontShowMeThisAgainChecked()) settings->setShowKestinBrushExampleDialog(false);
}

// ---- Preview -----------------------------------------------------------------------------------------

void KLMainWindowHost::setDisplayMode(ZRPreviewDisplayMode mode, bool update) {
  // The mode is kept even without a document, since the facet for clipping and the preview overlay
  // are chosen from it later. The change is announced only when a document took the mode and
  // answered true.
  mDisplayMode = mode;
  KLDoc* doc = mContext.docMgr().current();
  if (doc != nullptr && doc->setDisplayMode(mode, update)) mContext.emitter().emitDisplayModeChanged(mode);
}

namespace {

// The facet that shows the result in a display mode: the single view, or the after part of
// a split.
ZRPreviewDisplayModeFacet resultFacet(ZRPreviewDisplayMode mode) {
  // Both horizontal split modes share one facet, and both vertical ones below share the other. Any
  // other value, including 0 while no mode has been set, ends at the single view.
  if (mode == kZRPreviewDisplaySplitBeforeAfterH || mode == kZRPreviewDisplaySplitH) return kZRPreviewFacetAfterLeftRight;
  if (mode == kZRPreviewDisplaySplitBeforeAfterV || mode == kZRPreviewDisplaySplitV) return kZRPreviewFacetAfterTopBottom;
  return kZRPreviewFacetSingle;
}

}  // namespace

// The answer is read from the current document, on the facet that shows the result, and not from a
// flag of the host; mShowClipping plays no part in it.
bool KLMainWindowHost::clippingEnabled() {
  KLDoc* doc = mContext.docMgr().current();
  return doc != nullptr && doc->maskMode(resultFacet(mDisplayMode)) == kZRPreviewContentColorMask;
}

void KLMainWindowHost::enableClippingMask(bool enable) {
  KLDoc* doc = mContext.docMgr().current();
  // Returning when the state already fits protects the saved mode: a second enable would otherwise
  // store the color mask as the mode to go back to.
  if (doc == nullptr || enable == clippingEnabled()) return;
  const ZRPreviewDisplayModeFacet facet = resultFacet(mDisplayMode);
  if (enable) {
    // Has to be read before the next line replaces it.
    mMaskModeBeforeClipping = doc->maskMode(facet);
    doc->setMaskMode(kZRPreviewContentColorMask, facet, true);
  } else {
    // 0 means that nothing was saved, as when the color mask was set some other way; normal
    // content is used then. The saved mode is cleared afterwards so that it serves one return
    // only.
    doc->setMaskMode(mMaskModeBeforeClipping != 0 ? mMaskModeBeforeClipping : kZRPreviewContentNormal, facet, true);
    mMaskModeBeforeClipping = 0;
  }
  doc->refresh(4);
}

void KLMainWindowHost::addPreviewButton(const QObject* receiver, const char* slot) {
  // The modules give no slot of their own (they read the preview state from the host).
  (void)receiver;
  (void)slot;
  // The old overlay goes first, so the window holds at most one however often a module calls this.
  removePreviewButton();
  KLDoc* doc = mContext.docMgr().current();
  // Only a document with the old previewer type hands over a preview widget; otherwise the overlay
  // gets null here and works with the controller.
  MavrelPreviewWidget* preview = doc != nullptr && doc->previewType() == kHBXPreviewerOld ? doc->previewWidget() : nullptr;
  ZRCoreViewController* controller = doc != nullptr ? doc->viewController() : nullptr;
  // Without a document, or with one that has no controller, the host's own choice of controller is
  // used.
  if (controller == nullptr) controller = coreViewController();
  mWindow.mPreviewOff = new KLPreviewOffOverlay(mContext.emitter(), &mWindow, preview, controller);
  // Gives the new overlay the current display mode and shows it at once if the preview is already
  // off.
  setShowPreviewEnabled(mShowPreview);
}

KLPreviewOffOverlay* KLMainWindow::previewOffOverlay() const { return mPreviewOff.data(); }

void KLMainWindowHost::removePreviewButton() {
  if (mWindow.mPreviewOff != nullptr) delete mWindow.mPreviewOff.data();
}

// The overlay is the reverse of the preview: it shows while the preview is off. The flag is stored
// even when there is no overlay, and addPreviewButton applies it to the next one.
void KLMainWindowHost::setShowPreviewEnabled(bool enabled) {
  mShowPreview = enabled;
  if (mWindow.mPreviewOff != nullptr) {
    // A window no module has given a display mode shows the single view.
    mWindow.mPreviewOff->updateDisplayMode(mDisplayMode != 0 ? mDisplayMode : kZRPreviewDisplaySingle);
    mWindow.mPreviewOff->setVisible(!enabled);
  }
}

QColor KLMainWindowHost::previewBackgroundColor() { return mContext.settings().previewBackgroundColor(); }
QColor KLMainWindowHost::previewBackgroundColorBlack() { return QColor(0, 0, 0); }
QColor KLMainWindowHost::previewBackgroundColorDarkGray() { return QColor(20, 20, 20); }
QColor KLMainWindowHost::previewBackgroundColorLightGray() { return QColor(128, 128, 128); }
QColor KLMainWindowHost::previewBackgroundColorWhite() { return QColor(255, 255, 255); }

// The setting is written before the signal goes out, so a receiver that reads the settings finds
// the new color.
void KLMainWindowHost::setPreviewBackgroundColor(const QColor& color) {
  mContext.settings().setPreviewBackgroundColor(color);
  mContext.emitter().emitPreviewBackgroundColorChanged(color);
}

// ---- Documents and masks (land with the document manager) ----------------------------------------

int32_t KLMainWindowHost::makeDoc(const ZRRect& bounds, int32_t mode, __ZRColorProfile* profile, int32_t depth,
                              int32_t planes, int32_t densityUnits, double densityX, double densityY, HBXDoc*& doc) {
  // Cleared before any check, so each failure return below leaves the caller with null and not an
  // old pointer.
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
  // Without a profile the document keeps whatever color profile it was created with.
  if (profile != nullptr) ZRDocSetColorProfile(native, profile);
  auto* made = new KLDoc(mContext);
  const int32_t loaded = made->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false);
  // Gives up the reference from ZRDocCreateWithParams whether or not the load worked, so neither
  // return below leaks it.
  ZRDocRelease(native);
  if (loaded != 0) {
    made->Release();
    return loaded;  // logged by the load
  }
  // The window's list keeps the reference that came with new. The caller gets a plain pointer and
  // ends its use with closeDoc, not with a Release of its own.
  mWindow.mMadeDocs.push_back(made);
  doc = made;
  return kZRNoErr;
}

int32_t KLMainWindowHost::closeDoc(HBXDoc* doc) {
  // Only documents in mMadeDocs, the ones from makeDoc, can be closed here. Null gives the
  // bad-argument error, and any other document, such as one the user opened, gives not-found and
  // stays untouched.
  const auto found = std::find(mWindow.mMadeDocs.begin(), mWindow.mMadeDocs.end(), doc);
  if (doc == nullptr || found == mWindow.mMadeDocs.end()) return doc == nullptr ? kZRBadArgumentErr : kZRNotFoundErr;
  (*found)->Release();
  // The entry goes after the Release because erase invalidates the iterator. A second closeDoc
  // with the same pointer then finds nothing and releases nothing.
  mWindow.mMadeDocs.erase(found);
  return kZRNoErr;
}

HBXDrawMgr* KLMainWindowHost::sharedDrawMgr() { return &mContext.drawMgr(); }

HBXAssetMgr* KLMainWindowHost::sharedAssetMgr() { return &mContext.assetMgr(); }

bool KLMainWindowHost::isPathWriteable(const QString& path) { return KLUtils::isPathWriteable(path); }

// The new mask is referenced before the old one is released; if both are the same object, the
// other order could destroy it in between. Null empties the clipboard.
void KLMainWindow::setCopiedMask(LayerUndoObject* mask) {
  if (mask != nullptr) mask->AddRef();
  if (mCopiedMask != nullptr) mCopiedMask->Release();
  mCopiedMask = mask;
}

int32_t KLMainWindowHost::copyMask(HBXDoc* doc, int32_t layerID) {
  auto* document = dynamic_cast<KLDoc*>(doc);
  if (document == nullptr || document->GetLayerAtIndex(layerID) == nullptr) return kZRBadArgumentErr;
  LayerUndoObject* copy = document->maskEdits().copyLayerMask(layerID);
  if (copy == nullptr) return kZRAllocationErr;
  mWindow.setCopiedMask(copy);
  // setCopiedMask took a reference of its own, so the one that came with the copy is given back
  // here. Without this each copied mask would leak.
  copy->Release();
  return 0;
}

// The copied mask stays with the window after a paste, so it can be pasted again until another
// copy replaces it.
int32_t KLMainWindowHost::pasteMask(HBXUndoStack* undoStack, HBXDoc* doc, QList<int>& layerIDs) {
  auto* document = dynamic_cast<KLDoc*>(doc);
  if (document == nullptr || mWindow.mCopiedMask == nullptr) return kZRBadArgumentErr;
  return document->maskEdits().pasteLayerMask(undoStack, mWindow.mCopiedMask, layerIDs);
}

// The result takes the same place as a mask from copyMask and replaces it, so pasteMask treats
// both alike. A null result is reported as no result here, not as a failed allocation.
int32_t KLMainWindowHost::createAndCopyLuminosityMask(HBXDoc* doc, int32_t layerID) {
  auto* document = dynamic_cast<KLDoc*>(doc);
  if (document == nullptr || document->GetLayerAtIndex(layerID) == nullptr) return kZRBadArgumentErr;
  LayerUndoObject* copy = document->maskEdits().createAndCopyLuminosityMask(layerID);
  if (copy == nullptr) return kZRNoResultErr;
  mWindow.setCopiedMask(copy);
  copy->Release();
  return 0;
}

// ---- Services ------------------------------------------------------------------------------------------

void KLMainWindowHost::setBrowseServices(HBXBrowseServices* services) {
  // Follows the order of setCopiedMask, reference first and release second, so setting the same
  // services again cannot destroy them. Null drops the current ones.
  if (services != nullptr) services->AddRef();
  if (mWindow.mBrowseServices != nullptr) mWindow.mBrowseServices->Release();
  mWindow.mBrowseServices = services;
}

void KLMainWindowHost::importPresets() {
  // The command runs directly from the stack and goes onto no undo stack here, so it ends with
  // this call.
  KLImportPresetCmd command(mContext);
  command.redo();
}

void KLMainWindowHost::exportPresetCategory(const QString& category, const QString& folder) {
  KLUndoCmdExportPresetCategory command(mContext.progress(), mContext.photoSettingsAddRef(), &mWindow, category.toStdString(), ZRQtPath(folder, true));
  command.redo();
}

bool KLMainWindowHost::applyLensCorrectionByDefault() { return mContext.settings().mApplyLensCorrectionToRaw; }

// Without a toolbox analytics count as off, and the tracking calls below drop what they are given.
bool KLMainWindowHost::analyticsEnabled() { return mWindow.toolbox() != nullptr && mWindow.toolbox()->analyticsEnabled(); }

void KLMainWindowHost::trackFeature(CFStringRef feature) {
  if (mWindow.toolbox() != nullptr) mWindow.toolbox()->trackFeature(feature);
}
void KLMainWindowHost::trackFeature(const QString& feature) {
  if (mWindow.toolbox() != nullptr) mWindow.toolbox()->trackFeature(feature);
}
void KLMainWindowHost::trackFeatureOncePerRun(CFStringRef feature) {
  if (mWindow.toolbox() != nullptr) mWindow.toolbox()->trackFeatureOncePerRun(feature);
}
void KLMainWindowHost::trackFeatureStart(CFStringRef feature) {
  if (mWindow.toolbox() != nullptr) mWindow.toolbox()->trackFeatureStart(feature);
}
void KLMainWindowHost::trackFeatureStop(CFStringRef feature) {
  if (mWindow.toolbox() != nullptr) mWindow.toolbox()->trackFeatureStop(feature);
}
void KLMainWindowHost::trackFeatureValue(CFStringRef feature, long value) {
  if (mWindow.toolbox() != nullptr) mWindow.toolbox()->trackFeatureValue(feature, value);
}

// ---- Commands ----------------------------------------------------------------------------------------

void KLMainWindowHost::doCheckUpdate() {
  if (mWindow.toolbox() != nullptr) mWindow.toolbox()->start(QDateTime::currentDateTimeUtc());
}

void KLMainWindowHost::doShowLog() { KLUtils::openLog(); }

void KLMainWindowHost::doAbout() {
  const QString product = mContext.hostConfig().productName();
  // The title is translated in the context of KLMainWindow, so its entry in the translation files
  // must stand under that class.
  MavrelMessageBox::information(&mWindow, KLMainWindow::tr("About %1").arg(product), KLUsage::versionText(mContext.hostConfig()).trimmed());
}

ZRWelcomeWindow* KLMainWindow::welcomeWindow() const { return mWelcome.page(); }

void KLMainWindowHost::doShowWelcome(const QString& productName, bool atLaunch, std::function<void()> closed) {
  mWindow.mWelcome.show(productName, atLaunch, std::move(closed));
}

// ---- What the window holds as it is ---------------------------------------------------------------

QWidget* KLMainWindowHost::hostWindow() { return &mWindow; }
MavrelPanes* KLMainWindowHost::browsePanes() { return mWindow.mBrowsePanes; }
MavrelPanes* KLMainWindowHost::overallSettingsPanes() { return mWindow.mOverallSettingsPanes; }
MavrelPanes* KLMainWindowHost::overallSettingsAddPanes() { return mWindow.mOverallSettingsAddPanes; }
MavrelPanes* KLMainWindowHost::localAdjustmentsPanes() { return mWindow.mLocalAdjustmentsPanes; }
MavrelPanes* KLMainWindowHost::localAdjustmentsAddPanes() { return mWindow.mLocalAdjustmentsAddPanes; }
void KLMainWindowHost::setPanesSoloEnabled(bool enabled) { mPanesSolo = enabled; }
// Callers must be ready for null, here as well as from the widget getters below that return it.
HBXCursorChanger* KLMainWindowHost::cursorChanger() { return nullptr; }
void KLMainWindowHost::setToolWellAlwaysOn(bool on) { (void)on; }
MavrelSortComboBox* KLMainWindowHost::sortComboBox() { return mWindow.mSortCombo; }
MavrelSmallBigSliderWidget* KLMainWindowHost::smallBigSliderWidget() { return mWindow.mSizeSlider; }
QWidget* KLMainWindowHost::previewModeWidget() { return nullptr; }
QWidget* KLMainWindowHost::ratingWidget() { return nullptr; }
QWidget* KLMainWindowHost::likeDislikeWidget() { return nullptr; }
QWidget* KLMainWindowHost::colorButton() { return nullptr; }
ZRPreviewDisplayMode KLMainWindowHost::displayMode() { return mDisplayMode; }
void KLMainWindowHost::addDisplayModeButton(MavrelToolButton* button) { (void)button; }
void KLMainWindowHost::removeDisplayModeButton(MavrelToolButton* button) { (void)button; }
void KLMainWindowHost::setPreviewButtonEnabled(bool enabled) { (void)enabled; }
bool KLMainWindowHost::isShowPreviewEnabled() { return mShowPreview; }
bool KLMainWindowHost::isShowMaskEnabled() { return mShowMask; }
void KLMainWindowHost::setShowMaskEnabled(bool enabled) { mShowMask = enabled; }
// Flips the stored flag only; no document is refreshed from here.
void KLMainWindowHost::toggleMaskMode() { mShowMask = !mShowMask; }
// This flag is separate from the color mask that enableClippingMask sets on the document, and
// changing one leaves the other as it is.
bool KLMainWindowHost::isShowClippingEnabled() { return mShowClipping; }
void KLMainWindowHost::setShowClippingEnabled(bool enabled) { mShowClipping = enabled; }
// By the Core Foundation naming rule the caller owns the result of a Copy function, but CFRelease
// must not be given null, so the result has to be tested first.
CFStringRef KLMainWindowHost::imageSavePathCopy() { return nullptr; }
// When this is false, pasteMask refuses with the bad-argument error.
bool KLMainWindowHost::hasCopiedMask() { return mWindow.mCopiedMask != nullptr; }
// No reference is added for the caller. Whoever keeps the pointer needs an AddRef of their own,
// since the next setBrowseServices releases the window's reference.
HBXBrowseServices* KLMainWindowHost::getBrowseServices() { return mWindow.mBrowseServices; }
void KLMainWindowHost::doHelp() {}
void KLMainWindowHost::doVideoTutorials() {}
void KLMainWindowHost::doProvideFeedback() {}
void KLMainWindowHost::doHelpImproveMavrelProducts() {}
