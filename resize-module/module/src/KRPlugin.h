// KRPlugin: the resize module's single plug-in object, the root of the module. It answers
// the host's questions (name, captions, canvas size, pixel density, composite image) and,
// for each visit of the module, builds and tears down what one resize needs: the resize
// action, the dialog controller and view, the draw client, the crop tool hook-up, the menus
// (KRPluginMenus) and the tools (KRPluginActivation.cpp). It drives the host's crop tool
// (crop, turn, commit and cancel: KRPluginCrop.cpp; the hook-up and the crop's state are
// KRCropState's), keeps the current tool (KRPluginTools.cpp) and a one-step undo of settings
// (KRSettingsHistory, KRPluginUndo.cpp).
//
// Leaving the module is always posted: the host's exit switches modules at once, which must
// never happen inside activate or inside the menu or button that asked for it.
//
// Everything runs on the main thread, except createCompositeImage, which a host worker may
// call: the pixels are still read on the main thread, through one blocking queued call, one
// request at a time (KRCompositeHandoff).
#pragma once

#include "KRCompositeHandoff.h"
#include "KRCropState.h"
#include "KRDocSnapshot.h"
#include "KRPaneAlgorithm.h"
#include "KRPaneDocumentSize.h"
#include "KRPaneFilmGrain.h"
#include "KRPaneGalleryWrap.h"
#include "KRPanePixelDimensions.h"
#include "KRPaneSharpening.h"
#include "KRPaneTiling.h"
#include "KRPluginMenus.h"
#include "KRSettingsHistory.h"
#include "KRToolButtons.h"

#include <HBX/HBXDrawMsg.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPluginBase.h>
#include <HBX/HBXUndoStack.h>

#include <ZRImaging/ZRPreviewView.h>

#include <ZRWidgets/MavrelPresetBrowser.h>

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class HBXBatchInfo;
class HBXCropToolCtrlr;
class HBXDoc;
class HBXPreset;
class HBXDrawDeferred;
class KRDrawClient;
class KRPanAndZoomOptionsBar;
class KRSettingsStore;
class MavrelCropOptionsBar;
class QFileSystemWatcher;
class QMenu;
class ScaleDialog;
class ScaleDialogController;
class ScaleDialogModel;
class VTAction;

class KRPlugin : public HBXPluginBase, public HBXDrawMsgInterface {
  Q_OBJECT

 public:
  // Tool numbers.
  static constexpr int kToolNone = -1;
  static constexpr int kToolCrop = 0;
  static constexpr int kToolPan = 1;
  static constexpr int kToolZoom = 2;
  // Pane states in this order: Document Size, Film Grain, Gallery Wrap, Pixel Dimensions,
  // Sharpening, Settings (algorithm), Tiling.
  static constexpr int kPaneCount = 7;

  // The process's object, made on first use.
  static KRPlugin* instance();
  static HBXHost* GetHost();

  KRPlugin();
  ~KRPlugin() override;

  // ---- Services of the module ----
  HBXSettings* Settings() const { return mSettings; }
  ScaleDialogModel* Model() const;
  bool galleryWrapEnabled() const { return true; }
  // +1: a deferred draw of the rectangle at the level, or null without a draw client.
  HBXDrawDeferred* createDrawDeferred(ZRRect& rect, int mipLevel);
  VTAction* action() const { return mAction; }
  ScaleDialogController* controller() const { return mController; }
  ScaleDialog* dialog() const { return mDialog; }
  static HBXDoc* document() { return mDoc; }
  static HBXUndoStack& undoStack() { return mUndoStack; }

  // ---- The plug-in interface ----
  int32_t info(HBXPluginInfo& info) override;
  int32_t shutdown() override;
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override;
  bool shouldDeactivate(HBXRunInfo& run, HBXExitMode mode) override;
  ZRSize canvasSize() override;
  ZRVec2F pixelDensity() override;
  int32_t createCompositeImage(bool atPreviewLevel, __ZRImage** image, __ZRColorProfile** profile, ZRSize& size,
                               __ZRProgress* progress) override;
  bool inputFilePath(QString& path) override;
  // Export and batch (KRPluginBatch.cpp). `apply` runs on the host's batch thread.
  HBXApplyInterface* createApplyInterface() override;
  int32_t apply(HBXBatchInfo& batch) override;
  int32_t createResizeImage(HBXBatchInfo& batch) override;

  // ---- Presets (KRPluginPresets.cpp) ----
  // A full resize preset (+1 in `result`) for the document from preset data: a dynamic
  // preset is fitted to the document's size, a full one passes unchanged. 0; -1 for data
  // that is no property-list dictionary; 1005 for a dynamic preset whose numbers, codes or
  // tile name cannot be used, or a document without size; the size preset match's status.
  // Writes no preference, so it may run on the batch thread.
  int32_t createPresetFromData(CFDataRef data, HBXDoc* doc, CFMutableDictionaryRef& result);
  // Loads a preset the host handed in: by name from its store, or from its data.
  void processIncomingPreset(HBXPreset* preset, bool applyAtOnce);
  // Places the crop a loaded preset carries.
  // True when the preset's size was left to the crop tool as a crop to apply.
  bool postProcessPreset(bool refresh);
  void savePresetsIntoRunInfoForConduitsAndSmartFilters(HBXRunInfo& run);
  // The product's folder in the user's application data.
  QString pluginUserFolder() const;
  // Adds a category folder to the watch (while there is one).
  void watchPresetFolder(const QString& path);
  QFileSystemWatcher* presetWatcher() const { return mPresetWatcher; }
  const QString& recentlyUsedName() const { return mRecentlyUsed; }
  int32_t importPresets(QStringList files) override;

  // ---- The preset browser and the preset commands (KRPluginBrowser.cpp) ----
  // Made at the first visit; its models, remembered tab, category and part only in a run
  // that does not apply a preset at once. Deleted at deactivation.
  MavrelPresetBrowser* presetBrowser() const { return mBrowser.data(); }
  // The left group to select at the end of activation.
  int browserGroup() const { return mBrowserGroup; }
  // The context menu of a browser item (the caller owns it), or null.
  QMenu* makePresetContextMenu(const ZRExploreKey& key);
  // A path "User:category:name" outside the recently used category.
  bool isEditableUserPreset(const QString& path) const;

  // ---- Draw messages (the document's) ----
  int32_t AddRef() override { return 1; }
  int32_t Release() override { return 1; }
  void drawMsg(const HBXDrawMsg& message) override;

  // ---- Activation helpers ----
  QMessageBox::StandardButton AskToSaveToolChanges();
  bool promptUserForTileDirectory(const QString& start);
  int64_t doApply();
  int64_t doCancel();
  void EnablePanels(bool on);
  // The settling pause after an apply, in milliseconds (tests make it 0).
  void setSettleInterval(int milliseconds) { mSettleMs = milliseconds; }

  // ---- Panes (KRPluginPanels.cpp) ----
  // 0, or non-zero (logged) when a pane is missing.
  int addPanels();
  void removePanels();
  void writePaneSettings();
  KRPaneFilmGrain* filmGrainPane() const { return mFilmGrainPane.data(); }
  KRPaneSharpening* sharpeningPane() const { return mSharpeningPane.data(); }
  KRPaneAlgorithm* algorithmPane() const { return mAlgorithmPane.data(); }
  KRPaneGalleryWrap* galleryWrapPane() const { return mGalleryWrapPane.data(); }
  KRPanePixelDimensions* pixelDimensionsPane() const { return mPixelDimensionsPane.data(); }
  KRPaneDocumentSize* documentSizePane() const { return mDocumentSizePane.data(); }
  // Null in a visit during a batch.
  KRPaneTiling* tilingPane() const { return mTilingPane.data(); }

  // ---- Menus (KRPluginMenus; the plug-in's side in KRPluginCommands.cpp) ----
  int addMenus(HBXRunInfo& run);
  void removeMenus();
  const std::vector<QMenu*>& menus() const { return mMenuBar.menus(); }
  QMenu* helpMenu() const { return mMenuBar.helpMenu(); }
  bool soloMode() const;

  // ---- Tools ----
  int addTools();
  void removeTools();
  void setCurrentTool(int tool, bool force);
  int currentTool() const { return mCurrentTool; }
  void SelectPanTool();
  void SelectCropTool();
  KRPanAndZoomOptionsBar* panAndZoomBar() const { return mTools.panAndZoomBar(); }

  // ---- Crop and turns ----
  // A size of the Document Size pane's preset menu is handed to the crop tool: the settings
  // before it are kept for the crop bar's Cancel, unless settings from before an earlier
  // preset already wait there.
  void keepSettingsBeforeSizePreset();
  void setCropScene(ZRPreviewScene scene);
  ZRPreviewScene getCropScene();
  // Each answers 0, or the action's failure, which keeps the pending turn, the crop and the
  // undo steps as they were.
  int64_t onCropToolbarWidgetCommitted(bool clickPan);
  int64_t onCropToolbarWidgetCanceled(bool reapply);
  int64_t onCropToolbarWidgetRotated90(bool clockwise);
  int64_t applyCrop(ZRPreviewScene scene, ZROrientation orientation, float angle);
  void setReapplyTiling();
  // After settings were loaded (a preset click, undo, redo): the switches to turn back on
  // when the crop ends are those of the loaded settings.
  void takeCropSwitchesFromLoadedSettings();
  void setReapplyGalleryWrap();
  void reapplyTiling();
  void reapplyGalleryWrap();
  bool isReapplyTiling() const { return mCrop.reapplyTiling(); }
  bool isReapplyGalleryWrap() const { return mCrop.reapplyGalleryWrap(); }
  int pendingRotation() const { return mCrop.pendingRotation(); }
  bool cropEngaged() const { return mCrop.engaged(); }
  // The status of the last crop, turn or crop commit (0 when it worked).
  int64_t lastCropStatus() const { return mCrop.lastStatus(); }

  // ---- Undo, redo and reset ----
  // One step of undo and one of redo over the settings.
  KRSettingsHistory& history() { return mHistory; }
  // The interface's own reset stays reachable beside the module's.
  using HBXPluginBase::resetAll;
  void resetAll(bool fromMenu);

  bool paneExpanded(int pane) const { return mPaneExpanded[static_cast<size_t>(pane)]; }
  void setPaneExpanded(int pane, bool expanded) { mPaneExpanded[static_cast<size_t>(pane)] = expanded; }
  bool proxyRun() const { return mProxyRun; }
  bool batchRunning() const { return mBatchRunning; }

 signals:
  void zoomStopChanged(ZRPreviewZoomStop zoomStop);

 public slots:
  void onExport() override;
  void onPrint() override;
  void OnApply();
  void OnCancel();
  void OnUndoSlot() { mHistory.OnUndo(); }
  void OnRedoSlot() { mHistory.OnRedo(); }
  void OnResetAll() { resetAll(true); }
  void setToolModeSlot(int tool) { setCurrentTool(tool, false); }
  void zoomFill();
  void renderPrintCompositeSlot(int mipLevel);
  void onApplyCrop(ZRPreviewScene scene, ZROrientation orientation, float angle) { applyCrop(scene, orientation, angle); }
  void onCropToolbarWidgetCommitted() { onCropToolbarWidgetCommitted(true); }
  void onCropToolbarWidgetCanceled() { onCropToolbarWidgetCanceled(false); }
  void onCropToolbarWidgetRotatedCW() { onCropToolbarWidgetRotated90(true); }
  void onCropToolbarWidgetRotatedCCW() { onCropToolbarWidgetRotated90(false); }
  void timerSlot();
  void presetsDirChangedSlot(const QString& path);
  void validateEditMenu();
  void validateViewMenu();
  void validateWindowMenu();
  void OnZoomIn();
  void OnZoomOut();
  void OnZoom100();
  void OnFitToScreen();
  void OnActualPixels();
  void OnFillWithLayer();
  void OnShowClipping();
  void onBlackBackgroundSlot();
  void onDarkGrayBackgroundSlot();
  void onLightGrayBackgroundSlot();
  void onWhiteBackgroundSlot();
  void OnNavigator();
  void OnPixelDimensions();
  void OnDocumentSize();
  void OnTextureControl();
  void OnSharpening();
  void OnFilmGrain();
  void OnTiling();
  void OnGalleryWrap();
  void OnToggleSoloModeSlot();
  void validatePresetMenu();
  // The browser's reports.
  void singleClickPreviewSlot(const ZRExploreKey& key);
  void singleClickPreviewSlot2(ZRExploreKey key);
  void onPresetBrowserRightClickSlot(const ZRExploreKey& key, const QPoint& position);
  void onPresetBrowserApplyClicked();
  void onLeftGroupButtonClicked(int group) override;
  void presetFolderChangedSlot(const QString& folder, const QString& name);
  void favoritesChangedSlot();
  void updateLastBrowsedTabSlot(const QString& tab);
  void updateLastBrowserStateSlot(int state);
  // The preset commands; those on one preset take it from the triggering action's data,
  // else the browser's current item.
  void onSavePreset();
  void onImportPreset();
  void onShowPresetsFolder();
  void onUpdatePresetSlot();
  void onDeletePreset();
  void onManageExtras();
  void onEditPreset();
  void FilmGrainPaneChanged(bool expanded);
  void SharpeningPaneChanged(bool expanded);
  void TextureControlPaneChanged(bool expanded);
  void GalleryWrapPaneChanged(bool expanded);
  void PixelDimensionsPaneChanged(bool expanded);
  void DocumentSizePaneChanged(bool expanded);
  void TilingPaneChanged(bool expanded);
  void assetsChangedSlot();

 private slots:
  void onDocZoomStopChanged(ZRPreviewZoomStop stop) { emit zoomStopChanged(stop); }

 private:
  HBXCropToolCtrlr* cropTool() const;
  // The preset stores and the folder watch of a visit.
  void setUpPresetStores(bool applyAtOnce);
  void tearDownPresetStores();
  void makePresetBrowser();
  void setUpPresetBrowser(bool applyAtOnce);
  void showPresetBrowser(bool applyAtOnce);
  void tearDownPresetBrowser(bool applyAtOnce);
  ZRExploreKey commandKey() const;
  QString commandPath() const;
  // +1: the editable user preset the browser's command names, its category in `category`;
  // null when the path names none or the store cannot load it.
  ZRPreset* loadCommandPreset(QString* category);
  QWidget* dialogParent() const;
  // A named preset's dictionary (+1) from the module's store.
  int32_t readNamedPreset(const HBXPreset& preset, CFMutableDictionaryRef& dictionary);
  int32_t runPreset(HBXBatchInfo& batch, bool resizeImage);
  MavrelCropOptionsBar* cropBar() const;
  int buildFileMenu();
  int buildEditMenu();
  int buildPresetMenu();
  int buildViewMenu();
  int buildWindowMenu();
  int buildHelpMenu();
  void setBackground(int which);
  // Ends a visit, whatever was built of it; `mode` as the host gave it.
  int64_t teardown(HBXRunInfo& run, HBXExitMode mode, int64_t result);
  void readPaneStates();
  void writePaneStates();
  // Posts the host's exit with the mode; it runs once the current event is over.
  void postExit(HBXExitMode mode);
  // Snapshot of the settings as a preset dictionary (+1), with the loaded preset's name.
  CFMutableDictionaryRef snapshot();
  void loadSnapshot(CFDictionaryRef state);

  static HBXDoc* mDoc;
  static KRDrawClient* mDrawClient;
  static HBXUndoStack mUndoStack;

  QString mProductName;
  QString mRecentlyUsed;
  HBXSettings* mSettings = nullptr;  // lent, while active
  std::unique_ptr<KRSettingsStore> mSettingsStore;
  VTAction* mAction = nullptr;        // one reference
  ScaleDialogController* mController = nullptr;  // owned
  ScaleDialog* mDialog = nullptr;     // owned
  QFileSystemWatcher* mPresetWatcher = nullptr;  // a child, while a visit watches
  // The panes, made at the first visit and owned to the end (the host's pane column only
  // shows them).
  QPointer<KRPaneFilmGrain> mFilmGrainPane;
  QPointer<KRPaneSharpening> mSharpeningPane;
  QPointer<KRPaneAlgorithm> mAlgorithmPane;
  QPointer<KRPaneGalleryWrap> mGalleryWrapPane;
  QPointer<KRPanePixelDimensions> mPixelDimensionsPane;
  QPointer<KRPaneDocumentSize> mDocumentSizePane;
  QPointer<KRPaneTiling> mTilingPane;  // made anew for each visit without a batch
  QPointer<MavrelPresetBrowser> mBrowser;  // owned (no Qt parent) from activation to deactivation
  std::vector<QMetaObject::Connection> mBrowserConnections;
  int mBrowserGroup = 8;
  bool mPanesMade = false;

  KRPluginMenus mMenuBar{*this};  // the menus of a visit and their entries
  bool mAssetsRegistered = false;
  KRToolButtons mTools{*this};  // the crop, pan and zoom buttons while a visit shows them
  int mCurrentTool = kToolNone;
  std::array<bool, kPaneCount> mPaneExpanded{true, false, false, false, false, false, false};

  KRCropState mCrop{*this};  // the crop tool's hook-up and the crop under way

  // Run-record values of the visit.
  std::atomic<bool> mActive{false};  // read by a worker asking for the composite
  bool mProxyRun = false;
  bool mBatchRunning = false;
  bool mFamilyHost = false;
  bool mApplyAtOnce = false;
  QString mApplyText;
  int32_t mTargetLayer = -1;
  int mSettleMs = 250;

  KRDocSnapshot mBefore;  // the photo at activation, for a Done that fails
  KRSettingsHistory mHistory{[this] { return snapshot(); }, [this](CFDictionaryRef state) { loadSnapshot(state); }};

  // The composite for printing, made on the main thread.
  KRCompositeHandoff::Composite makeComposite(int mipLevel);
  KRCompositeHandoff mComposites;  // a worker's request answered on the main thread
};
