#include "KLMainWindow.h"

#include "KLPaneListScrollArea.h"
#include "KLPreviewOffOverlay.h"
#include "KLToolOptionsRow.h"

#include "KLDoc.h"

#include "BLPlugin.h"

#include "KLLayersPlugin.h"

#include "BRGridView.h"
#include "BRPhotoCacheParams.h"
#include "BRPreview.h"
#include "KLBrowseServices.h"
#include "BRAlbumNameDialog.h"
#include "BRAlbumParams.h"
#include "BRAlbumsPane.h"
#include "BRController.h"
#include "BRPlugin.h"
#include "KLConduitBrowseHooks.h"
#include "KLConduitMgr.h"
#include "KLConfigDlg.h"
#include "KLDefaultPresets.h"
#include "KLDocMgr.h"
#include "KLDocMgrPluginSide.h"
#include "KLEmitter.h"
#include "KLFileOpModuleSide.h"
#include "KLFileOpService.h"
#include "KLFunctionalTestProvider.h"
#include "KLToolViewCtrlr.h"
#include "KLFilmstrip.h"
#include "KLFilmstripView.h"
#include "KLHostConfig.h"
#include "KLLaunchArguments.h"
#include "KLOpenInfo.h"
#include "KLPresetPkgMgr.h"
#include "FTPlugin.h"
#include "KLPluginMgr.h"
#include "KLProxyMgr.h"
#include "KLWatermarkPlugin.h"
#include "KLSettings.h"
#include "KLShareCtrlr.h"
#include "KLShareJob.h"
#include "KLShutdownCmd.h"
#include "KLUtils.h"
#include "PCPlugin.h"
#include "PCStackTester.h"
#include "YSBrowseHooks.h"
#include "YSCtrlr.h"

#include <HBX/HBXBrowseServices.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtBase/ZRQtLocalServer.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPaneBase.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelSmallBigSliderWidget.h>
#include <ZRWidgets/MavrelSortComboBox.h>
#include <ZRWidgets/MavrelVToolbar.h>
#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <CoreFoundation/CFArray.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

KLMainWindow* KLMainWindow::sInstance = nullptr;

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

const char kEmptyEnvironment[] = "empty";

// The browse module's controller, or null while the module does not run (never made here).
BRController* browseController() {
  BRPlugin* browse = BRPlugin::existingInstance();
  return browse != nullptr ? browse->controller() : nullptr;
}

// The browse module's albums pane, or null while the module does not run.
BRAlbumsPane* browseAlbums() {
  BRController* controller = browseController();
  return controller != nullptr ? controller->albumsPane() : nullptr;
}

void installConduitBrowseHooks() {
  KLConduitBrowseHooks hooks;
  hooks.available = [] { return browseAlbums() != nullptr; };
  hooks.albumNameValid = [](const QString& name) { return BRAlbumNameDialog::isValidName(name); };
  hooks.albumNameUnique = [](const QString& name) {
    BRAlbumsPane* albums = browseAlbums();
    bool unique = false;
    return albums != nullptr && albums->albumNameIsUnique(name, unique) == 0 && unique;
  };
  hooks.createAlbum = [](const QString& name, const QStringList& photos) -> int32_t {
    BRAlbumsPane* albums = browseAlbums();
    if (albums == nullptr) return kZRObjectNotObtainedErr;
    BRAlbumParams params;
    params.name = name;
    QList<ZRQtPath> files;
    for (const QString& photo : photos) files.append(ZRQtPath(photo));
    return albums->createMigrationAlbum(params, files);
  };
  hooks.addCataloguedFolders = [](const QStringList& folders) {
    QList<KLConduitRefusal> refusals;
    BRPlugin* browse = BRPlugin::existingInstance();
    BRController* controller = browse != nullptr ? browse->controller() : nullptr;
    if (controller == nullptr) return refusals;
    controller->setCurrentViewStrategyType(kBRViewStrategyFavoritesOverview, false);
    // A path made without the folder flag is refused as "not a folder": only a file is
    // made so (a missing path is refused for being missing).
    QList<ZRQtPath> paths;
    for (const QString& folder : folders) {
      const QFileInfo info(folder);
      paths.append(ZRQtPath(folder, !info.exists() || info.isDir()));
    }
    for (const BRFoldersPaneUtils::Refusal& refusal : controller->folders()->addFavoriteFoldersFromPeer(paths))
      refusals.append({refusal.title, refusal.text});
    return refusals;
  };
  KLConduitBrowseHooks::install(hooks);
}

BRPhotoCacheParams* browseCacheParamsSource() {
  static BRPhotoCacheParams sSource(&browseController);
  return &sSource;
}

}  // namespace

KLMainWindow::KLMainWindow(const KLAppContext& context, QWidget* parent)
    : MavrelMainWindow(parent),
      mContext(context),
      mDocuments(*this, KLServiceAsk{mContext, &KLAppContext::docMgr}, KLServiceAsk{mContext, &KLAppContext::drawMgr},
                 mContext.hostConfig(),
                 {[this](KLDoc* doc) { addNavigatorWidget(doc); },
                  [this](KLDoc* doc) {
                    removeNavigatorWidget(doc);
                    if (mPreviewOff != nullptr) mPreviewOff->clearPreviewer();
                  }}) {
  sInstance = this;
  KLAppWindow::install(this);
  // Drops of presets, the settings markers of renamed photos and the extras manager reach
  // the modules from the file operations while a window runs them.
  mFileOpModules = std::make_unique<KLFileOpModuleSide>(mContext);
  mContext.fileOps().setModules(mFileOpModules.get());
  // Photo builders take the browse module's disk-cache parameters of a catalogued photo.
  KLPhotoCacheParamsSource::install(browseCacheParamsSource());
  setObjectName(QStringLiteral("KLMainWindow"));
}

KLMainWindow::~KLMainWindow() {
  // A share ends with the window: its pictures go and the progress delay comes back.
  mShare.reset();
  // Modules started against this window are shut down before it goes (the quit path has
  // done so already): a module kept for a later window must not ask this one anything.
  if (pluginMgr() != nullptr) {
    pluginMgr()->shutdown();
    pluginMgr()->setMainWindow(nullptr);
  }
  mContext.proxyMgr().setMainWindow(nullptr);
  // So are the services it started, after the modules that listen to them, and the picture
  // caches the modules let go of are closed cleanly (their queued pictures written, their
  // indexes closed) rather than left open until the process ends. After a quit this finds
  // nothing left to do.
  shutdownServices();
  // Browsers the modules lent to the left panel stay theirs.
  for (const LeftGroupEntry& entry : mLeftGroupEntries)
    if (entry.browser != nullptr) entry.browser->setParent(nullptr);
  mLeftGroupEntries.clear();
  if (mBrowseServices != nullptr) mBrowseServices->Release();
  mStartup.server().stop(false);
  releaseBrowseCoreView();
  setCopiedMask(nullptr);
  // Scratch documents a module made and did not close.
  for (KLDoc* doc : mMadeDocs) doc->Release();
  mMadeDocs.clear();
  mStartup.shutdown();
  KLAppWindow::uninstall(this);
  if (sInstance == this) {
    sInstance = nullptr;
    mContext.fileOps().setModules(nullptr);
    KLPhotoCacheParamsSource::uninstall(browseCacheParamsSource());
  }
}

int32_t KLMainWindow::initialize() {
  updateWindowTitle();
  KLWindowStartup::WindowSteps steps;
  steps.panels = [this] { return createPanels(); };
  steps.menuBar = [this] { return mMenus.build(); };
  steps.presetBrowser = [this] { return createPresetBrowser(); };
  steps.filterBrowser = [this] { return createFilterBrowser(); };
  steps.modules = [this] { return initializePlugins(); };
  steps.sharing = [this] { return initializeSharing(); };
  const int32_t result = mStartup.run(steps);
  if (result != 0) return result;
  mPlacement.read();
  return 0;
}

int32_t KLMainWindow::initializeSharing() {
  if (mShares != nullptr)
    mShare = std::make_unique<KLShareCtrlr>(this, mContext, mModuleFrame, [this] { return pluginMgr(); }, mShares);
  return 0;
}

void KLMainWindow::createShareJobActiveContent(KLShareJob* job) {
  if (mShare != nullptr) mShare->createShareJobActiveContent(job);
}

void KLMainWindow::onUpdateShareExportButtons() {
  if (mShare != nullptr) mShare->updateButton();
}

int32_t KLMainWindow::createPanels() {
  // Panel pages take the theme's background until modules fill them.
  auto page = [] {
    auto* widget = new QWidget();
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(ZRTheme::BACKGROUND_COLOR));
    widget->setPalette(palette);
    return widget;
  };
  mLeftTabs = new QTabWidget();
  mLeftTabs->setObjectName(QStringLiteral("LeftTabs"));
  mLeftTabs->setElideMode(Qt::ElideRight);
  // The browse module puts its panes (sources, albums, filter, recent) at the top of the
  // left panel's first tab.
  QWidget* browse = page();
  auto* browseLayout = new QVBoxLayout(browse);
  browseLayout->setContentsMargins(0, 0, 0, 0);
  mBrowsePanes = new MavrelPanes();
  mBrowsePanes->setObjectName(QStringLiteral("BrowsePanes"));
  browseLayout->addWidget(mBrowsePanes);
  browseLayout->addStretch(1);
  mLeftTabs->addTab(browse, tr("BROWSE"));
  mPresetsPage = page();
  mLeftTabs->addTab(mPresetsPage, tr("PRESETS"));
  // The effects filters' list; shown while the effects personality is active.
  mFiltersPage = page();
  mLeftTabs->addTab(mFiltersPage, tr("FILTERS"));
  mLeftTabs->setTabVisible(mLeftTabs->count() - 1, false);
  createLeftGroupPage();
  mRightTabs = new QTabWidget();
  mRightTabs->setObjectName(QStringLiteral("RightTabs"));
  // A tab name longer than its share of a narrow panel ends in "…" instead of being cut
  // mid-letter behind the scroll arrows.
  mRightTabs->setElideMode(Qt::ElideRight);
  // The editing module's pane lists: under each tab the head panes (the Overall Settings
  // pane), then the filter panes, then the panes other modules add, in one scrolling page.
  auto panesPage = [&](const char* name, MavrelPanes*& head, MavrelPanes*& panes) {
    QWidget* content = page();
    // The tab widget's style sheet (below) keeps the window's palette from the pages: the
    // panes' labels and check boxes get the theme's text colours here, as the browse
    // panes' have, instead of the platform's black on the dark page.
    content->setStyleSheet(ZRWidgetsReplaceThemedProperties(QStringLiteral(
        "QLabel, QCheckBox, QRadioButton { color: THEME_TEXT_COLOR; }"
        "QLabel:disabled, QCheckBox:disabled, QRadioButton:disabled { color: THEME_DISABLED_TEXT_COLOR; }")));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head = new MavrelPanes();
    head->setObjectName(QString::fromLatin1(name) + QStringLiteral("AddPanes"));
    panes = new MavrelPanes();
    panes->setObjectName(QString::fromLatin1(name) + QStringLiteral("Panes"));
    layout->addWidget(head);
    layout->addWidget(panes);
    auto* scroll = new KLPaneListScrollArea(content);
    return std::make_pair(scroll, layout);
  };
  auto overall = panesPage("OverallSettings", mOverallSettingsAddPanes, mOverallSettingsPanes);
  mRightPanes = overall.second;
  mRightPanes->addStretch(1);
  mRightTabs->addTab(overall.first, tr("OVERALL SETTINGS"));
  auto local = panesPage("LocalAdjustments", mLocalAdjustmentsAddPanes, mLocalAdjustmentsPanes);
  local.second->addStretch(1);
  mRightTabs->addTab(local.first, tr("LOCAL ADJUSTMENTS"));
  // Tab headers in the theme's colours: the platform style paints them light, where the
  // theme's light text could not be read.
  const QString tabStyle = ZRWidgetsReplaceThemedProperties(QStringLiteral(
      "QTabWidget::pane { border: 1px solid THEME_BORDER_COLOR; }"
      "QTabBar::tab { background: THEME_HEADER_BACKGROUND_COLOR; color: THEME_DISABLED_TEXT_COLOR;"
      " padding: 5px 12px; border: none; border-bottom: 2px solid THEME_HEADER_BACKGROUND_COLOR; }"
      "QTabBar::tab:selected { color: THEME_SELECTED_TEXT_COLOR; border-bottom: 2px solid THEME_ACCENT_COLOR; }"
      "QTabBar::tab:hover { color: THEME_TEXT_COLOR; }"));
  mLeftTabs->setStyleSheet(tabStyle);
  // The right panel's two tab names ("OVERALL SETTINGS", "LOCAL ADJUSTMENTS") need all of
  // its width: narrower sides let them read whole instead of ending in "…".
  mRightTabs->setStyleSheet(tabStyle + QStringLiteral("QTabBar::tab { padding: 5px 6px; }"));
  connect(mLeftTabs, &QTabWidget::currentChanged, this,
          [this](int index) { emit leftTabSelected(mLeftTabs->tabText(index)); });
  connect(mRightTabs, &QTabWidget::currentChanged, this,
          [this](int index) { emit rightTabSelected(mRightTabs->tabText(index)); });

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setObjectName(QStringLiteral("HorzSplitter"));
  splitter->addWidget(mLeftTabs);
  splitter->addWidget(createModuleArea());
  createNavigatorPane();
  splitter->addWidget(mRightPanel);
  splitter->setChildrenCollapsible(true);
  // The module area takes what the window gains or a hidden panel frees; the panels keep
  // their widths.
  splitter->setStretchFactor(KLWindowPlacement::kLeftPanelIndex, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setStretchFactor(KLWindowPlacement::kRightPanelIndex, 0);
  mPlacement.setPanels(splitter, mLeftTabs, mRightTabs, mRightPanel);

  // The module toolbar runs down the window's left edge, beside the panels.
  mModuleFrame = new QWidget();
  mModuleFrame->setObjectName(QStringLiteral("ModuleFrame"));
  auto* frameLayout = new QVBoxLayout(mModuleFrame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  mModuleToolbar = new MavrelVToolbar();
  mModuleToolbar->setObjectName(QStringLiteral("ModuleToolbar"));
  mModuleToolbar->setMinimumWidth(90);
  frameLayout->addWidget(mModuleToolbar);
  auto* central = new QWidget();
  auto* centralLayout = new QHBoxLayout(central);
  centralLayout->setContentsMargins(0, 0, 0, 0);
  centralLayout->setSpacing(0);
  centralLayout->addWidget(mModuleFrame);
  centralLayout->addWidget(splitter, 1);
  setCentralWidget(central);
  return 0;
}

QWidget* KLMainWindow::createModuleArea() {
  auto* area = new QWidget();
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mEnvironmentStack = new QStackedWidget();
  mEnvironmentStack->setObjectName(QStringLiteral("EnvironmentStack"));
  auto* empty = new QWidget();
  empty->setObjectName(QStringLiteral("EmptyModuleArea"));
  mHost.registerEnvironment(QString::fromLatin1(kEmptyEnvironment), empty);
  mHost.registerEnvironment(QString::fromLatin1(kHBXPluginEnvironmentLayers), createBrowseEnvironment());
  mHost.registerEnvironment(QString::fromLatin1(kHBXPluginEnvironmentDocuments), mDocuments.createEnvironment());
  setPluginEnvironment(QString::fromLatin1(kEmptyEnvironment));
  // The tool well stands beside every environment: the modules' tool groups.
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  mToolBar = new MavrelVToolbar();
  mToolBar->setObjectName(QStringLiteral("ToolWell"));
  mToolBar->hide();
  row->addWidget(mToolBar);
  auto* column = new QVBoxLayout();
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  mToolOptions = new QStackedWidget();
  mToolOptions->setObjectName(QStringLiteral("ToolOptions"));
  mToolOptions->hide();
  column->addWidget(new KLToolOptionsRow(mToolOptions));
  column->addWidget(mEnvironmentStack, 1);
  // The filmstrip's thumbnails under the module's view.
  mFilmstripView = new KLFilmstripView();
  mFilmstripView->hide();
  column->addWidget(mFilmstripView);
  if (mFilmstrip != nullptr) {
    mFilmstrip->setView(mFilmstripView);
    connect(mFilmstrip, &KLFilmstrip::expandedChanged, this, &KLMainWindow::updateFilmstripVisibility);
  }
  row->addLayout(column, 1);
  mToolView = std::make_unique<KLToolViewCtrlr>(KLToolServices(mContext));
  mToolView->setPluginMgr(pluginMgr());
  mToolView->initialize(this, mToolBar, mToolOptions);
  // A switched option bar shows; without one the row goes.
  connect(mToolOptions, &QStackedWidget::currentChanged, this, [this] { mHost.validateToolWell(); });
  KLEmitter* hub = KLEmitter::getSharedInstance();
  connect(hub, &KLEmitter::targetLayerChanged, mToolView.get(), &KLToolViewCtrlr::updateToolStates);
  connect(hub, &KLEmitter::targetDocumentChanged, mToolView.get(), &KLToolViewCtrlr::updateToolStates);
  connect(hub, &KLEmitter::warnOfMultipleSelections, this, &KLMainWindow::warnUserOfMultipleSelections);
  connect(hub, &KLEmitter::warnOfMaxMaskBugs, this, &KLMainWindow::warnUserOfMaxMaskBugs);
  // Commands that write a layer's pixels behind the preview's back (the retouch strokes'
  // undo and redo) ask for a redraw: the current document's canvas draws anew.
  const auto redraw = [this] {
    if (KLDoc* doc = mContext.docMgr().current()) doc->refresh(4);
  };
  connect(hub, &KLEmitter::refresh, this, redraw);
  // A layer resampled or put back by a command (a transform and its undo) is drawn anew.
  connect(hub, &KLEmitter::layerChanged, this, redraw);
  layout->addLayout(row, 1);

  // The apply buttons under the module's view; a module's activation shows the ones it uses.
  mApplyBar = new QWidget();
  mApplyBar->setObjectName(QStringLiteral("ApplyButtons"));
  auto* buttons = new QHBoxLayout(mApplyBar);
  buttons->setContentsMargins(8, 4, 8, 4);
  auto make = [this, buttons](const char* name, const QString& text) {
    auto* button = new QPushButton(text, mApplyBar);
    button->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(button);
    return button;
  };
  mResetAllButton = make("ResetAllButton", tr("Reset All"));
  mResetButton = make("ResetButton", tr("Reset"));
  mSyncButton = make("SyncButton", tr("Sync"));
  buttons->addStretch(1);
  mSaveButton = make("SaveButton", tr("Save"));
  mCloseButton = make("CloseButton", tr("Close"));
  mCancelButton = make("CancelButton", tr("Cancel"));
  mDoneButton = make("DoneButton", tr("Done"));
  // Until a module that applies its work is active, no apply button shows.
  for (QPushButton* button : {mResetAllButton, mResetButton, mSyncButton, mSaveButton, mCloseButton, mCancelButton,
                              mDoneButton})
    button->setVisible(false);
  connect(mDoneButton, &QPushButton::clicked, this, [this] { mHost.exitPlugin(kHBXExitModeApply); });
  connect(mCancelButton, &QPushButton::clicked, this, [this] { mHost.exitPlugin(kHBXExitModeCancel); });
  // Save and Close act on the current document as File › Save and File › Close do.
  connect(mSaveButton, &QPushButton::clicked, this, [this] {
    KLDocMgr* docs = &mContext.docMgr();
    if (KLDoc* doc = docs->current()) docs->save(doc);
  });
  connect(mCloseButton, &QPushButton::clicked, this, [this] { verifyWithUser(); });
  // They follow the documents: a document opened, made current or closed (queued: a closing
  // one is still current when it is announced).
  const auto follow = [this] { QTimer::singleShot(0, this, [this] { updateSaveAndCloseEnabled(); }); };
  connect(hub, &KLEmitter::docAdded, this, follow);
  connect(hub, &KLEmitter::docWillBeRemoved, this, follow);
  connect(hub, &KLEmitter::targetDocumentChanged, this, follow);
  setApplyButtonsEnabled(false);
  layout->addWidget(mApplyBar);
  return area;
}

int32_t KLMainWindow::initializePlugins() {
  KLPluginMgr* manager = pluginMgr();
  manager->setMainWindow(this);
  int32_t result = manager->initialize();
  // The filter tester joins only under the developer switch.
  if (result == 0) FTPlugin::registerDeveloperModule(manager);
  // The bundles' host choice comes before the built-in modules are added, so a start module
  // that is built in (Layers) would be replaced by the default there; it is chosen again
  // once every module is in.
  const QString startModule = mContext.settings().hostPluginID();
  if (result == 0) result = manager->loadPlugins();
  if (result != 0) return result;
  // The application's own manager gets the open documents and the built-in editing module
  // (a manager set for a test brings its own).
  if (manager == &mContext.pluginMgr()) {
    if (manager->docSide() == nullptr) {
      static KLDocMgrPluginSide sDocs(mContext.docMgr());
      manager->setDocSide(&sDocs);
    }
    // The documents open for the modules this manager runs.
    mContext.docMgr().setModules(manager);
    // The conduit's host applications reach the browse module's albums and folders.
    installConduitBrowseHooks();
    // Proxy runs of the Photoshop plug-in open their documents in this window.
    KLProxyMgr& proxies = mContext.proxyMgr();
    proxies.setMainWindow(this);
    manager->setProxySession(&proxies);
    // The built-in modules are made here and handed to the manager, which deletes them at
    // its shutdown; the layers module stays the process's.
    if (!mContext.hostConfig().resizeStandalone() && manager->pluginForID(q(kZRHBXPluginIDProcess)) == nullptr)
      manager->addBuiltInPlugin(std::make_unique<PCPlugin>(mContext));
    if (mContext.hostConfig().includesLayers() && manager->pluginForID(q(kZRHBXPluginIDKestinLayers)) == nullptr)
      manager->addBuiltInPlugin(KLLayersPlugin::sharedInstance());
    // The watermark step of exports runs in this module.
    if (!mContext.hostConfig().resizeStandalone() &&
        manager->pluginForID(q(kZRHBXPluginIDKestinWatermark)) == nullptr)
      manager->addBuiltInPlugin(std::make_unique<KLWatermarkPlugin>());
    // The small start module, for a product that starts in it.
    if (mContext.hostConfig().defaultModuleID() == q(kZRHBXPluginIDBrowseLight) &&
        manager->pluginForID(q(kZRHBXPluginIDBrowseLight)) == nullptr)
      manager->addBuiltInPlugin(std::make_unique<BLPlugin>(mContext.hostConfig(), mContext.pluginMgr()));
  }
  if (manager->hostPlugin() == nullptr || manager->hostPlugin()->info().pluginID != startModule) {
    if (manager->pluginForID(startModule) != nullptr) {
      mContext.settings().setHostPluginID(startModule);
      manager->setHostPlugin(startModule);
    }
  }
  // A sandboxed build brings its factory content inside; it is installed before the
  // modules start, so they find it.
  KLDefaultPresets::updateIfSandboxed(mContext);
  // A module that does not start is logged and left without buttons; the others run.
  manager->startupPlugins(&mHost, mModuleToolbar);
  // The stack's image-leak diagnostic, when the configuration asks for it.
  PCStackTester(KLServiceAsk{mContext, &KLAppContext::photoSettingsAddRef}).test(mContext.config());
  connect(manager, &KLPluginMgr::moduleButtonClicked, manager, &KLPluginMgr::switchToPluginSlot,
          Qt::UniqueConnection);
  mPlacement.followModules(manager);
  connect(manager, &KLPluginMgr::pluginSwitched, this, [this] { updateWindowTitle(); }, Qt::UniqueConnection);
  manager->setPluginsEnabled(true, 1);
  // Modules reach the browse module's services through the host once the modules run.
  auto* services = new KLBrowseServices(&browseController);
  mHost.setBrowseServices(services);
  services->Release();
  // Bundles that were refused are reported once the window shows.
  QTimer::singleShot(0, this, [this] { pluginMgr()->reportPluginLoadFailure(this); });
  return 0;
}

void KLMainWindow::setPluginMgr(KLPluginMgr* manager) {
  mPluginMgr = manager;
  if (mToolView != nullptr) mToolView->setPluginMgr(manager);
}

KLPluginMgr* KLMainWindow::pluginMgr() const {
  return !mPluginMgr.isNull() ? mPluginMgr.data() : &mContext.pluginMgr();
}

void KLMainWindowHost::addMenu(QMenu* menu) { mWindow.mMenus.add(menu); }

void KLMainWindowHost::removeMenu(QMenu* menu) { mWindow.mMenus.remove(menu); }

void KLMainWindow::showDebugDialog() {
  KLConfigDlg dialog(mContext.config(), this);
  dialog.run();
}

int32_t KLMainWindowHost::registerEnvironment(const QString& name, QWidget* widget) {
  if (widget == nullptr || mWindow.mEnvironmentStack == nullptr) return kZRBadArgumentErr;
  if (mWindow.mEnvironments.contains(name)) return kZRNotSupportedErr;
  mWindow.mEnvironments.insert(name, widget);
  mWindow.mEnvironmentStack->addWidget(widget);
  return 0;
}

void KLMainWindow::setPluginEnvironment(const QString& name) {
  QWidget* widget = mEnvironments.value(name);
  if (widget == nullptr) return;
  mEnvironment = name;
  mEnvironmentStack->setCurrentWidget(widget);
}

void KLMainWindow::updateWindowTitle() { setWindowTitle(mContext.hostConfig().productName()); }

void KLMainWindow::bringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

bool KLMainWindowHost::isLeftSidePanelExpanded() { return mWindow.mPlacement.isLeftPanelExpanded(); }
bool KLMainWindowHost::isRightSidePanelExpanded() { return mWindow.mPlacement.isRightPanelExpanded(); }
void KLMainWindowHost::setLeftSidePanelExpanded(bool expanded) { mWindow.mPlacement.setLeftPanelExpanded(expanded); }
void KLMainWindowHost::setRightSidePanelExpanded(bool expanded) { mWindow.mPlacement.setRightPanelExpanded(expanded); }

// ---- Local command server -------------------------------------------------------------------------

void KLMainWindow::setServiceName(const QString& name) { KLWindowCommandServer::setServiceName(name); }

void KLMainWindow::addShutdownSteps(KLShutdownCmd& command) {
  ZRQtLocalServer* server = mStartup.server().localServer();
  // The bridge's closing flag is guarded by its own lock, so the thread may set it.
  command.addThreadStep(QStringLiteral("local command server closing"), [server] {
    if (server != nullptr) server->setClosing(true);
  });
  command.addMainThreadStep(QStringLiteral("local command server"), [this] { mStartup.server().stop(true); });
  // A quit that did not pass through closing the window still shuts the modules down.
  command.addMainThreadStep(QStringLiteral("modules"), [this] { pluginMgr()->shutdown(); });
  // Publishing stops while the catalogue still runs (its last messages delivered), and its
  // network watcher on the main thread once the shut-down thread has ended.
  // The tree reads its publish hooks on the main thread; once the modules are down nothing
  // publishes a folder any more.
  command.addMainThreadStep(QStringLiteral("publishing hooks"), [] { YSBrowseHooks::clear(); });
  command.addThreadStep(QStringLiteral("publishing"), [context = mContext] { context.publisher().shutdown(); });
  command.addMainThreadStep(QStringLiteral("publishing network"),
                            [context = mContext] { context.publisher().shutdownMainThread(); });
  // The services the window started stop after the modules, which listen to them.
  command.addMainThreadStep(QStringLiteral("services"), [this] { shutdownServices(); });
}

void KLMainWindow::serverRequestSlot(const ZRQtServerMsg& message) {
  __ZRHttpMessage* request = message.request();
  __ZRHttpMessage* response = message.response();
  if (mClosing || request == nullptr || response == nullptr) return;
  const QString uri = q(ZRHttpMessageGetUri(request));
  const QString cmd = q(ZRHttpMessageGetParamCmd(request));
  if (uri == QLatin1String("layers")) {
    if (cmd == QLatin1String("ping")) {
      ZRHttpMessageSetContentString(response, CFSTR("Output"), CFSTR("Pong"));
    } else if (cmd == QLatin1String("instance")) {
      QStringList arguments;
      CFArrayRef values = ZRHttpMessageGetParamAsArrayCopy(request, CFSTR("arg"));
      if (values != nullptr) {
        for (CFIndex i = 0; i < CFArrayGetCount(values); ++i) {
          auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(values, i));
          if (value != nullptr && CFGetTypeID(value) == CFStringGetTypeID())
            arguments.append(q(static_cast<CFStringRef>(value)));
        }
        CFRelease(values);
      }
      if (!KLLaunchArguments::isValid(arguments)) {
        ZRLogUTF8("KLMainWindow: instance arguments refused\n");
        return;
      }
      const KLLaunchArguments parsed = KLLaunchArguments::parse(arguments);
      // What cannot be opened is known now, so the second start can say so; it sends
      // absolute paths, since this process's working folder is not its own.
      const KLOpenInfo sorted(parsed.openArguments);
      ZRHttpMessageSetContentString(response, CFSTR("Output"), CFSTR("OK"));
      if (!sorted.mRefused.isEmpty()) {
        CFMutableArrayRef refused = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        for (const QString& path : sorted.mRefused) {
          CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(path);
          if (text == nullptr) continue;
          CFArrayAppendValue(refused, text);
          CFRelease(text);
        }
        ZRHttpMessageSetContentValue(response, CFSTR("Refused"), refused);  // the message keeps its own reference
        CFRelease(refused);
      }
      QStringList open = parsed.openArguments;
      for (const QString& refused : sorted.mRefused) open.removeOne(refused);
      // The reply leaves first; the files are opened afterwards.
      QTimer::singleShot(0, this, [this, open] {
        fileOpenSlot(open);
        bringToFront();
      });
    } else {
      mContext.conduits().handleServerRequest(request, response);
    }
  } else if (uri == QLatin1String("test")) {
    // The scripted tests' provider is made on their first request.
    if (!mFunctionalTests)
      mFunctionalTests = std::make_unique<KLFunctionalTestProvider>(
          BRServices(mContext), [context = mContext] { return context.settings().functionalTestToken(); },
          [] { return BRPlugin::existingInstance(); });
    mFunctionalTests->handleRequest(request, response);
  } else if (uri == QLatin1String("plugin_proxy")) {
    mContext.proxyMgr().handleRequest(message);
  } else {
    ZRLogUTF8("KLMainWindow: unhandled request %s\n", KLUtils::logText(uri).constData());
  }
}

// ---- Closing ------------------------------------------------------------------------------------

bool KLMainWindow::canClose() {
  if (!mWizardRunning && !mBatchRunning && !(mProxyRunActive && mDocOpen)) return true;
  MavrelMessageBox::warning(this, mContext.hostConfig().productName(),
                            tr("You cannot quit the application while processing. Finish processing the selected "
                               "photos and try again."));
  return false;
}

void KLMainWindow::saveSettings() {
  mPlacement.write();
  mContext.settings().writeSettings();
  mContext.settings().saveToDisk();
}

void KLMainWindow::closeEvent(QCloseEvent* event) {
  if (mClosing) {
    event->accept();
    return;
  }
  if (!canClose()) {
    event->ignore();
    return;
  }
  mClosing = true;
  if (ZRQtLocalServer* server = mStartup.server().localServer()) server->setClosing(true);
  // The settings are on disk before anything shuts down, so a quit that has to be ended
  // from outside keeps them; the modules then leave and shut down, and the settings are
  // written again with what they stored on the way out.
  saveSettings();
  pluginMgr()->shutdown();
  saveSettings();
  mStartup.server().stop(true);
  event->accept();
}

// ---- Services and the browse environment ------------------------------------------------------

void KLMainWindow::shutdownServices() {
  deletePresetBrowsers();
  mStartup.stopServices();
}

QWidget* KLMainWindow::createBrowseEnvironment() {
  auto* environment = new QWidget();
  environment->setObjectName(QStringLiteral("BrowseEnvironment"));
  auto* layout = new QVBoxLayout(environment);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The browse tool bar: the show-sub-folders switch, the sort, the thumbnail size and the
  // preview mode. The browse module sets the ranges and values when it activates.
  auto* bar = new QWidget();
  bar->setObjectName(QStringLiteral("BrowseToolbar"));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(8, 4, 8, 4);
  // The controls keep their own sizes, so the view-mode buttons show their whole names; in a
  // column narrower than the bar, the bar scrolls sideways in its row (as a tool's options do)
  // rather than squeezing them or widening the window.
  bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  mShowSubfolders = new QCheckBox(tr("Show Subfolders"));
  mShowSubfolders->setObjectName(QStringLiteral("ShowSubfoldersCheckBox"));
  mShowSubfolders->hide();
  barLayout->addWidget(mShowSubfolders);
  barLayout->addStretch(1);
  mSortCombo = new MavrelSortComboBox();
  mSortCombo->setObjectName(QStringLiteral("SortComboBox"));
  barLayout->addWidget(mSortCombo);
  barLayout->addSpacing(6);
  mSizeSlider = new MavrelSmallBigSliderWidget();
  mSizeSlider->setObjectName(QStringLiteral("SmallBigSlider"));
  barLayout->addWidget(mSizeSlider);
  barLayout->addSpacing(6);
  auto* modeLabel = new QLabel(tr("Preview:"));
  barLayout->addWidget(modeLabel);
  mPreviewModeCombo = new QComboBox();
  mPreviewModeCombo->setObjectName(QStringLiteral("PreviewModeComboBox"));
  barLayout->addWidget(mPreviewModeCombo);
  auto* barPage = new QStackedWidget();
  barPage->addWidget(bar);
  auto* barRow = new KLToolOptionsRow(barPage);
  barRow->setObjectName(QStringLiteral("BrowseToolbarRow"));
  layout->addWidget(barRow);
  mViewStack = new QStackedWidget();
  mViewStack->setObjectName(QStringLiteral("ViewStack"));
  mBrowsePreview = new BRPreview(BRPreview::Services(mContext));
  mViewStack->addWidget(mBrowsePreview);
  createBrowseCoreView(bar);
  layout->addWidget(mViewStack, 1);
  mFilmstrip = new KLFilmstrip(KLServiceAsk{mContext, &KLAppContext::settings}, this);
  return environment;
}

QWidget* KLMainWindowHost::getViewByIndex(HBXViewIndex index) {
  switch (index) {
    case 0:
      return mWindow.mBrowsePreview != nullptr ? static_cast<QWidget*>(mWindow.mBrowsePreview->gridView()) : nullptr;
    case 1:
    case 2:
    case 3:
      return mWindow.mBrowseCoreView;
    case 6:
      return mWindow.mBrowsePreview;
    default:
      return nullptr;
  }
}

HBXFilmstrip* KLMainWindowHost::filmstrip() { return mWindow.mFilmstrip; }
QComboBox* KLMainWindowHost::previewModeComboBox() { return mWindow.mPreviewModeCombo; }
QAbstractButton* KLMainWindowHost::showSubfolderCheckBox() { return mWindow.mShowSubfolders; }
bool KLMainWindow::isFilmstripExpanded() const { return mFilmstrip != nullptr && mFilmstrip->isExpanded(); }
void KLMainWindow::setFilmstripExpanded(bool expanded) {
  if (mFilmstrip != nullptr) mFilmstrip->setExpanded(expanded);
}
