/*
 * Plays the host application for plug-in tests: commands pass a text entry to record and, where a
 * later query depends on them, also update a plain member that the query reads back. Other queries
 * return fields such as target or filmstripObject, or a fixed value such as null. Little real
 * behaviour remains: the left group stack with its click callbacks, documents made and closed
 * here, a copied-mask flag, and a counted reference to the browse services. No dialogs are shown,
 * and callbacks run directly inside the call that triggers them.
 */
#include <TestKit/FakeDoc.h>
#include <TestKit/FakeHost.h>

#include "TestKitStrings.h"

#include <HBX/HBXBrowseServices.h>

#include <ZRCore/ZRErrors.h>

#include <QMenu>

#include <algorithm>

namespace {

// Turns a packed 32-bit code into its four characters, highest byte first, so entries stay
// readable. For 0x6453696E the shifts 24, 16, 8 and 0 give 0x64, 0x53, 0x69 and 0x6E, which is
// "dSin".
QString FourCC(uint32_t code) {
  QString text;
  for (int shift = 24; shift >= 0; shift -= 8) text.append(QChar(static_cast<char>((code >> shift) & 0xFF)));
  return text;
}

}  // namespace

// The starting background has the same RGB values as previewBackgroundColorDarkGray, so a test
// that compares the two finds dark gray selected before any change.
FakeHost::FakeHost() : mDisplayMode(HBXFourCC("dSin")), mBackground(20, 20, 20) {}

// Gives back the reference that setBrowseServices took. Documents still open are destroyed
// afterwards, along with the mMadeDocs member that owns them.
FakeHost::~FakeHost() {
  if (mBrowseServices) mBrowseServices->Release();
}

// ---- Windows, views and panels ----

QWidget* FakeHost::hostWindow() {
  // Built on first request because a QWidget needs a running QApplication; tests that never ask
  // for the window can do without one. The host keeps ownership, so callers must not delete it.
  if (!mWindow) mWindow = std::make_unique<QWidget>();
  return mWindow.get();
}

int32_t FakeHost::registerEnvironment(const QString& name, QWidget* widget) {
  record(QStringLiteral("registerEnvironment:") + name);
  // Registering a name again replaces the widget stored under it, and the result is 0 in either
  // case.
  mEnvironments.insert(name, widget);
  return 0;
}

void FakeHost::setViewByIndex(HBXViewIndex index, bool) {
  record(QStringLiteral("setViewByIndex:%1").arg(index));
  mViewIndex = index;
}

// Looks only in views, independently of the index that setViewByIndex stores; an index with no
// entry gives null.
QWidget* FakeHost::getViewByIndex(HBXViewIndex index) { return views.value(index, nullptr); }
bool FakeHost::isLeftSidePanelExpanded() { return mLeftExpanded; }
bool FakeHost::isRightSidePanelExpanded() { return mRightExpanded; }

void FakeHost::setLeftSidePanelExpanded(bool expanded) {
  record(QStringLiteral("setLeftSidePanelExpanded"));
  mLeftExpanded = expanded;
}

void FakeHost::setRightSidePanelExpanded(bool expanded) {
  record(QStringLiteral("setRightSidePanelExpanded"));
  mRightExpanded = expanded;
}

void FakeHost::setLeftAndRightPanelExpanded(bool expanded) {
  record(QStringLiteral("setLeftAndRightPanelExpanded"));
  mLeftExpanded = mRightExpanded = expanded;
}

void FakeHost::setLeftTabWidgetVisible(const QString& name, bool visible) {
  record(QStringLiteral("setLeftTabWidgetVisible:") + name);
  // Just the hidden names are kept, so showing a tab that was never hidden changes nothing, and
  // hiding one twice has no further effect.
  if (visible)
    mHiddenLeftTabs.remove(name);
  else
    mHiddenLeftTabs.insert(name);
}

// The last entry is the top of the stack, the one whose buttons can be clicked. A browser already
// present is moved there instead of being added twice: with A, B, C on the stack, adding A again
// gives B, C, A. In that case the entry keeps the buttons and callback from its first
// registration, and the new arguments are dropped.
void FakeHost::addBrowserToLeftGroupStack(QWidget* browser, int32_t groupButtons, std::function<void(int)> clicked) {
  record(QStringLiteral("addBrowserToLeftGroupStack:%1").arg(groupButtons));
  for (int i = 0; i < mLeftGroupStack.size(); ++i)
    if (mLeftGroupStack[i].browser == browser) {
      mLeftGroupStack.move(i, mLeftGroupStack.size() - 1);
      return;
    }
  mLeftGroupStack.append({browser, groupButtons, std::move(clicked)});
}

void FakeHost::removeBrowserFromLeftGroupStack(QWidget* browser) {
  record(QStringLiteral("removeBrowserFromLeftGroupStack"));
  for (int i = 0; i < mLeftGroupStack.size(); ++i)
    if (mLeftGroupStack[i].browser == browser) {
      mLeftGroupStack.removeAt(i);
      // Stopping at the first match is enough, because addBrowserToLeftGroupStack never stores a
      // browser twice. It also ends the loop before the shifted indexes matter.
      return;
    }
}

// Records the host call, then takes the same path as a user click. Tests that want to imitate the
// click alone call clickLeftGroupButton, which adds no entry of its own.
void FakeHost::selectLeftGroupButton(int32_t button) {
  record(QStringLiteral("selectLeftGroupButton:%1").arg(button));
  clickLeftGroupButton(button);
}

QList<QWidget*> FakeHost::leftGroupStack() const {
  QList<QWidget*> widgets;
  for (const LeftGroupEntry& entry : mLeftGroupStack) widgets.append(entry.browser);
  return widgets;
}

void FakeHost::clickLeftGroupButton(int32_t button) {
  // Button values are bits, and only those offered by the top browser count. With groupButtons 5,
  // button 4 passes, while 2 and 3 are ignored because not all their bits are in 5. Zero needs its
  // own check, since a mask test against 0 would succeed.
  if (mLeftGroupStack.isEmpty() || button <= 0 || (mLeftGroupStack.last().groupButtons & button) != button) return;
  // Stored before the callback runs, so code called from there already finds the new button in
  // place.
  mLeftGroupButton = button;
  // A copy: the callback may change the stack.
  const std::function<void(int)> clicked = mLeftGroupStack.last().clicked;
  // Calling an empty std::function would throw, so a browser registered without a callback just
  // gets its button selected.
  if (clicked) clicked(button);
}

bool FakeHost::isLeftTabWidgetSelected(const QString& name) { return mLeftTab == name; }

void FakeHost::selectLeftTabWidget(const QString& name) {
  record(QStringLiteral("selectLeftTabWidget:") + name);
  mLeftTab = name;
}

bool FakeHost::isRightTabWidgetSelected(const QString& name) { return mRightTab == name; }

void FakeHost::selectRightTabWidget(const QString& name) {
  record(QStringLiteral("selectRightTabWidget:") + name);
  mRightTab = name;
}

// Reports success without connecting anything: selectLeftTabWidget changes the stored name, but
// the receiver's slot is not invoked. The three methods below work the same way.
bool FakeHost::connectToLeftTabSelectedSignal(QObject*, const char*) {
  record(QStringLiteral("connectToLeftTabSelectedSignal"));
  return true;
}

bool FakeHost::connectToRightTabSelectedSignal(QObject*, const char*) {
  record(QStringLiteral("connectToRightTabSelectedSignal"));
  return true;
}

bool FakeHost::disconnectFromLeftTabSelectedSignal(QObject*, const char*) {
  record(QStringLiteral("disconnectFromLeftTabSelectedSignal"));
  return true;
}

bool FakeHost::disconnectFromRightTabSelectedSignal(QObject*, const char*) {
  record(QStringLiteral("disconnectFromRightTabSelectedSignal"));
  return true;
}

MavrelPanes* FakeHost::browsePanes() { return nullptr; }
MavrelPanes* FakeHost::overallSettingsPanes() { return overallPanes; }
MavrelPanes* FakeHost::overallSettingsAddPanes() { return overallAddPanes; }
MavrelPanes* FakeHost::localAdjustmentsPanes() { return localPanes; }
MavrelPanes* FakeHost::localAdjustmentsAddPanes() { return localAddPanes; }
void FakeHost::addPanel(MavrelPaneControlsWidget*, bool, bool, bool) { record(QStringLiteral("addPanel")); }
void FakeHost::removePanel(MavrelPaneControlsWidget*) { record(QStringLiteral("removePanel")); }
void FakeHost::addPane(MavrelPaneControlsWidget*) { record(QStringLiteral("addPane")); }
void FakeHost::removePane(MavrelPaneControlsWidget*) { record(QStringLiteral("removePane")); }
void FakeHost::setPanesSoloEnabled(bool) { record(QStringLiteral("setPanesSoloEnabled")); }
// Follows the expanded flag, whichever setter changed it: 300 while the right panel is open, 0
// once it is collapsed.
int32_t FakeHost::getVisibleRightSideWidth() { return mRightExpanded ? 300 : 0; }
void FakeHost::toggleNavigatorPane() { record(QStringLiteral("toggleNavigatorPane")); }
void FakeHost::setNavigatorZoomButtonsEnabled(bool) { record(QStringLiteral("setNavigatorZoomButtonsEnabled")); }
HBXFilmstrip* FakeHost::filmstrip() { return filmstripObject; }
IZrPresetBrowser* FakeHost::presetBrowser() { return presetBrowserObject; }
IZrFilterBrowser* FakeHost::filterBrowser() { return filterBrowserObject; }
void FakeHost::toggleMinimizeScreen() { record(QStringLiteral("toggleMinimizeScreen")); }
void FakeHost::toggleZoomScreen() { record(QStringLiteral("toggleZoomScreen")); }
void FakeHost::toggleFullScreen() { record(QStringLiteral("toggleFullScreen")); }

// ---- Menus ----

void FakeHost::addMenu(QMenu* menu) {
  record(QStringLiteral("addMenu:") + (menu ? menu->title() : QString()));
  // A null menu still leaves an entry, with an empty title, but is kept out of the list. Repeated
  // adds are not filtered.
  if (menu) mMenus.append(menu);
}

// Drops every occurrence, so one removal undoes several adds of the same menu. The title is read
// here, which means the menu must still exist when this is called.
void FakeHost::removeMenu(QMenu* menu) {
  record(QStringLiteral("removeMenu:") + (menu ? menu->title() : QString()));
  mMenus.removeAll(menu);
}

// ---- Tool well and tool bars ----

HBXToolManager* FakeHost::toolManager() { return toolManagerObject; }
HBXCursorChanger* FakeHost::cursorChanger() { return cursorChangerObject; }
void FakeHost::addTools(HBXToolList*, const QString& title) { record(QStringLiteral("addTools:") + title); }
void FakeHost::removeTools(HBXToolList*) { record(QStringLiteral("removeTools")); }
void FakeHost::setToolOptionsBar(MavrelToolOptionsBar*) { record(QStringLiteral("setToolOptionsBar")); }
void FakeHost::setCurrentToolOptions(MavrelToolOptionsBar*) { record(QStringLiteral("setCurrentToolOptions")); }
void FakeHost::setCurrentToolButton(MavrelToolButton*, bool) { record(QStringLiteral("setCurrentToolButton")); }
void FakeHost::setCurrentTool(HBXPreviewerToolName tool) { record(QStringLiteral("setCurrentTool:") + FourCC(tool)); }
void FakeHost::setToolWellAlwaysOn(bool) { record(QStringLiteral("setToolWellAlwaysOn")); }
void FakeHost::validateToolWell() { record(QStringLiteral("validateToolWell")); }

// Asks nobody: the reply is whatever simplifyAnswer holds at the time, so a test sets it before
// running the code that asks.
bool FakeHost::askSimplyLayer(HBXDoc*, HBXPreviewerToolName tool, const QString&) {
  record(QStringLiteral("askSimplyLayer:") + FourCC(tool));
  return simplifyAnswer;
}

void FakeHost::showKestinBrushExampleDialogIfAllowed() { record(QStringLiteral("showKestinBrushExampleDialogIfAllowed")); }
// Several of the controls in this group are null here, so code under test has to check the pointer
// before using it.
MavrelSortComboBox* FakeHost::sortComboBox() { return nullptr; }
MavrelSmallBigSliderWidget* FakeHost::smallBigSliderWidget() { return slider; }
QComboBox* FakeHost::previewModeComboBox() { return nullptr; }
QWidget* FakeHost::previewModeWidget() { return nullptr; }
MavrelViewModeWidget* FakeHost::viewModeWidget() { return nullptr; }
QAbstractButton* FakeHost::showSubfolderCheckBox() { return nullptr; }
QWidget* FakeHost::ratingWidget() { return nullptr; }
QWidget* FakeHost::likeDislikeWidget() { return nullptr; }
QWidget* FakeHost::colorButton() { return nullptr; }
QAbstractButton* FakeHost::compareViewLockPanZoomCheckBox() { return nullptr; }
QAbstractButton* FakeHost::compareViewSyncButton() { return nullptr; }

// ---- Preview ----

ZRPreviewDisplayMode FakeHost::displayMode() { return mDisplayMode; }

void FakeHost::setDisplayMode(ZRPreviewDisplayMode mode, bool) {
  record(QStringLiteral("setDisplayMode:") + FourCC(mode));
  mDisplayMode = mode;
}

void FakeHost::addDisplayModeButton(MavrelToolButton*) { record(QStringLiteral("addDisplayModeButton")); }
void FakeHost::removeDisplayModeButton(MavrelToolButton*) { record(QStringLiteral("removeDisplayModeButton")); }
void FakeHost::addPreviewButton(const QObject*, const char*) { record(QStringLiteral("addPreviewButton")); }
void FakeHost::removePreviewButton() { record(QStringLiteral("removePreviewButton")); }
void FakeHost::setPreviewButtonEnabled(bool) { record(QStringLiteral("setPreviewButtonEnabled")); }
bool FakeHost::isShowPreviewEnabled() { return mShowPreview; }

void FakeHost::setShowPreviewEnabled(bool enabled) {
  record(QStringLiteral("setShowPreviewEnabled"));
  mShowPreview = enabled;
}

QColor FakeHost::previewBackgroundColor() { return mBackground; }
QColor FakeHost::previewBackgroundColorBlack() { return QColor(0, 0, 0); }
QColor FakeHost::previewBackgroundColorDarkGray() { return QColor(20, 20, 20); }
QColor FakeHost::previewBackgroundColorLightGray() { return QColor(128, 128, 128); }
QColor FakeHost::previewBackgroundColorWhite() { return QColor(255, 255, 255); }

void FakeHost::setPreviewBackgroundColor(const QColor& color) {
  record(QStringLiteral("setPreviewBackgroundColor"));
  mBackground = color;
}

bool FakeHost::isShowMaskEnabled() { return mShowMask; }

void FakeHost::setShowMaskEnabled(bool enabled) {
  record(QStringLiteral("setShowMaskEnabled"));
  mShowMask = enabled;
}

// Flips the same flag that setShowMaskEnabled writes, so two toggles restore the earlier state.
void FakeHost::toggleMaskMode() {
  record(QStringLiteral("toggleMaskMode"));
  mShowMask = !mShowMask;
}

bool FakeHost::isShowClippingEnabled() { return mShowClipping; }
// Needs a target document as well as the flag from enableClippingMask. With the flag on and no
// target the answer is false, and it turns true once a target is set. The separate
// isShowClippingEnabled flag plays no part.
bool FakeHost::clippingEnabled() { return target != nullptr && mClippingMask; }

void FakeHost::setShowClippingEnabled(bool enabled) {
  record(QStringLiteral("setShowClippingEnabled"));
  mShowClipping = enabled;
}

void FakeHost::enableClippingMask(bool enable) {
  record(QStringLiteral("enableClippingMask"));
  mClippingMask = enable;
}

ZRCoreViewController* FakeHost::coreViewController() { return viewController; }
ZRCoreViewController* FakeHost::coreViewControllerNav() { return viewControllerNav; }

// ---- Documents ----

HBXDoc* FakeHost::targetDoc() { return target; }

void FakeHost::updateTargetDocNavInfo() { record(QStringLiteral("updateTargetDocNavInfo")); }

// Builds a FakeDoc that the host owns; the caller receives a borrowed pointer, valid until
// closeDoc or the end of the host. The new document does not become the target, and the unnamed
// parameters have no effect on it.
int32_t FakeHost::makeDoc(const ZRRect& bounds, int32_t, __ZRColorProfile* profile, int32_t depth, int32_t planes,
                          int32_t, double, double, HBXDoc*& doc) {
  record(QStringLiteral("makeDoc"));
  // Cleared ahead of the size check, so a caller that ignores the error code gets null and not an
  // old pointer. Bounds of 100 by 0, for instance, end with null and kZRBadArgumentErr.
  doc = nullptr;
  if (bounds.width <= 0 || bounds.height <= 0) return kZRBadArgumentErr;
  auto made = std::make_unique<FakeDoc>(bounds, depth, planes);
  made->setColorProfile(profile);
  // The pointer has to be taken before the move below, which leaves made empty.
  doc = made.get();
  mMadeDocs.push_back(std::move(made));
  return 0;
}

// Finds the document by address among those from makeDoc, so null or a document created elsewhere
// yields kZRNotFoundErr and is left untouched. Erasing the entry destroys the document, after
// which every pointer to it is invalid.
int32_t FakeHost::closeDoc(HBXDoc* doc) {
  record(QStringLiteral("closeDoc"));
  auto found = std::find_if(mMadeDocs.begin(), mMadeDocs.end(), [doc](const auto& made) { return made.get() == doc; });
  if (found == mMadeDocs.end()) return kZRNotFoundErr;
  mMadeDocs.erase(found);
  return 0;
}

// The caller owns the returned string and must release it with CFRelease; an empty path gives null
// instead of an empty string. Both QString and CFString count length in UTF-16 units, so a
// character stored as a surrogate pair counts as 2 on each side and nothing is cut off.
CFStringRef FakeHost::imageSavePathCopy() {
  if (imageSavePath.isEmpty()) return nullptr;
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(imageSavePath.utf16()),
                                      imageSavePath.size());
}

// Consults only the prepared paths, never the disk, so a path must be listed exactly as the code
// under test will ask for it.
bool FakeHost::isPathWriteable(const QString& path) { return writeablePaths.contains(path); }
void FakeHost::exportNativeDoc(__ZRDoc*) { record(QStringLiteral("exportNativeDoc")); }
void FakeHost::exportActiveContent() { record(QStringLiteral("exportActiveContent")); }
void FakeHost::printActiveContent() { record(QStringLiteral("printActiveContent")); }

// ---- Masks ----

int32_t FakeHost::copyMask(HBXDoc*, int32_t) {
  record(QStringLiteral("copyMask"));
  mCopiedMask = true;
  return 0;
}

// No mask data moves; success depends only on an earlier copyMask or createAndCopyLuminosityMask.
// Pasting does not use up the copy, so it can be repeated, and the list passed in stays as it was.
int32_t FakeHost::pasteMask(HBXUndoStack*, HBXDoc*, QList<int>&) {
  record(QStringLiteral("pasteMask"));
  return mCopiedMask ? 0 : kZRNotFoundErr;
}

bool FakeHost::hasCopiedMask() { return mCopiedMask; }

int32_t FakeHost::createAndCopyLuminosityMask(HBXDoc*, int32_t) {
  record(QStringLiteral("createAndCopyLuminosityMask"));
  mCopiedMask = true;
  return 0;
}

// ---- Module flow and services ----

void FakeHost::exitPlugin(HBXExitMode mode) { record(QStringLiteral("exitPlugin:%1").arg(mode)); }
HBXAssetMgr* FakeHost::sharedAssetMgr() { return assetMgr; }
HBXDrawMgr* FakeHost::sharedDrawMgr() { return drawMgr; }
// Adds no reference for the caller, who must call AddRef to keep the object beyond the host's own
// hold on it.
HBXBrowseServices* FakeHost::getBrowseServices() { return mBrowseServices; }

void FakeHost::setBrowseServices(HBXBrowseServices* services) {
  // Taking the new reference before dropping the old one matters when the same object is set
  // again: if the host held its last reference, releasing first would destroy it. Null simply
  // gives up the current object.
  if (services) services->AddRef();
  if (mBrowseServices) mBrowseServices->Release();
  mBrowseServices = services;
}

void FakeHost::importPresets() { record(QStringLiteral("importPresets")); }
void FakeHost::exportPresetCategory(const QString& category, const QString&) {
  record(QStringLiteral("exportPresetCategory:") + category);
}
bool FakeHost::applyLensCorrectionByDefault() { return lensCorrectionByDefault; }
// Only reports the setting. The tracking methods below make their entries whether it is on or off.
bool FakeHost::analyticsEnabled() { return analytics; }
void FakeHost::trackFeature(CFStringRef feature) { record(QStringLiteral("trackFeature:") + TestKitQString(feature)); }
// Produces the same entry form as the CFString overload, so a test need not know which one the
// code under test picked.
void FakeHost::trackFeature(const QString& feature) { record(QStringLiteral("trackFeature:") + feature); }
// Every call makes an entry, even for a feature seen before, so a test can count how often the
// code asks.
void FakeHost::trackFeatureOncePerRun(CFStringRef feature) {
  record(QStringLiteral("trackFeatureOncePerRun:") + TestKitQString(feature));
}
void FakeHost::trackFeatureStart(CFStringRef feature) {
  record(QStringLiteral("trackFeatureStart:") + TestKitQString(feature));
}
void FakeHost::trackFeatureStop(CFStringRef feature) {
  record(QStringLiteral("trackFeatureStop:") + TestKitQString(feature));
}
// A feature named zoom with value 3 is noted as "trackFeatureValue:zoom=3".
void FakeHost::trackFeatureValue(CFStringRef feature, long value) {
  record(QStringLiteral("trackFeatureValue:%1=%2").arg(TestKitQString(feature)).arg(value));
}

// ---- Commands ----

void FakeHost::doPreferences() { record(QStringLiteral("doPreferences")); }
void FakeHost::doAbout() { record(QStringLiteral("doAbout")); }
void FakeHost::doHelp() { record(QStringLiteral("doHelp")); }
void FakeHost::doVideoTutorials() { record(QStringLiteral("doVideoTutorials")); }
void FakeHost::doCheckUpdate() { record(QStringLiteral("doCheckUpdate")); }
void FakeHost::doProvideFeedback() { record(QStringLiteral("doProvideFeedback")); }
void FakeHost::doHelpImproveMavrelProducts() { record(QStringLiteral("doHelpImproveMavrelProducts")); }
void FakeHost::doShowLog() { record(QStringLiteral("doShowLog")); }
void FakeHost::doShowWelcome(const QString& productName, bool atLaunch, std::function<void()> closed) {
  // Passing both values to a single arg call fills the placeholders in one pass, so a product name
  // that contains "%2" is kept as written. With the name Demo at launch the entry reads
  // "doShowWelcome:Demo:launch".
  record(QStringLiteral("doShowWelcome:%1:%2").arg(productName, atLaunch ? QStringLiteral("launch") : QStringLiteral("menu")));
  // Acts as if the window were closed at once: the callback runs before this method returns, so
  // callers must have their state ready beforehand.
  if (closed) closed();
}
