// The module's menus in the host's menu bar: built at each visit, handed to the host, brought
// up to date as they open, taken back and deleted when the visit ends. The view commands and
// the commands that open and close the panes are here too.
#include "KRPlugin.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXSettings.h>

#include <ZRQtCore/ZRQtStringUtils.h>
#include <ZRQtCore/ZRQtSysInfo.h>

#include <ZRCore/CBaseProductConstants.h>

#include <QAction>
#include <QMenu>

namespace {

QString Product(CFStringRef key) { return ZRQtStringUtils::createQStringFromCFStringRef(key); }

// One key with its modifiers (Qt's modifier and key values added).
QKeySequence Key(int modifiers, int key) { return QKeySequence(modifiers + key); }

}  // namespace

int KRPlugin::addMenus(HBXRunInfo&) {
  if (!mMenusBuilt) {
    mMenusBuilt = true;
    buildFileMenu();
    buildEditMenu();
    buildPresetMenu();
    buildViewMenu();
    buildWindowMenu();
    buildHelpMenu();
  }
  if (mZoomInAction) mZoomInAction->setShortcuts({Key(Qt::CTRL, Qt::Key_Plus), Key(Qt::CTRL, Qt::Key_Equal)});
  HBXHost* h = host();
  for (QMenu* menu : mMenus) {
    for (QAction* action : menu->actions()) action->setEnabled(true);
    if (h) h->addMenu(menu);
  }
  return 0;
}

void KRPlugin::removeMenus() {
  HBXHost* h = host();
  for (QMenu* menu : mMenus)
    if (h) h->removeMenu(menu);
  if (mZoomInAction) mZoomInAction->setShortcuts({});
  for (QMenu*& menu : mMenus) {
    menu->clear();
    delete menu;  // with its actions and its submenus
    menu = nullptr;
  }
  mMenus.clear();
  mHelpMenu = nullptr;
  mBackgroundMenu = nullptr;
  mUndoAction = mRedoAction = mCutAction = mCopyAction = mPasteAction = nullptr;
  mZoomInAction = mZoomOutAction = mFitAction = mActualPixelsAction = mClippingAction = nullptr;
  mBackgroundActions = {};
  mDeletePresetAction = mEditPresetAction = nullptr;
  mSoloAction = mShowPanelAction = mHidePanelsAction = mPhotoAction = nullptr;
  mMenusBuilt = false;
}

QMenu* KRPlugin::newMenu(const QString& title) {
  auto* menu = new QMenu(title);
  mMenus.push_back(menu);
  return menu;
}

int KRPlugin::buildFileMenu() {
  QMenu* menu = newMenu(tr("File"));
  menu->addAction(mApplyText, this, &KRPlugin::OnApply);
  menu->addAction(tr("Cancel"), this, &KRPlugin::OnCancel);
  menu->addSeparator();
  menu->addAction(tr("Export..."), this, [this] { onExport(); });
  menu->addSeparator();
  menu->addAction(tr("Print..."), this, [this] { onPrint(); }, Key(Qt::CTRL, Qt::Key_P));
  menu->addSeparator();
  QAction* exit = menu->addAction(tr("Exit"), this, [this] {
    if (HBXHost* h = host())
      if (QWidget* window = h->hostWindow()) window->close();
  }, Key(Qt::CTRL, Qt::Key_Q));
  exit->setMenuRole(QAction::QuitRole);
  return 0;
}

int KRPlugin::buildEditMenu() {
  QMenu* menu = newMenu(tr("Edit"));
  connect(menu, &QMenu::aboutToShow, this, &KRPlugin::validateEditMenu);
  mUndoAction = menu->addAction(tr("Undo"), this, &KRPlugin::OnUndoSlot, Key(Qt::CTRL, Qt::Key_Z));
  mRedoAction =
      menu->addAction(tr("Redo"), this, &KRPlugin::OnRedoSlot, Key(Qt::CTRL | Qt::SHIFT, Qt::Key_Z));
  menu->addSeparator();
  // The module has nothing to cut, copy or paste: the entries stay for the shortcuts' sake.
  mCutAction = menu->addAction(tr("Cut"), this, [] {}, Key(Qt::CTRL, Qt::Key_X));
  mCopyAction = menu->addAction(tr("Copy"), this, [] {}, Key(Qt::CTRL, Qt::Key_C));
  mPasteAction = menu->addAction(tr("Paste"), this, [] {}, Key(Qt::CTRL, Qt::Key_V));
  menu->addSeparator();
  menu->addAction(tr("Reset All"), this, &KRPlugin::OnResetAll);
  QAction* preferences = menu->addAction(tr("Preferences..."), this, [this] { onPreferences(); },
                                         Key(Qt::CTRL, Qt::Key_K));
  preferences->setMenuRole(QAction::PreferencesRole);
  return 0;
}

int KRPlugin::buildPresetMenu() {
  QMenu* menu = newMenu(tr("Preset"));
  connect(menu, &QMenu::aboutToShow, this, &KRPlugin::validatePresetMenu);
  menu->addAction(tr("Save Preset..."), this, &KRPlugin::onSavePreset, Key(Qt::CTRL | Qt::SHIFT, Qt::Key_S));
  mDeletePresetAction = menu->addAction(tr("Delete Preset"), this, &KRPlugin::onDeletePreset);
  mEditPresetAction = menu->addAction(tr("Edit Preset..."), this, &KRPlugin::onEditPreset);
  menu->addAction(tr("Update Preset with Current Settings"), this, &KRPlugin::onUpdatePresetSlot);
  menu->addSeparator();
  menu->addAction(tr("Import Preset..."), this, &KRPlugin::onImportPreset);
  menu->addAction(tr("Show Presets Folder"), this, &KRPlugin::onShowPresetsFolder);
  menu->addSeparator();
  menu->addAction(tr("Manage Extras..."), this, &KRPlugin::onManageExtras);
  return 0;
}

void KRPlugin::validatePresetMenu() {
  const ZRExploreKey key = mBrowser ? mBrowser->getCurrentItemKey() : ZRExploreKey();
  const bool editable = key.isValid() && isEditableUserPreset(mBrowser->getObjectPathByKey(key));
  if (mDeletePresetAction) mDeletePresetAction->setEnabled(editable);
  if (mEditPresetAction) mEditPresetAction->setEnabled(editable);
}

int KRPlugin::buildViewMenu() {
  QMenu* menu = newMenu(tr("View"));
  connect(menu, &QMenu::aboutToShow, this, &KRPlugin::validateViewMenu);
  mZoomInAction = menu->addAction(tr("Zoom In"), this, &KRPlugin::OnZoomIn);
  mZoomOutAction = menu->addAction(tr("Zoom Out"), this, &KRPlugin::OnZoomOut, Key(Qt::CTRL, Qt::Key_Minus));
  mFitAction = menu->addAction(tr("Fit to Screen"), this, &KRPlugin::OnFitToScreen, Key(Qt::CTRL, Qt::Key_0));
  mActualPixelsAction = menu->addAction(tr("Actual Pixels"), this, &KRPlugin::OnActualPixels,
                                        Key(Qt::CTRL | Qt::ALT, Qt::Key_0));
  menu->addSeparator();
  mClippingAction = menu->addAction(tr("Show Clipping"), this, &KRPlugin::OnShowClipping, Key(Qt::ALT, Qt::Key_J));
  mClippingAction->setCheckable(true);
  menu->addSeparator();
  // The submenu belongs to the View menu, so it goes with it.
  mBackgroundMenu = new QMenu(tr("Preview Background Color"), menu);
  menu->addMenu(mBackgroundMenu);
  mBackgroundActions[0] = mBackgroundMenu->addAction(tr("Black"), this, &KRPlugin::onBlackBackgroundSlot);
  mBackgroundActions[1] = mBackgroundMenu->addAction(tr("Dark Gray"), this, &KRPlugin::onDarkGrayBackgroundSlot);
  mBackgroundActions[2] = mBackgroundMenu->addAction(tr("Light Gray"), this, &KRPlugin::onLightGrayBackgroundSlot);
  mBackgroundActions[3] = mBackgroundMenu->addAction(tr("White"), this, &KRPlugin::onWhiteBackgroundSlot);
  for (QAction* action : mBackgroundActions) action->setCheckable(true);
  return 0;
}

int KRPlugin::buildWindowMenu() {
  QMenu* menu = newMenu(tr("Window"));
  connect(menu, &QMenu::aboutToShow, this, &KRPlugin::validateWindowMenu);
  menu->addAction(tr("Minimize"), this, [this] { toggleMinimizeScreen(); }, ZRQtSysInfo::minimizeScreenKeySequence());
  menu->addAction(ZRQtSysInfo::isMacPlatform() ? tr("Zoom") : tr("Maximize"), this, [this] { toggleZoomScreen(); });
  if (ZRQtSysInfo::isMacPlatform())
    menu->addAction(tr("Full Screen"), this, [this] { toggleFullScreen(); }, ZRQtSysInfo::fullScreenKeySequence());
  menu->addSeparator();
  menu->addAction(tr("Navigator/Loupe/Histogram"), this, &KRPlugin::OnNavigator, Key(Qt::CTRL, Qt::Key_1));
  menu->addAction(tr("Pixel Dimensions"), this, &KRPlugin::OnPixelDimensions, Key(Qt::CTRL, Qt::Key_2));
  menu->addAction(tr("Document Size"), this, &KRPlugin::OnDocumentSize, Key(Qt::CTRL, Qt::Key_3));
  QAction* settings = menu->addAction(tr("Settings"), this, &KRPlugin::OnTextureControl, Key(Qt::CTRL, Qt::Key_4));
  settings->setMenuRole(QAction::NoRole);
  menu->addAction(tr("Sharpening"), this, &KRPlugin::OnSharpening, Key(Qt::CTRL, Qt::Key_5));
  menu->addAction(tr("Film Grain"), this, &KRPlugin::OnFilmGrain, Key(Qt::CTRL, Qt::Key_6));
  menu->addAction(tr("Tiling"), this, &KRPlugin::OnTiling, Key(Qt::CTRL, Qt::Key_7));
  menu->addAction(tr("Gallery Wrap"), this, &KRPlugin::OnGalleryWrap, Key(Qt::CTRL, Qt::Key_8));
  menu->addSeparator();
  mSoloAction = menu->addAction(tr("Solo Mode"), this, &KRPlugin::OnToggleSoloModeSlot);
  mSoloAction->setCheckable(true);
  menu->addSeparator();
  mShowPanelAction = menu->addAction(tr("Show Control Panel"), this, [this] { onShowHideRightPanel(); },
                                     Key(Qt::CTRL, Qt::Key_Right));
  mShowPanelAction->setCheckable(true);
  mHidePanelsAction = menu->addAction(tr("Hide Panels"), this, [this] { onShowAndHideLeftAndRightPanels(); },
                                      QKeySequence(Qt::Key_Tab));
  mHidePanelsAction->setCheckable(true);
  menu->addSeparator();
  mPhotoAction = menu->addAction(tr("Photo Name goes here"));
  return 0;
}

int KRPlugin::buildHelpMenu() {
  QMenu* menu = newMenu(tr("Help"));
  mHelpMenu = menu;
  const QString resize = Product(kZRProductKestinResize);
  menu->addAction(tr("%1 Online Help...").arg(resize), this, [this] { onBrowseOnlineHelp(); });
  menu->addAction(tr("Video Tutorials"), this, [this] { onVideoTutorials(); });
  const QString reported = productName();
  if (!reported.contains(QStringLiteral("Corvane Resize"), Qt::CaseSensitive))
    menu->addAction(tr("Welcome to %1").arg(reported), this, [this] { onShowWelcome(); });
  menu->addSeparator();
  menu->addAction(tr("Check for Updates"), this, [this] { onCheckForUpdates(); });
  menu->addAction(tr("Provide Feedback..."), this, [this] { onProvideFeedback(); });
  HBXHost* h = host();
  if (h && h->analyticsEnabled())
    menu->addAction(tr("Help Improve Corvane Products..."), this, [this] { onHelpImproveMavrelProducts(); });
  menu->addSeparator();
  QAction* about = menu->addAction(
      tr("About %1").arg(mFamilyHost ? Product(kZRProductKestinPhotoTessary) : resize), this, [this] { onAbout(); });
  about->setMenuRole(QAction::AboutRole);
  HBXDoc* target = h ? h->targetDoc() : nullptr;
  if (target && target->showDebugMenu()) {
    menu->addSeparator();
    menu->addAction(tr("Debug..."));
    addTestCrashReportMenu(menu);
  }
  return 0;
}

// ---- Bringing the menus up to date --------------------------------------------------------------

void KRPlugin::validateEditMenu() {
  if (mUndoAction == nullptr) return;
  const bool cropping = mCurrentTool == kToolCrop;
  mUndoAction->setEnabled(mHistory.canUndo() && !cropping);
  mRedoAction->setEnabled(mHistory.canRedo() && !cropping);
  for (QAction* action : {mCutAction, mCopyAction, mPasteAction}) action->setEnabled(false);
}

void KRPlugin::validateViewMenu() {
  if (mZoomInAction == nullptr) return;
  const bool cropping = mCurrentTool == kToolCrop;
  for (QAction* action : {mZoomInAction, mZoomOutAction, mFitAction, mActualPixelsAction}) action->setEnabled(!cropping);
  HBXHost* h = host();
  if (h == nullptr) return;
  mClippingAction->setChecked(h->clippingEnabled());
  const QColor current = h->previewBackgroundColor();
  const QColor colours[4] = {h->previewBackgroundColorBlack(), h->previewBackgroundColorDarkGray(),
                             h->previewBackgroundColorLightGray(), h->previewBackgroundColorWhite()};
  for (size_t i = 0; i < mBackgroundActions.size(); ++i) mBackgroundActions[i]->setChecked(current == colours[i]);
}

void KRPlugin::validateWindowMenu() {
  if (mSoloAction == nullptr) return;
  mSoloAction->setChecked(soloMode());
  HBXHost* h = host();
  const bool expanded = h && h->isRightSidePanelExpanded();
  mShowPanelAction->setChecked(expanded);
  mHidePanelsAction->setChecked(!expanded);
  mPhotoAction->setText(windowMenuItemString());
}

// ---- Commands ----------------------------------------------------------------------------------

void KRPlugin::OnZoomIn() {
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
  if (HBXHost* h = host()) h->enableClippingMask(!h->clippingEnabled());
}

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

bool KRPlugin::soloMode() const {
  if (mSettings == nullptr) return false;
  mSettings->beginGroup(QStringLiteral("Module"));
  const bool solo = mSettings->value(QStringLiteral("KRSoloMode"), false).toBool();
  mSettings->endGroup();
  return solo;
}

void KRPlugin::OnToggleSoloModeSlot() {
  const bool solo = !soloMode();
  if (HBXHost* h = host()) h->setPanesSoloEnabled(solo);
  if (mSettings == nullptr) return;
  mSettings->beginGroup(QStringLiteral("Module"));
  mSettings->setValue(QStringLiteral("KRSoloMode"), solo);
  mSettings->endGroup();
}
