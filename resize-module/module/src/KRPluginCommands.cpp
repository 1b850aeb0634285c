// The plug-in's side of its menus: building them through KRPluginMenus in their order at a
// visit's start and taking them back at its end, and the commands of the View and Window
// menus (zoom, clipping display, preview background, navigator, panes, solo mode).
#include "KRPlugin.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXSettings.h>

// The order of these calls is the order in which the host receives the menus, because newMenu
// appends each one to the list that handToHost walks. A second call without removeMenus in between
// skips the building and hands the same menus over again.
int KRPlugin::addMenus(HBXRunInfo&) {
  if (!mMenuBar.built()) {
    mMenuBar.setBuilt();
    buildFileMenu();
    buildEditMenu();
    buildPresetMenu();
    buildViewMenu();
    buildWindowMenu();
    buildHelpMenu();
  }
  mMenuBar.handToHost(host());
  return 0;
}

// This also clears the built state, so the next addMenus makes new menus rather than reusing
// these.
void KRPlugin::removeMenus() { mMenuBar.takeBack(host()); }

int KRPlugin::buildFileMenu() { return mMenuBar.buildFileMenu(mApplyText); }
int KRPlugin::buildEditMenu() { return mMenuBar.buildEditMenu(); }
int KRPlugin::buildPresetMenu() { return mMenuBar.buildPresetMenu(); }
int KRPlugin::buildViewMenu() { return mMenuBar.buildViewMenu(); }
int KRPlugin::buildWindowMenu() { return mMenuBar.buildWindowMenu(); }
int KRPlugin::buildHelpMenu() { return mMenuBar.buildHelpMenu(mFamilyHost); }

// The validate methods are connected to the menus' aboutToShow signals, so an entry's state is
// renewed as its menu opens. The crop commands call validateEditMenu directly as well, since the
// shortcuts work without a menu being opened.
void KRPlugin::validateEditMenu() { mMenuBar.validateEditMenu(); }
void KRPlugin::validatePresetMenu() { mMenuBar.validatePresetMenu(); }
void KRPlugin::validateViewMenu() { mMenuBar.validateViewMenu(); }
void KRPlugin::validateWindowMenu() { mMenuBar.validateWindowMenu(); }

// ---- Commands ----------------------------------------------------------------------------------

void KRPlugin::OnZoomIn() {
  // Without a document, this and the other zoom commands do nothing.
  if (mDoc) mDoc->zoomIn();
}
void KRPlugin::OnZoomOut() {
  if (mDoc) mDoc->zoomOut();
}
void KRPlugin::OnZoom100() {
  if (mDoc) mDoc->zoomToStop(kZRPreviewZoom100);
}
void KRPlugin::OnFitToScreen() {
  if (mDoc) mDoc->zoomFit();
}
void KRPlugin::OnActualPixels() {
  if (mDoc) mDoc->zoomActualSize();
}
void KRPlugin::OnFillWithLayer() {
  if (mDoc) mDoc->zoomFill();
}

void KRPlugin::OnShowClipping() {
  // The new state is the opposite of the host's, not of the entry's check mark, which
  // validateViewMenu sets from the host.
  if (HBXHost* h = host()) h->enableClippingMask(!h->clippingEnabled());
}

// The argument is an index into the table below and must be 0 to 3; for example, 2 picks light
// gray. The order matches mBackgroundActions and the colour table in
// KRPluginMenus::validateViewMenu.
void KRPlugin::setBackground(int which) {
  HBXHost* h = host();
  if (h == nullptr) return;
  const QColor colours[4] = {h->previewBackgroundColorBlack(), h->previewBackgroundColorDarkGray(),
                             h->previewBackgroundColorLightGray(), h->previewBackgroundColorWhite()};
  h->setPreviewBackgroundColor(colours[which]);
  if (mDoc) mDoc->refresh(12);
}
void KRPlugin::onBlackBackgroundSlot() { setBackground(0); }
void KRPlugin::onDarkGrayBackgroundSlot() { setBackground(1); }
void KRPlugin::onLightGrayBackgroundSlot() { setBackground(2); }
void KRPlugin::onWhiteBackgroundSlot() { setBackground(3); }

void KRPlugin::OnNavigator() {
  if (HBXHost* h = host()) h->toggleNavigatorPane();
}

// The panes not built yet have no state to toggle.
void KRPlugin::OnTextureControl() {
  // The Window menu's "Settings" entry runs this command, and it is the algorithm pane that it
  // opens or closes.
  if (mAlgorithmPane) mAlgorithmPane->toggleExpanded();
}
void KRPlugin::OnSharpening() {
  if (mSharpeningPane) mSharpeningPane->toggleExpanded();
}
void KRPlugin::OnFilmGrain() {
  if (mFilmGrainPane) mFilmGrainPane->toggleExpanded();
}
void KRPlugin::OnPixelDimensions() {
  if (mPixelDimensionsPane) mPixelDimensionsPane->toggleExpanded();
}
void KRPlugin::OnDocumentSize() {
  if (mDocumentSizePane) mDocumentSizePane->toggleExpanded();
}
void KRPlugin::OnTiling() {
  if (mTilingPane) mTilingPane->toggleExpanded();
}
void KRPlugin::OnGalleryWrap() {
  if (mGalleryWrapPane) mGalleryWrapPane->toggleExpanded();
}

// Solo mode counts as off when there are no settings or the key was never stored.
bool KRPlugin::soloMode() const {
  if (mSettings == nullptr) return false;
  mSettings->beginGroup(QStringLiteral("Module"));
  const bool solo = mSettings->value(QStringLiteral("KRSoloMode"), false).toBool();
  mSettings->endGroup();
  return solo;
}

// The state to flip comes from the stored setting. The host is told first, so the panes follow
// even when there are no settings to store the choice in.
void KRPlugin::OnToggleSoloModeSlot() {
  const bool solo = !soloMode();
  if (HBXHost* h = host()) h->setPanesSoloEnabled(solo);
  if (mSettings == nullptr) return;
  mSettings->beginGroup(QStringLiteral("Module"));
  mSettings->setValue(QStringLiteral("KRSoloMode"), solo);
  mSettings->endGroup();
}
