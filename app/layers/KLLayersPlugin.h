// KLLayersPlugin: the built-in Layers module. The module manager asks it for its
// description, starts it, activates it when the user switches to layered editing and
// deactivates it when the user leaves. While active it shows the Layers pane, follows the
// current document (through the application's hub) and binds the layers controller to the
// host, the tool manager and the pane.
//
// Its documents are layered documents in the old previewer (the preview widget), shown in
// the main window's document tabs; they stay open when the user goes back to browsing.
//
// One instance (sInstance), made by sharedInstance and kept for the run. Main thread only.
#pragma once

#include "KLAppContext.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXPluginBase.h>
#include <ZRImaging/ZRImagingTypes.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QShortcut>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class KLBatchParams;
class KLBrowseMetadataDelegate;
class KLCOBPreviewListener;
class KLDoc;
class KLFileOpServiceDelegateShared;
class KLLayersPane;
class KLBlurBrushOptionsBar;
class KLChiselBrushOptionsBar;
class KLCloneStampOptionsBar;
class KLCropOptionsBar;
class KLKestinEraserOptionsBar;
class KLMaskBugOptionsBar;
class KLMaskingBrushOptionsBar;
class KLPanAndZoomOptionsBar;
class KLPolygonalMaskOptionsBar;
class KLQuickMaskOptionsBar;
class KLRedEyeOptionsBar;
class KLRefineBrushOptionsBar;
class KLRetouchBrushOptionsBar;
class KLTransformOptionsBar;
class KLTrimOptionsBar;
class MavrelBrowserCache;
class MavrelLayersBrowser;
class MavrelToolOptionsBar;
class ZRExploreKey;
class ZRQtPath;
class QActionGroup;
class QMenu;
class QSignalMapper;
class QUndoCommand;

class KLLayersPlugin : public HBXPluginBase {
  Q_OBJECT

 public:
  static KLLayersPlugin* sInstance;
  // The process's, owned by the application's services (KLAppServices), made on first use.
  static KLLayersPlugin* sharedInstance();

  // The module asks the services of `context` (copied).
  explicit KLLayersPlugin(const KLAppContext& context);
  ~KLLayersPlugin() override;

  int32_t info(HBXPluginInfo& info) override;
  // The product the module runs in, as its Help menu and welcome page name it: one name in
  // one program, whichever module shows it.
  QString productName() override;
  int32_t startup(HBXHost* host, HBXSettings* settings) override;
  int32_t shutdown() override { return 0; }
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override;
  // True when the module may be left: a pending crop, trim, transform or line mask is
  // settled first, and a Cancel keeps the module.
  bool shouldDeactivate(HBXRunInfo& run, HBXExitMode mode) override;
  int32_t docWillSave() override { return askToSaveToolChanges(false, false); }
  int32_t docDidSave(const HBXDocSaveMsg&) override { return restoreToolChanges(); }

  // The file chooser of Open and Add Layer(s) from File (parent, title, folder, filter);
  // tests set their own, an empty one restores the file dialog.
  typedef std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> FileChooser;
  static void setFileChooser(const FileChooser& chooser);
  // Runs an export (parameters, parent window); tests set their own, an empty one
  // restores the batch manager.
  typedef std::function<int32_t(KLBatchParams& params, QWidget* parent)> BatchRunner;
  static void setBatchRunner(const BatchRunner& runner);
  // The folder chooser of "Browse Folder..." and of a folder that cannot be bookmarked
  // (parent, title, start folder): the chosen folder, empty when cancelled. Tests set their
  // own; an empty one restores the folder dialog.
  typedef std::function<QString(QWidget*, const QString&, const QString&)> FolderChooser;
  static void setFolderChooser(const FolderChooser& chooser);

  // ---- Mini browser (the left panel's folder and extras tabs) ----
  // Made by startup, kept for the module's life; null before.
  MavrelLayersBrowser* mainBrowser() const { return mMainBrowser; }
  MavrelBrowserCache* browserCache() const { return mBrowserCache; }
  KLCOBPreviewListener* previewListener() const { return mPreviewListener; }
  bool browserInitialized() const { return mBrowserInitialized; }
  // 4 (the extras tab) when that was the last group button chosen, else 2 (the folders).
  int32_t leftGroupButtonSetting() override;
  // The mini browser controller's selected paths; empty without a controller.
  QStringList paths() const;
  QMenu* browseFolderMenu() const { return mBrowseFolderMenu; }

  // ---- Menus (built once, on the first activation) ----
  void buildMenusIfNecessary();
  void validateAllMenus();
  QMenu* fileMenu() const { return mMenus[kFileMenu]; }
  QMenu* editMenu() const { return mMenus[kEditMenu]; }
  QMenu* layerMenu() const { return mMenus[kLayerMenu]; }
  QMenu* maskMenu() const { return mMenus[kMaskMenu]; }
  QMenu* viewMenu() const { return mMenus[kViewMenu]; }
  QMenu* windowMenu() const { return mMenus[kWindowMenu]; }
  QMenu* helpMenu() const { return mMenus[kHelpMenu]; }
  QMenu* openRecentMenu() const { return mOpenRecentMenu; }
  // The shortcut of a slot 1 to 31 while the module is active, else null.
  QShortcut* shortcut(int slot) const { return slot > 0 && slot < 32 ? mShortcuts[slot].data() : nullptr; }
  // The tool well's buttons while the module is active, in the well's order.
  QList<MavrelToolButton*> toolButtons() const;

  // ---- Tool well ----
  struct ToolSlot;  // a row of the well's table
  // Makes `tool` current, settling the current tool's pending change first; false without
  // a document or when the user cancelled (the old tool then stays current and checked).
  bool setPreviewModeIfNecessary(HBXPreviewerToolName tool);
  // Clicks the button of the remembered tool, when it exists and is enabled.
  void initSelectedTool();
  // Shows the masking brush's mode on its options bar (erase, or paint in or out), without
  // signals; nothing while the well is down.
  void setBrushModeInMaskingBrushTOB(ZRBrushMode mode);
  // The options bar the well shows for a tool button, while the module is active.
  MavrelToolOptionsBar* barOfButton(MavrelToolButton* button) const;

  KLLayersPane* layersPane() const { return mPane; }
  // The Layers pane's selected rows.
  QList<int> selectedLayers() const;

  // Before anything replaces, saves or exports the current document: a crop or trim the
  // user has not applied yet is applied, dropped or kept by asking; a pending transform is
  // applied and a running mask bug ended without asking. Answers QMessageBox::Save (go on,
  // the change applied or nothing to ask), Discard (the change dropped) or Cancel (stop
  // the operation that asked). Discard is offered unless `applyOnly`, Cancel only with
  // `allowCancel`.
  int askToSaveToolChanges(bool allowCancel, bool applyOnly);
  // After a save: restarts the mask bug that askToSaveToolChanges ended. Returns 0.
  int restoreToolChanges();

 public slots:
  void onTargetDocChanged(KLDoc* doc);
  void onDocWillBeRemoved(int docID);
  // Routes the current document's crop tool (Apply and Reset, from its options bar and
  // Return and Escape) and trim tool to this module's commit and cancel, or takes those
  // routes down.
  void setPreviewConnectionState(bool connect);
  void OnLayerSelectionChanged(QList<int> rows, bool selected);
  // Applies the current geometry tool's change; false when the user refused to simplify
  // the bug masks first, so nothing was applied.
  bool onToolbarWidgetCommitted();
  void onToolbarWidgetCanceled();
  void onCropSceneUpdated(ZRPreviewScene scene);
  void OnCropSceneChanged(ZRPreviewScene scene);
  void zoomDoubleClicked();
  void checkUndoEnabled(bool enabled);
  void checkRedoEnabled(bool enabled);
  void onUndoCommandPushed(QUndoCommand* command);

  // Mini browser.
  void onLeftGroupButtonClicked(int button) override;
  void singleClickPreviewSlot(const ZRExploreKey&) {}
  void doubleClickPreviewSlot(const ZRExploreKey& key);
  // Opens the photos behind the keys; a selection that holds a folder opens nothing.
  void openMultipleSelectedSlot(QList<ZRExploreKey> keys);
  void updateLastBrowsedPathSlot(const ZRQtPath& path);
  void updateLastBrowsedTabSlot(QString tab);
  void updateLastBrowserColumnModeSlot(int mode);
  void OnOpenBrowsedMenuSlot();
  void OnBrowseMenuSlot();
  void OnBrowseFlyoutMenuSlot();
  void onBrowseSourcePath();
  void onBrowseCloudPath();
  void OnBrowseExtrasMenuSlot();
  void onCOBRenameClicked();
  void onCOBDeleteClicked();
  void onCOBAddFolderClicked();
  void deleteSelectedSlot(QList<ZRExploreKey> keys);
  void onBrowserModeOne();
  void onBrowserModeTwo();
  void onBrowserModeThree();
  void toggleBrowserMode();
  // File menu.
  void OnNewMenuSlot();
  void OnOpenMenuSlot();
  void OnOpenAsLayersMenuSlot();
  void fillRecentList();
  void recentFileOpen();
  void OnClearListSlot();
  void OnCloseSlot();
  void OnCloseAllSlot();
  void OnSaveMenuSlot();
  void OnSaveAsMenuSlot();
  void OnRevertToSavedMenuSlot();
  // Exports the current document (its pending tool change settled first; Cancel stops),
  // or without a document the browser's selection.
  void onExportSlot();
  void onPrint() override;
  void OnManageExtrasSlot();
  // Edit and Mask menus.
  void OnUndoMenuSlot();
  void OnRedoMenuSlot();
  // The canvas-size dialog over the host window for the current document, run modally.
  void OnAdjustCanvasSizeMenuSlot();
  void OnSetMaskOpacity100MenuSlot() { setMaskingBugOpacity(100); }
  void OnSetMaskOpacity80MenuSlot() { setMaskingBugOpacity(80); }
  void OnSetMaskOpacity60MenuSlot() { setMaskingBugOpacity(60); }
  void OnSetMaskOpacity40MenuSlot() { setMaskingBugOpacity(40); }
  void OnSetMaskOpacity20MenuSlot() { setMaskingBugOpacity(20); }
  void onDocumentNameMenuSlot() {}
  // Validation, each run when its menu is about to show.
  void validateFileMenu();
  void validateEditMenu();
  void validateLayerMenu();
  void validateMaskingMenu();
  void validateViewMenu();
  void validateWindowMenu();
  // View commands.
  void zoomInSlot();
  void zoomOutSlot();
  void zoomFitSlot();
  void zoomActualSizeSlot();
  void onShowClippingMenu();
  void onToggleShowMaskMenu();
  void onPreviewSetBlackBackground();
  void onPreviewSetWhiteBackground();
  void onPreviewSetLightGrayBackground();
  void onPreviewSetDarkGrayBackground();
  void toggleNavigatorPaneExpansionSlot();
  void onPreviewModeSingle();
  void onPreviewModeLeftRight();
  void onPreviewModeLeftRightSplit();
  void onPreviewModeTopBottom();
  void onPreviewModeTopBottomSplit();
  void onTogglePreviewCompareMode();

 private:
  // Mini browser set-up (first activation) and its wiring (every activation).
  void initializeBrowser();
  // Takes the mini browser down with its cache and preview listener (made again by the
  // next startup and activation).
  void releaseBrowser();
  void initBrowserDir(const QString& folderPath, bool isBrowser, bool isExtras, const QString& tabName);
  void openBrowser();
  void connectMainBrowser(MavrelLayersBrowser* browser);
  void disconnectMainBrowser(MavrelLayersBrowser* browser);
  // Shows the folder in the folder tab and selects that tab's group button.
  void browseTo(const ZRQtPath& folder);
  QString chooseFolder(const QString& start);
  void updateBrowserViewActions();
  void validateBrowserEditActions();

  enum MenuIndex { kFileMenu, kEditMenu, kLayerMenu, kMaskMenu, kViewMenu, kWindowMenu, kHelpMenu, kMenuCount };
  void addPanes();
  void removePanes();
  void addMenus();
  void removeMenus();
  void enableMenusAndActions(bool enable);
  void addShortcuts();
  void removeShortcuts();
  void addTools();
  void removeTools();
  void updateInfoPane();
  void normalizeVisibiltyFacets();
  void buildFileMenu();
  void buildEditMenu();
  void buildLayerMenu();
  void buildMaskingMenu();
  void buildViewMenu();
  void buildWindowMenu();
  void buildHelpMenu();
  void updateBackgroundColorViewActions();
  void updateMaskModeViewActions(KLDoc* doc);
  void setMaskingBugOpacity(int percent);
  void switchToolsIfNecessaryBeforeUndo(const QUndoCommand* command);
  void reportLayerChanged(const QUndoCommand* command);
  // A negative action leaves how the photos open to the document manager; otherwise the
  // request asks for that action, with the add-as-layer question allowed when `mayAsk`.
  void openPaths(const QStringList& paths, int32_t editAction, bool mayAsk = false);
  QStringList choosePhotos();
  MavrelToolOptionsBar* barForRow(int row) const;
  // Binds the well's bars of the tools that talk to their tool to the document's tools,
  // or lets the document's tools go of them.
  void bindToolBars(KLDoc* doc);
  void unbindToolBars(KLDoc* doc);
  // The document's crop and trim routes to this module's commit and cancel, up or down.
  void routeToolSignals(KLDoc* doc, bool connect);
  void toolPressed(int row);
  void toolDoubleClicked(int row);
  QAction* addAction(QMenu* menu, const QString& text, const QKeySequence& keys = QKeySequence());
  // Connects the action to a slot of this module.
  template <class Slot>
  QAction* addAction(QMenu* menu, const QString& text, const QKeySequence& keys, Slot slot) {
    QAction* action = addAction(menu, text, keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  }

  KLLayersPane* mPane = nullptr;  // made on the first activation; the host's panel area shows it
  const KLAppContext mContext;
  QString mProductName;
  QList<QMetaObject::Connection> mConnections;  // made by activate, removed by deactivate
  QList<QMetaObject::Connection> mDocConnections;  // the current document's undo stack

  // Menus and the actions that validation or other commands touch; made once and kept
  // (the menus are parentless, so they are deleted with the module).
  std::array<QMenu*, kMenuCount> mMenus{};
  QMenu* mOpenRecentMenu = nullptr;
  QMenu* mMaskOpacityMenu = nullptr;
  QMenu* mBackgroundMenu = nullptr;
  QMenu* mMaskViewModeMenu = nullptr;
  QActionGroup* mBackgroundGroup = nullptr;
  QActionGroup* mMaskModeGroup = nullptr;
  QList<QAction*> mAlwaysEnabled;  // Exit, Preferences..., online help, About
  QAction* mNewAction = nullptr;
  QAction* mAddLayersAction = nullptr;
  QAction* mCloseAction = nullptr;
  QAction* mCloseAllAction = nullptr;
  QAction* mSaveAction = nullptr;
  QAction* mSaveAsAction = nullptr;
  QAction* mRevertAction = nullptr;
  QAction* mExportAction = nullptr;  // only with the product's export
  QAction* mPrintAction = nullptr;
  QAction* mUndoAction = nullptr;
  QAction* mRedoAction = nullptr;
  QAction* mCopyAction = nullptr;
  QAction* mPasteAction = nullptr;
  QAction* mCanvasSizeAction = nullptr;
  QAction* mDuplicateAction = nullptr;
  QAction* mDeleteLayerAction = nullptr;
  QAction* mCopyLayerAction = nullptr;
  QAction* mCopyLuminosityAction = nullptr;
  QAction* mPasteLayerAction = nullptr;
  QAction* mMergeAction = nullptr;
  QAction* mMergeAllAction = nullptr;
  QAction* mStampedAction = nullptr;
  QAction* mHideShowAction = nullptr;
  QAction* mNewFillAction = nullptr;
  QAction* mEditFillAction = nullptr;
  QAction* mSmartAction = nullptr;
  QAction* mInvertMaskAction = nullptr;
  QAction* mResetMaskAction = nullptr;
  QAction* mCopyMaskAction = nullptr;
  QAction* mPasteMaskAction = nullptr;
  QAction* mLuminosityMaskAction = nullptr;
  std::array<QAction*, 5> mMaskOpacityActions{};  // 100, 80, 60, 40, 20 %
  QAction* mZoomInAction = nullptr;
  QAction* mZoomOutAction = nullptr;
  QAction* mFitAction = nullptr;
  QAction* mActualPixelsAction = nullptr;
  QAction* mClippingAction = nullptr;
  std::array<QAction*, 4> mBackgroundActions{};  // black, white, light grey, dark grey
  QAction* mShowMaskAction = nullptr;
  QAction* mGrayscaleMaskAction = nullptr;
  QAction* mRedMaskAction = nullptr;
  QAction* mOpenBrowsedAction = nullptr;
  QMenu* mBrowseFolderMenu = nullptr;
  QAction* mRenameAction = nullptr;
  QAction* mBrowserDeleteAction = nullptr;
  QAction* mAddFolderAction = nullptr;
  std::array<QAction*, 3> mBrowserModeActions{};  // one, two, three columns
  QAction* mShowBrowserAction = nullptr;
  QAction* mShowControlsAction = nullptr;
  QAction* mHidePanelsAction = nullptr;
  QAction* mDocumentAction = nullptr;

  // Shortcuts: slots 1 to 31 while active (slot 0 unused); the two mappers live as long as
  // the module (made by startup, children of the host window).
  std::array<QPointer<QShortcut>, 32> mShortcuts{};  // children of the host window
  QPointer<QSignalMapper> mLayerOpacityMapper;
  QPointer<QSignalMapper> mBrushOpacityMapper;

  // The tool well while active: one button per row of the well's table, the bars that
  // exist; the group lists handed to the host.
  std::vector<QPointer<MavrelToolButton>> mToolButtons;  // by table row; the well parents them
  QPointer<KLPanAndZoomOptionsBar> mPanZoomBar;     // shared by the pan and zoom rows
  QPointer<KLTransformOptionsBar> mTransformBar;    // the transform row's
  QPointer<KLTrimOptionsBar> mTrimBar;              // the trim row's
  QPointer<KLKestinEraserOptionsBar> mKestinEraserBar;  // the content-aware eraser row's
  QPointer<KLRetouchBrushOptionsBar> mRetouchBar;       // the retouch brush row's
  QPointer<KLCloneStampOptionsBar> mCloneStampBar;      // the clone stamp row's
  QPointer<KLRedEyeOptionsBar> mRedEyeBar;              // the red-eye row's
  // Counted bars: the module holds one reference from addTools to removeTools, the tool
  // each is bound to another.
  QPointer<KLCropOptionsBar> mCropBar;
  QPointer<KLMaskingBrushOptionsBar> mMaskingBrushBar;
  QPointer<KLQuickMaskOptionsBar> mQuickMaskBar;
  QPointer<KLMaskBugOptionsBar> mMaskBugBar;
  QPointer<KLPolygonalMaskOptionsBar> mPolygonalMaskBar;
  QPointer<KLRefineBrushOptionsBar> mRefineBrushBar;
  QPointer<KLChiselBrushOptionsBar> mChiselBrushBar;
  QPointer<KLBlurBrushOptionsBar> mBlurBrushBar;
  std::vector<HBXToolList*> mToolGroups;

  // The mini browser and what serves it: made by startup and the first activation, kept
  // for the module's life (see the destructor for the order they go in).
  MavrelLayersBrowser* mMainBrowser = nullptr;      // owned, without parent outside the left panel
  MavrelBrowserCache* mBrowserCache = nullptr;      // one reference
  KLCOBPreviewListener* mPreviewListener = nullptr;  // owned; registered while active
  KLBrowseMetadataDelegate* mMetadataDelegate = nullptr;  // one reference
  KLFileOpServiceDelegateShared* mFileOpDelegate = nullptr;  // one reference
  bool mBrowserInitialized = false;
  bool mCatalogueListening = false;  // the metadata delegate is registered with the catalogue
  QList<QMetaObject::Connection> mBrowserConnections;  // connectMainBrowser's
};
