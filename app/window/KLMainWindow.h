// KLMainWindow: the application's single main window and the modules' host: the menu bar
// (KLWindowMenus), the module toolbar, the left and right side panels, the environment
// stack in the centre (where modules show their views) with the apply buttons under it, the
// window's placement (KLWindowPlacement), the welcome page (KLWelcomePage), the close path
// and the local command server's dispatch. Its start-up runs through KLWindowStartup, which
// also holds what the start-up starts besides the window's own parts (the services object,
// the process services, the command server).
//
// The modules' host is an object of its own that the window owns (KLMainWindowHost): the
// modules see only that, and it works on the window's parts.
//
// Main thread only. sInstance is the window while it exists.
#pragma once

#include "KLAppContext.h"
#include "KLDocWindow.h"
#include "KLMainWindowHost.h"
#include "KLModuleWindow.h"
#include "KLWelcomePage.h"
#include "KLWindowDocuments.h"
#include "KLWindowMenus.h"
#include "KLWindowPlacement.h"
#include "KLWindowStartup.h"

#include <ZRQtBase/ZRQtServerMsg.h>
#include <ZRWidgets/MavrelMainWindow.h>

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class BRPreview;
class QCheckBox;
class QComboBox;
class QSplitter;
class QStackedWidget;
class QToolButton;
class ZRCoreView;
class ZRWelcomeWindow;
class QTabWidget;
class KLShutdownCmd;
class KLFunctionalTestProvider;
class KLToolbox;
class KLPluginMgr;
class KLToolViewCtrlr;
class KLFileOpModuleSide;
class KLPluginSwitchInfo;
class KLOpenInfo;
class MavrelVToolbar;
class QPushButton;
class QVBoxLayout;

class KLDoc;
class KLDocEditOptions;
class KLFilmstrip;
class KLFilmstripView;
class KLDocTab;
class KLNavigator;
class KLPreviewOffOverlay;
class MavrelNavigatorLoupeControlsWidget;
class MavrelNavigatorLoupePane;
class MavrelGroupButtonsWidget;
class MavrelFilterBrowser;
class MavrelPresetBrowser;
class MavrelPane;
class LayerUndoObject;
class KLShareCtrlr;
class HBXShareManager;
class KLShareJob;
class QAction;
class QTimer;

class KLMainWindow : public MavrelMainWindow, public KLDocWindow, public KLModuleWindow {
  Q_OBJECT
  // The host works on the window's parts as the window does.
  friend class KLMainWindowHost;

 public:
  static KLMainWindow* sInstance;

  // The window over the services of `context` (copied); it hands the context to the
  // module manager, the modules and the parts it makes.
  explicit KLMainWindow(const KLAppContext& context, QWidget* parent = nullptr);
  ~KLMainWindow() override;

  const KLAppContext& context() const { return mContext; }

  // Builds the window's parts and starts the local command server: 0, or the failing
  // step's result (logged with its line).
  int32_t initialize();

  bool isClosing() const override { return mClosing; }
  bool launchFinished() const override { return mLaunchFinished; }
  void setLaunchFinished(bool finished) { mLaunchFinished = finished; }

  // The share services the share button offers (borrowed), given by the window's maker
  // before initialize; a window given none has no share button.
  void setShareManager(HBXShareManager* shares) { mShares = shares; }
  // The module manager the window runs (borrowed); the shared one unless set before
  // initialize (tests).
  void setPluginMgr(KLPluginMgr* manager);
  KLPluginMgr* pluginMgr() const;
  MavrelVToolbar* moduleToolbar() const { return mModuleToolbar; }
  MavrelVToolbar* toolBar() const { return mToolBar; }
  KLToolViewCtrlr* toolViewCtrlr() const { return mToolView.get(); }

  // Environments: one central widget per module environment, shown one at a time.
  QString pluginEnvironment() const override { return mEnvironment; }
  void setPluginEnvironment(const QString& name) override;

  void updateWindowTitle();
  void bringToFront() override;

  // ---- KLAppWindow --------------------------------------------------------------------------
  QWidget* widget() override { return this; }
  HBXHost* host() override { return &mHost; }

  // ---- Module flow --------------------------------------------------------------------------
  // Whether the requested document module may start now: not while a switch is under way.
  bool shouldSwitchToPlugin(KLPluginSwitchInfo& request) override;
  void setApplyButtonsEnabled(bool enabled) override;
  void updateApplyButtonText(const QString& cancelText, const QString& doneText, const QString& cancelToolTip,
                             const QString& doneToolTip) override;
  // Whether the module shown has Done and Cancel to offer; a button without a label is
  // hidden either way.
  void setApplyButtonsVisible(bool visible) override;
  void setResetAllButtonVisible(bool visible) override;
  void setResetButtonVisible(bool visible) override;
  void setSyncButtonVisible(bool visible) override;
  void setSaveAndCloseButtonsVisible(bool visible) override;
  void setModuleFrameVisible(bool visible) override;
  bool isModuleFrameVisible() const;
  // Whether the filmstrip under the photo view is open (false while there is none).
  bool isFilmstripExpanded() const override;
  void setFilmstripExpanded(bool expanded) override;
  // The browse module's central widget (view index 6), made with the window.
  BRPreview* browsePreview() const { return mBrowsePreview; }
  HBXViewIndex viewIndex() const { return mViewIndex; }
  // The browse module's core view, on which the detail and compare views draw (view
  // indexes 1 to 3); its controller and the navigator's.
  ZRCoreView* preview2() const { return mBrowseCoreView; }
  bool isFilmstripViewAllowed() const { return mFilmstripViewAllowed; }
  // The filmstrip's row of thumbnails shows while the filmstrip is expanded in a view that
  // allows it (the detail, compare and editing views of a module that allows it).
  void updateFilmstripVisibility();
  // The apply buttons (for the module flow and tests).
  QPushButton* doneButton() const { return mDoneButton; }
  QPushButton* cancelButton() const { return mCancelButton; }
  bool isBatchRunning() const override { return mBatchRunning; }
  bool isModuleWizardRunning() const override { return mWizardRunning; }
  bool isProxyRunActive() const override { return mProxyRunActive; }
  // Launched for one module ("--one-plugin"): the module buttons stay disabled.
  bool launchedForSingleModule() const override { return mSingleModule; }
  void setLaunchedForSingleModule(bool single) { mSingleModule = single; }

  // ---- What the host object (KLMainWindowHost) asks of the window besides its fields --------------
  // The warning of a tool that works on one layer chosen with several selected.
  void warnUserOfMultipleSelections();
  void warnUserOfMaxMaskBugs();
  KLPreviewOffOverlay* previewOffOverlay() const;
  void setCopiedMask(LayerUndoObject* mask);  // retained; null clears
  void showPublishPreferences() override;
  // The welcome page while it shows (lent), else null.
  ZRWelcomeWindow* welcomeWindow() const;

  // ---- Documents --------------------------------------------------------------------------------
  // Tells the user the photo `name` could not be opened, with the failure's code.
  void showDocOpenedErrorDialog(const QString& name, int code) override;
  // The newly opened document's tab and navigator, selected (KLWindowDocuments).
  void showOpenedDoc(KLDoc* doc, bool inTab) override;
  // Saves through the document queue; a failure offers Retry, Save As and Cancel. Save-as
  // asks for the path. 0, 1007 when cancelled, or the failure.
  int32_t DoSave(KLDoc* doc, KLSaveInfo& info) override;
  void DoClose() override;
  // Save, Don't Save or Cancel for a current document with unsaved changes.
  bool verifyWithUser() override;
  int tabIndexOfDoc(KLDoc* doc) override;
  void RemoveTab(int index) override;
  KLDocTab* getDocTab(int index) const;
  QTabWidget* docTabs() const { return mDocuments.tabs(); }
  // The navigator pane at the top of the right panel: its tabs (header()) and the
  // navigator stack in it, which holds one navigator-and-loupe widget per document tab.
  MavrelNavigatorLoupePane* navigatorPaneContainer() const override { return mNavigatorPane; }
  // The left panel's group page (its tab shows while a module's browser is there): the
  // front browser's group buttons above the stack of browsers.
  MavrelGroupButtonsWidget* leftGroupButtons() const { return mLeftGroupButtons; }
  QStackedWidget* leftGroupStack() const { return mLeftGroupStack; }
  KLNavigator* navigator() const override { return mNavigator; }
  // The navigator widget of the document's tab, or null.
  MavrelNavigatorLoupeControlsWidget* navigatorWidget(const KLDoc* doc) const;
  // Fills the info pane of the document's navigator widget from the document and its file.
  void reloadNavigatorInfo(KLDoc* doc) override;
  // The document is shown in the previewer a module asks for (its tab makes the view it
  // lacks); the navigator offers what that previewer has: the core view has no loupe yet.
  void setupPreviewer(KLDoc* doc, HBXPreviewer kind) override;

  // Work that keeps the window from closing; later parts of the application set these.
  void setModuleWizardRunning(bool running) override { mWizardRunning = running; }
  void setBatchRunning(bool running) { mBatchRunning = running; }
  void setProxyRunActive(bool active) override { mProxyRunActive = active; }
  void setDocumentOpen(bool open) { mDocOpen = open; }
  // Whether the window may close now; false also warns the user.
  bool canClose();

  // The application services object (update check, analytics); lent.
  KLToolbox* toolbox() const { return mStartup.toolbox(); }
  // The window's part of the shut-down: the command server stops taking requests on the
  // shut-down thread and is stopped and unpublished on the main thread.
  void addShutdownSteps(KLShutdownCmd& command);
  // The name the command server is published under; empty (the default) is the product's
  // display name, which peers browse for. Tests running windows side by side set their own.
  static void setServiceName(const QString& name);
  // Whether the command server is published for discovery.
  bool isServicePublished() const { return mStartup.server().isPublished(); }

  // ---- Sharing ----------------------------------------------------------------------------
  // The share button and its menu, the share job and its outcome; null before initialize.
  KLShareCtrlr* share() const { return mShare.get(); }
  void createShareJobActiveContent(KLShareJob* job) override;

  // The local command server's port; 0 when it is not running.
  uint16_t serverPort() const { return mStartup.server().port(); }
  // Opens what a launch or a second start names (KLMainWindowOpen.cpp): preset packages
  // are installed, preset files imported, and photos and folders go with a switch to the
  // module the request names, else the host module: a module that edits documents opens
  // the photos, the browser shows them (a folder, or a photo in its folder). True when a
  // switch was started for them; false when the request named none or the switch was
  // refused.
  bool fileOpen(KLOpenInfo& request);

 signals:
  // The tab-selected notices of the side panels: the selected tab's name.
  void leftTabSelected(const QString& name);
  void rightTabSelected(const QString& name);

 public slots:
  // For the layers and resize modules after activation; their hidden previews land with
  // them.
  void showHiddenPreviewsSlot() override {}
  void serverRequestSlot(const ZRQtServerMsg& message);
  void fileOpenSlot(const QStringList& arguments);
  void showDebugDialog();
  void showDebugOptionsDialog();
  // For developers: converts the legacy presets of every "TestPresets" folder of the
  // product's data folders, on a worker behind a busy progress. The number of folders
  // converted.
  int onTestPresetConverter() override;
  // The "TestPresets" folders the run above converts.
  QStringList testPresetFolders() const;
  // The share button follows what the current module offers.
  void onUpdateShareExportButtons() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The window's placement and every setting, written to disk.
  void saveSettings();

 private:
  // The frame in the pane column that holds a module's panel, or null.
  MavrelPane* panelFrame(MavrelPaneControlsWidget* pane) const;
  int32_t createPanels();
  int32_t initializePlugins();
  // The share folder (emptied of an earlier run's pictures), the share button and its menu.
  int32_t initializeSharing();
  // The left panel's preset browser (the editing module's looks, in "PRESETS") and filter
  // browser (the filters' styles, in "FILTERS"), over the settings service's presets,
  // each drawing its presets on the photo the editing module hands it.
  int32_t createPresetBrowser();
  int32_t createFilterBrowser();
  // The browsers go before the services they read (at shut-down, after the modules).
  void deletePresetBrowsers();
  void shutdownServices();
  // The browse environment: the browse tool bar over the stack of views (grid and browse
  // widget first).
  QWidget* createBrowseEnvironment();
  QWidget* createModuleArea();

  // First, so that every part made with the window can be handed it.
  const KLAppContext mContext;
  QTabWidget* mLeftTabs = nullptr;
  QTabWidget* mRightTabs = nullptr;
  // The pages of the "PRESETS" and "FILTERS" tabs and the browsers on them (children).
  QWidget* mPresetsPage = nullptr;
  QWidget* mFiltersPage = nullptr;
  QPointer<MavrelPresetBrowser> mPresetBrowser;
  QPointer<MavrelFilterBrowser> mFilterBrowser;
  // The right panel: the navigator pane above the right tabs (children of the panel).
  QWidget* mRightPanel = nullptr;
  MavrelNavigatorLoupePane* mNavigatorPane = nullptr;
  KLNavigator* mNavigator = nullptr;  // the navigator pane's content
  // The navigator widgets of the document tabs by document id (children of the navigator's
  // stack; each goes with its tab).
  QHash<int32_t, QPointer<MavrelNavigatorLoupeControlsWidget>> mNavigatorWidgets;
  void createNavigatorPane();
  // The group page: a tab of the left panel, hidden while no module's browser is there.
  QWidget* mLeftGroupPage = nullptr;
  MavrelGroupButtonsWidget* mLeftGroupButtons = nullptr;  // child of the page
  QStackedWidget* mLeftGroupStack = nullptr;              // child of the page; lent browsers
  struct LeftGroupEntry {
    QPointer<QWidget> browser;  // the module's; a deleted one drops out
    int32_t groupButtons = 0;
    std::function<void(int)> clicked;
  };
  QList<LeftGroupEntry> mLeftGroupEntries;  // the last is in front
  void createLeftGroupPage();
  // Shows the front browser with its buttons, or hides the page when none is left.
  void showFrontLeftGroup();
  void addNavigatorWidget(KLDoc* doc);
  void removeNavigatorWidget(KLDoc* doc);
  QStackedWidget* mEnvironmentStack = nullptr;
  MavrelVToolbar* mModuleToolbar = nullptr;
  QWidget* mModuleFrame = nullptr;
  QWidget* mApplyBar = nullptr;
  QPushButton* mResetAllButton = nullptr;
  QPushButton* mResetButton = nullptr;
  QPushButton* mSyncButton = nullptr;
  QPushButton* mSaveButton = nullptr;
  QPushButton* mCloseButton = nullptr;
  QPushButton* mCancelButton = nullptr;
  QPushButton* mDoneButton = nullptr;
  bool mApplyButtonsShown = true;
  bool mApplyButtonsEnabled = false;
  QVBoxLayout* mRightPanes = nullptr;
  MavrelPanes* mBrowsePanes = nullptr;  // the browse module's panes in the left panel
  // The editing module's pane lists in the right panel's two tabs (children of the tabs).
  MavrelPanes* mOverallSettingsAddPanes = nullptr;
  MavrelPanes* mOverallSettingsPanes = nullptr;
  MavrelPanes* mLocalAdjustmentsAddPanes = nullptr;
  MavrelPanes* mLocalAdjustmentsPanes = nullptr;
  QStackedWidget* mViewStack = nullptr;
  // The tool well: the bar of tool buttons left of the module's view, the chosen tool's
  // option bar above it, both run by the tool view controller.
  MavrelVToolbar* mToolBar = nullptr;
  QStackedWidget* mToolOptions = nullptr;
  std::unique_ptr<KLToolViewCtrlr> mToolView;
  BRPreview* mBrowsePreview = nullptr;
  // The detail and compare views' core view and controllers (KLMainWindowBrowseViews.cpp).
  void createBrowseCoreView(QWidget* toolbar);
  void releaseBrowseCoreView();
  // Save and Close act on the current document: without one they are disabled.
  void updateSaveAndCloseEnabled();
  void showBrowseView(HBXViewIndex index);
  ZRCoreView* mBrowseCoreView = nullptr;                    // a page of the view stack
  ZRCoreViewController* mBrowseViewController = nullptr;    // retained
  ZRCoreViewController* mBrowseNavController = nullptr;     // retained
  MavrelViewModeWidget* mViewModes = nullptr;               // in the browse tool bar
  QCheckBox* mLockPanZoom = nullptr;                        // in the browse tool bar
  QToolButton* mCompareSync = nullptr;                      // in the browse tool bar
  QComboBox* mPreviewModeCombo = nullptr;
  MavrelSortComboBox* mSortCombo = nullptr;
  MavrelSmallBigSliderWidget* mSizeSlider = nullptr;
  QCheckBox* mShowSubfolders = nullptr;
  KLFilmstrip* mFilmstrip = nullptr;  // owned
  KLFilmstripView* mFilmstripView = nullptr;  // child
  KLWindowMenus mMenus{*this};  // the menu bar: the window's own menus and the modules'
  // The window's size, place and state and its side panels, as stored and per module.
  KLWindowPlacement mPlacement{*this, mContext};
  // The start-up's steps and what they started that is not the window's own: the services
  // object, the process services, the command server (stopped at shut-down).
  KLWindowStartup mStartup{*this, mContext, [this](const ZRQtServerMsg& message) { serverRequestSlot(message); }};
  // The document tabs and what is asked of the user about their documents.
  KLWindowDocuments mDocuments;
  QPointer<KLPluginMgr> mPluginMgr;  // borrowed; null for the shared one
  KLWelcomePage mWelcome{*this, KLServiceAsk{mContext, &KLAppContext::settings}};  // the welcome page and who waits for it to close
  QPointer<KLPreviewOffOverlay> mPreviewOff;  // child window, from addPreviewButton to removePreviewButton
  HBXBrowseServices* mBrowseServices = nullptr;  // retained
  HBXViewIndex mViewIndex = -1;
  bool mFilmstripViewAllowed = false;
  bool mSingleModule = false;
  QMap<QString, QWidget*> mEnvironments;  // widgets owned by the stack
  QString mEnvironment;
  bool mClosing = false;
  bool mLaunchFinished = false;
  bool mWizardRunning = false;
  bool mBatchRunning = false;
  bool mProxyRunActive = false;
  bool mDocOpen = false;
  LayerUndoObject* mCopiedMask = nullptr;  // retained
  std::vector<KLDoc*> mMadeDocs;  // one reference each, from makeDoc to closeDoc
  HBXShareManager* mShares = nullptr;  // borrowed
  std::unique_ptr<KLShareCtrlr> mShare;
  // The modules' side of the file operations while this window runs them.
  std::unique_ptr<KLFileOpModuleSide> mFileOpModules;
  std::unique_ptr<KLFunctionalTestProvider> mFunctionalTests;  // made on the first "test" request
  KLMainWindowHost mHost{*this, mContext};  // the modules' host
};
