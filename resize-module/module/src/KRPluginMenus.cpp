/*
 * Builds the module's menus, hands them to the host and takes them back, and brings their entries
 * up to date as they open. The build methods add menus to one list, whose order the host sees, and
 * keep pointers to the entries whose state changes later. Those pointers also tell the validate
 * methods whether their menu exists, so takeBack must clear them together with the list. The
 * commands themselves run on the plug-in, and the validate methods read their state back from the
 * plug-in and the host. A build is followed by handToHost, which enables the entries and adds the
 * Zoom In keys.
 */
#include "KRPluginMenus.h"

#include "KRPlugin.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>

#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRQtSysInfo.h>

#include <ZRCore/CBaseProductConstants.h>

#include <QAction>
#include <QMenu>

namespace {

// Product names are Core Foundation strings; as QString they can fill the %1 in the Help menu's
// titles.
QString Product(CFStringRef key) { return ZRQtStringUtils::createQStringFromCFStringRef(key); }

// One key with its modifiers (Qt's modifier and key values added).
QKeySequence Key(int modifiers, int key) { return QKeySequence(modifiers + key); }

}  // namespace

// No menu is made here. The plug-in is held by reference, so it must outlive this object.
KRPluginMenus::KRPluginMenus(KRPlugin& plugin) : mPlugin(plugin) {}

// After takeBack the list is empty, so this deletes just the menus that were not taken back.
KRPluginMenus::~KRPluginMenus() {
  // No event loop may turn after this: what menus are left go now.
  for (QMenu* menu : mMenus) delete menu;
}

// The menu is made without a parent, so this list is what keeps track of it until takeBack or the
// destructor deletes it.
QMenu* KRPluginMenus::newMenu(const QString& title) {
  auto* menu = new QMenu(title);
  mMenus.push_back(menu);
  return menu;
}

void KRPluginMenus::handToHost(HBXHost* host) {
  // Zoom In answers to two keys, Ctrl with plus and Ctrl with equal, since on many keyboards plus
  // is Shift with the equal key. The keys are set here rather than in buildViewMenu, and takeBack
  // removes them.
  if (mZoomInAction) mZoomInAction->setShortcuts({Key(Qt::CTRL, Qt::Key_Plus), Key(Qt::CTRL, Qt::Key_Equal)});
  for (QMenu* menu : mMenus) {
    // A disabled QAction ignores its shortcut, so the keys work before any menu has been opened.
    // This reaches a menu's direct entries, not those inside the background submenu. Entries that
    // should be disabled become so when their validate method runs.
    for (QAction* action : menu->actions()) action->setEnabled(true);
    if (host) host->addMenu(menu);
  }
}

void KRPluginMenus::takeBack(HBXHost* host) {
  // The host lets go of the menus before their deletion is scheduled, so it is not left holding
  // menus about to be destroyed.
  for (QMenu* menu : mMenus)
    if (host) host->removeMenu(menu);
  if (mZoomInAction) mZoomInAction->setShortcuts({});
  // With their actions and submenus, once the event loop turns: Exit, Done and Cancel run
  // from these menus, whose click is still being handled when the module leaves.
  for (QMenu* menu : mMenus) menu->deleteLater();
  // The menus are still waiting for deletion; leaving them in the list would make the destructor
  // or a later takeBack touch them again.
  mMenus.clear();
  // The entries die with their menus. Cleared pointers make the validate methods return early
  // instead of using deleted entries, for instance when a crop command calls validateEditMenu.
  mHelpMenu = nullptr;
  mBackgroundMenu = nullptr;
  mUndoAction = mRedoAction = mCutAction = mCopyAction = mPasteAction = nullptr;
  mZoomInAction = mZoomOutAction = mFitAction = mActualPixelsAction = mClippingAction = nullptr;
  mBackgroundActions = {};
  mDeletePresetAction = mEditPresetAction = mUpdatePresetAction = nullptr;
  mSoloAction = mShowPanelAction = mHidePanelsAction = mPhotoAction = nullptr;
  // With this cleared, the next addMenus builds everything again.
  mBuilt = false;
}

// ---- Building ----------------------------------------------------------------------------------
// The commands run on the plug-in, which is also each connection's context: a command never
// outlives it. The entries keep the plug-in's translation context.

int KRPluginMenus::buildFileMenu(const QString& applyText) {
  // The lambdas capture this plug-in pointer and not the KRPluginMenus object, so what they use is
  // the same object that serves as the connection's context.
  KRPlugin* plugin = &mPlugin;
  QMenu* menu = newMenu(KRPlugin::tr("File"));
  menu->addAction(applyText, plugin, &KRPlugin::OnApply);
  menu->addAction(KRPlugin::tr("Cancel"), plugin, &KRPlugin::OnCancel);
  menu->addSeparator();
  menu->addAction(KRPlugin::tr("Export..."), plugin, [plugin] { plugin->onExport(); });
  menu->addSeparator();
  menu->addAction(KRPlugin::tr("Print..."), plugin, [plugin] { plugin->onPrint(); }, Key(Qt::CTRL, Qt::Key_P));
  menu->addSeparator();
  QAction* exit = menu->addAction(KRPlugin::tr("Exit"), plugin, [plugin] {
    // Exit asks the host's window to close rather than ending the application itself, and does
    // nothing when there is no host or window.
    if (HBXHost* h = plugin->host())
      if (QWidget* window = h->hostWindow()) window->close();
  }, Key(Qt::CTRL, Qt::Key_Q));
  // On macOS, Qt uses the role to move the entry into the application menu; the preferences and
  // about entries get theirs for the same reason.
  exit->setMenuRole(QAction::QuitRole);
  return 0;
}

int KRPluginMenus::buildEditMenu() {
  KRPlugin* plugin = &mPlugin;
  QMenu* menu = newMenu(KRPlugin::tr("Edit"));
  // Undo and Redo depend on the history and the current tool, so they are checked again at each
  // opening.
  QObject::connect(menu, &QMenu::aboutToShow, plugin, &KRPlugin::validateEditMenu);
  mUndoAction = menu->addAction(KRPlugin::tr("Undo"), plugin, &KRPlugin::OnUndoSlot, Key(Qt::CTRL, Qt::Key_Z));
  mRedoAction = menu->addAction(KRPlugin::tr("Redo"), plugin, &KRPlugin::OnRedoSlot, Key(Qt::CTRL | Qt::SHIFT, Qt::Key_Z));
  menu->addSeparator();
  // The module has nothing to cut, copy or paste: the entries stay for the shortcuts' sake.
  mCutAction = menu->addAction(KRPlugin::tr("Cut"), plugin, [] {}, Key(Qt::CTRL, Qt::Key_X));
  mCopyAction = menu->addAction(KRPlugin::tr("Copy"), plugin, [] {}, Key(Qt::CTRL, Qt::Key_C));
  mPasteAction = menu->addAction(KRPlugin::tr("Paste"), plugin, [] {}, Key(Qt::CTRL, Qt::Key_V));
  menu->addSeparator();
  menu->addAction(KRPlugin::tr("Reset All"), plugin, &KRPlugin::OnResetAll);
  QAction* preferences =
      menu->addAction(KRPlugin::tr("Preferences..."), plugin, [plugin] { plugin->onPreferences(); }, Key(Qt::CTRL, Qt::Key_K));
  preferences->setMenuRole(QAction::PreferencesRole);
  return 0;
}

int KRPluginMenus::buildPresetMenu() {
  KRPlugin* plugin = &mPlugin;
  QMenu* menu = newMenu(KRPlugin::tr("Preset"));
  QObject::connect(menu, &QMenu::aboutToShow, plugin, &KRPlugin::validatePresetMenu);
  menu->addAction(KRPlugin::tr("Save Preset..."), plugin, &KRPlugin::onSavePreset, Key(Qt::CTRL | Qt::SHIFT, Qt::Key_S));
  // These three are kept because they depend on the preset chosen in the browser; the menu's other
  // entries do not change after the build.
  mDeletePresetAction = menu->addAction(KRPlugin::tr("Delete Preset"), plugin, &KRPlugin::onDeletePreset);
  mEditPresetAction = menu->addAction(KRPlugin::tr("Edit Preset..."), plugin, &KRPlugin::onEditPreset);
  mUpdatePresetAction =
      menu->addAction(KRPlugin::tr("Update Preset with Current Settings"), plugin, &KRPlugin::onUpdatePresetSlot);
  menu->addSeparator();
  menu->addAction(KRPlugin::tr("Import Preset..."), plugin, &KRPlugin::onImportPreset);
  menu->addAction(KRPlugin::tr("Show Presets Folder"), plugin, &KRPlugin::onShowPresetsFolder);
  menu->addSeparator();
  menu->addAction(KRPlugin::tr("Manage Extras..."), plugin, &KRPlugin::onManageExtras);
  return 0;
}

int KRPluginMenus::buildViewMenu() {
  KRPlugin* plugin = &mPlugin;
  QMenu* menu = newMenu(KRPlugin::tr("View"));
  QObject::connect(menu, &QMenu::aboutToShow, plugin, &KRPlugin::validateViewMenu);
  // No shortcut is given here because handToHost sets both of this entry's keys.
  mZoomInAction = menu->addAction(KRPlugin::tr("Zoom In"), plugin, &KRPlugin::OnZoomIn);
  mZoomOutAction = menu->addAction(KRPlugin::tr("Zoom Out"), plugin, &KRPlugin::OnZoomOut, Key(Qt::CTRL, Qt::Key_Minus));
  mFitAction = menu->addAction(KRPlugin::tr("Fit to Screen"), plugin, &KRPlugin::OnFitToScreen, Key(Qt::CTRL, Qt::Key_0));
  mActualPixelsAction =
      menu->addAction(KRPlugin::tr("Actual Pixels"), plugin, &KRPlugin::OnActualPixels, Key(Qt::CTRL | Qt::ALT, Qt::Key_0));
  menu->addSeparator();
  mClippingAction = menu->addAction(KRPlugin::tr("Show Clipping"), plugin, &KRPlugin::OnShowClipping, Key(Qt::ALT, Qt::Key_J));
  // Clicking a checkable entry flips its mark by itself; validateViewMenu sets it from the host's
  // real state at the next opening.
  mClippingAction->setCheckable(true);
  menu->addSeparator();
  // The submenu belongs to the View menu, so it goes with it.
  mBackgroundMenu = new QMenu(KRPlugin::tr("Preview Background Color"), menu);
  menu->addMenu(mBackgroundMenu);
  // The index is the link to the colour: 0 black, 1 dark gray, 2 light gray, 3 white. Changing the
  // order here means changing it in validateViewMenu too, or the wrong entry is checked.
  mBackgroundActions[0] = mBackgroundMenu->addAction(KRPlugin::tr("Black"), plugin, &KRPlugin::onBlackBackgroundSlot);
  mBackgroundActions[1] = mBackgroundMenu->addAction(KRPlugin::tr("Dark Gray"), plugin, &KRPlugin::onDarkGrayBackgroundSlot);
  mBackgroundActions[2] = mBackgroundMenu->addAction(KRPlugin::tr("Light Gray"), plugin, &KRPlugin::onLightGrayBackgroundSlot);
  mBackgroundActions[3] = mBackgroundMenu->addAction(KRPlugin::tr("White"), plugin, &KRPlugin::onWhiteBackgroundSlot);
  // The four are not in an exclusive group, so Qt does not uncheck the others on a click;
  // validateViewMenu puts the marks right when the menu opens.
  for (QAction* action : mBackgroundActions) action->setCheckable(true);
  return 0;
}

int KRPluginMenus::buildWindowMenu() {
  KRPlugin* plugin = &mPlugin;
  QMenu* menu = newMenu(KRPlugin::tr("Window"));
  QObject::connect(menu, &QMenu::aboutToShow, plugin, &KRPlugin::validateWindowMenu);
  menu->addAction(KRPlugin::tr("Minimize"), plugin, [plugin] { plugin->toggleMinimizeScreen(); },
                  ZRQtSysInfo::minimizeScreenKeySequence());
  // The command is the same on both platforms; the title follows each one's own term.
  menu->addAction(ZRQtSysInfo::isMacPlatform() ? KRPlugin::tr("Zoom") : KRPlugin::tr("Maximize"), plugin,
                  [plugin] { plugin->toggleZoomScreen(); });
  // The full screen entry exists on macOS alone.
  if (ZRQtSysInfo::isMacPlatform())
    menu->addAction(KRPlugin::tr("Full Screen"), plugin, [plugin] { plugin->toggleFullScreen(); },
                    ZRQtSysInfo::fullScreenKeySequence());
  menu->addSeparator();
  // The digits 1 to 8 follow the order of the entries, so an entry inserted among them shifts the
  // keys after it.
  menu->addAction(KRPlugin::tr("Navigator/Loupe/Histogram"), plugin, &KRPlugin::OnNavigator, Key(Qt::CTRL, Qt::Key_1));
  menu->addAction(KRPlugin::tr("Pixel Dimensions"), plugin, &KRPlugin::OnPixelDimensions, Key(Qt::CTRL, Qt::Key_2));
  menu->addAction(KRPlugin::tr("Document Size"), plugin, &KRPlugin::OnDocumentSize, Key(Qt::CTRL, Qt::Key_3));
  QAction* settings = menu->addAction(KRPlugin::tr("Settings"), plugin, &KRPlugin::OnTextureControl, Key(Qt::CTRL, Qt::Key_4));
  // On macOS, Qt would otherwise recognise the word "Settings" in the title and move this entry to
  // the application menu as the preferences.
  settings->setMenuRole(QAction::NoRole);
  menu->addAction(KRPlugin::tr("Sharpening"), plugin, &KRPlugin::OnSharpening, Key(Qt::CTRL, Qt::Key_5));
  menu->addAction(KRPlugin::tr("Film Grain"), plugin, &KRPlugin::OnFilmGrain, Key(Qt::CTRL, Qt::Key_6));
  menu->addAction(KRPlugin::tr("Tiling"), plugin, &KRPlugin::OnTiling, Key(Qt::CTRL, Qt::Key_7));
  menu->addAction(KRPlugin::tr("Gallery Wrap"), plugin, &KRPlugin::OnGalleryWrap, Key(Qt::CTRL, Qt::Key_8));
  menu->addSeparator();
  mSoloAction = menu->addAction(KRPlugin::tr("Solo Mode"), plugin, &KRPlugin::OnToggleSoloModeSlot);
  mSoloAction->setCheckable(true);
  menu->addSeparator();
  mShowPanelAction = menu->addAction(KRPlugin::tr("Show Control Panel"), plugin, [plugin] { plugin->onShowHideRightPanel(); },
                                     Key(Qt::CTRL, Qt::Key_Right));
  mShowPanelAction->setCheckable(true);
  mHidePanelsAction = menu->addAction(KRPlugin::tr("Hide Panels"), plugin,
                                      [plugin] { plugin->onShowAndHideLeftAndRightPanels(); }, QKeySequence(Qt::Key_Tab));
  mHidePanelsAction->setCheckable(true);
  menu->addSeparator();
  // The title is a placeholder that validateWindowMenu replaces before the menu shows. The entry
  // has no command.
  mPhotoAction = menu->addAction(KRPlugin::tr("Photo Name goes here"));
  return 0;
}

int KRPluginMenus::buildHelpMenu(bool familyHost) {
  KRPlugin* plugin = &mPlugin;
  QMenu* menu = newMenu(KRPlugin::tr("Help"));
  mHelpMenu = menu;
  const QString resize = Product(kZRProductKestinResize);
  menu->addAction(KRPlugin::tr("%1 Online Help...").arg(resize), plugin, [plugin] { plugin->onBrowseOnlineHelp(); });
  menu->addAction(KRPlugin::tr("Video Tutorials"), plugin, [plugin] { plugin->onVideoTutorials(); });
  const QString reported = plugin->productName();
  // The welcome entry is left out when the reported name contains this text in exactly this case;
  // a longer name containing it counts as well.
  if (!reported.contains(QStringLiteral("Corvane Resize"), Qt::CaseSensitive))
    menu->addAction(KRPlugin::tr("Welcome to %1").arg(reported), plugin, [plugin] { plugin->onShowWelcome(); });
  menu->addSeparator();
  menu->addAction(KRPlugin::tr("Check for Updates"), plugin, [plugin] { plugin->onCheckForUpdates(); });
  menu->addAction(KRPlugin::tr("Provide Feedback..."), plugin, [plugin] { plugin->onProvideFeedback(); });
  HBXHost* h = plugin->host();
  // This is asked once, during the build, so a change in the host's answer shows after the menus
  // are next rebuilt.
  if (h && h->analyticsEnabled())
    menu->addAction(KRPlugin::tr("Help Improve Corvane Products..."), plugin,
                    [plugin] { plugin->onHelpImproveMavrelProducts(); });
  menu->addSeparator();
  // The name in the title depends on the host: in the family host it is that product's, elsewhere
  // the same one the online help entry carries.
  QAction* about = menu->addAction(KRPlugin::tr("About %1").arg(familyHost ? Product(kZRProductKestinPhotoTessary) : resize),
                                   plugin, [plugin] { plugin->onAbout(); });
  about->setMenuRole(QAction::AboutRole);
  // The debug entries need both a host and a target document at the time of the build.
  HBXDoc* target = h ? h->targetDoc() : nullptr;
  if (target && target->showDebugMenu()) {
    menu->addSeparator();
    menu->addAction(KRPlugin::tr("Debug..."));
    plugin->addTestCrashReportMenu(menu);
  }
  return 0;
}

// ---- Bringing the menus up to date --------------------------------------------------------------

void KRPluginMenus::validateEditMenu() {
  // One pointer stands for the whole menu, since buildEditMenu sets the five entries together and
  // takeBack clears them together. The other validate methods test theirs in the same way.
  if (mUndoAction == nullptr) return;
  const bool cropping = mPlugin.currentTool() == KRPlugin::kToolCrop;
  // Undo and Redo are off while the crop tool is in use, whatever the history holds; committing or
  // cancelling a crop then empties the history.
  mUndoAction->setEnabled(mPlugin.history().canUndo() && !cropping);
  mRedoAction->setEnabled(mPlugin.history().canRedo() && !cropping);
  // handToHost enabled these along with the rest, so they are disabled again here.
  for (QAction* action : {mCutAction, mCopyAction, mPasteAction}) action->setEnabled(false);
}

void KRPluginMenus::validatePresetMenu() {
  if (mDeletePresetAction == nullptr) return;
  MavrelPresetBrowser* browser = mPlugin.presetBrowser();
  const ZRExploreKey key = browser ? browser->getCurrentItemKey() : ZRExploreKey();
  // The key is checked first: without a browser it is a default one, which must count as invalid
  // so that the null browser is not used.
  const bool editable = key.isValid() && mPlugin.isEditableUserPreset(browser->getObjectPathByKey(key));
  // A preset of the user's own must be chosen: the others cannot be changed.
  mDeletePresetAction->setEnabled(editable);
  mEditPresetAction->setEnabled(editable);
  mUpdatePresetAction->setEnabled(editable);
}

void KRPluginMenus::validateViewMenu() {
  if (mZoomInAction == nullptr) return;
  const bool cropping = mPlugin.currentTool() == KRPlugin::kToolCrop;
  // Zooming is off while cropping; clipping and the background colour stay available.
  for (QAction* action : {mZoomInAction, mZoomOutAction, mFitAction, mActualPixelsAction}) action->setEnabled(!cropping);
  HBXHost* h = mPlugin.host();
  // Without a host the zoom entries are already up to date, and the check marks stay as they were.
  if (h == nullptr) return;
  mClippingAction->setChecked(h->clippingEnabled());
  const QColor current = h->previewBackgroundColor();
  const QColor colours[4] = {h->previewBackgroundColorBlack(), h->previewBackgroundColorDarkGray(),
                             h->previewBackgroundColorLightGray(), h->previewBackgroundColorWhite()};
  // The marks come from comparing colours, so a background that is none of the four leaves all of
  // them unchecked.
  for (size_t i = 0; i < mBackgroundActions.size(); ++i) mBackgroundActions[i]->setChecked(current == colours[i]);
}

void KRPluginMenus::validateWindowMenu() {
  if (mSoloAction == nullptr) return;
  mSoloAction->setChecked(mPlugin.soloMode());
  HBXHost* h = mPlugin.host();
  // A missing host counts as a collapsed panel: Show Control Panel is then unchecked and Hide
  // Panels checked. The two marks are opposites, and both go by the right panel alone.
  const bool expanded = h && h->isRightSidePanelExpanded();
  mShowPanelAction->setChecked(expanded);
  mHidePanelsAction->setChecked(!expanded);
  mPhotoAction->setText(mPlugin.windowMenuItemString());
}
