// KLMainWindowHost: the main window as the modules' host. The window makes and owns one and
// hands it to the modules (KLAppWindow::host); it works on the window's parts and keeps only
// the preview state the modules set through it. Kept apart from the window so that the
// modules see the host interface and nothing else of the window.
//
// As HBXHost it offers the modules the application's documents, tool well, browse views,
// panes, previews, services and dialogs; an operation asked for something that is not
// there at the time (no document, no pane of that name, a closed panel) answers that there
// is nothing: null, false, or kZRNotSupportedErr.
//
// Main thread only.
#pragma once

#include <HBX/HBXHost.h>

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class KLAppContext;
class KLMainWindow;

class KLMainWindowHost final : public HBXHost {
 public:
  KLMainWindowHost(KLMainWindow& window, const KLAppContext& context) : mWindow(window), mContext(context) {}
  KLMainWindowHost(const KLMainWindowHost&) = delete;
  KLMainWindowHost& operator=(const KLMainWindowHost&) = delete;

  QWidget* hostWindow() override;
  int32_t registerEnvironment(const QString& name, QWidget* widget) override;
  void setViewByIndex(HBXViewIndex index, bool filmstripViewAllowed) override;
  QWidget* getViewByIndex(HBXViewIndex index) override;
  bool isLeftSidePanelExpanded() override;
  bool isRightSidePanelExpanded() override;
  void setLeftSidePanelExpanded(bool expanded) override;
  void setRightSidePanelExpanded(bool expanded) override;
  void setLeftAndRightPanelExpanded(bool expanded) override;
  void setLeftTabWidgetVisible(const QString& name, bool visible) override;
  bool isLeftTabWidgetSelected(const QString& name) override;
  void selectLeftTabWidget(const QString& name) override;
  // A module's browser fills the left panel's presets page while the module shows it.
  bool isRightTabWidgetSelected(const QString& name) override;
  void selectRightTabWidget(const QString& name) override;
  bool connectToLeftTabSelectedSignal(QObject* receiver, const char* slot) override;
  bool connectToRightTabSelectedSignal(QObject* receiver, const char* slot) override;
  bool disconnectFromLeftTabSelectedSignal(QObject* receiver, const char* slot) override;
  bool disconnectFromRightTabSelectedSignal(QObject* receiver, const char* slot) override;
  void addBrowserToLeftGroupStack(QWidget* browser, int32_t groupButtons, std::function<void(int)> clicked) override;
  void removeBrowserFromLeftGroupStack(QWidget* browser) override;
  void selectLeftGroupButton(int32_t button) override;
  MavrelPanes* browsePanes() override;
  MavrelPanes* overallSettingsPanes() override;
  MavrelPanes* overallSettingsAddPanes() override;
  MavrelPanes* localAdjustmentsPanes() override;
  MavrelPanes* localAdjustmentsAddPanes() override;
  void addPanel(MavrelPaneControlsWidget* pane, bool first, bool second, bool third) override;
  void removePanel(MavrelPaneControlsWidget* pane) override;
  void addPane(MavrelPaneControlsWidget* pane) override;
  void removePane(MavrelPaneControlsWidget* pane) override;
  void setPanesSoloEnabled(bool enabled) override;
  int32_t getVisibleRightSideWidth() override;
  void toggleNavigatorPane() override;
  void setNavigatorZoomButtonsEnabled(bool enabled) override;
  HBXFilmstrip* filmstrip() override;
  IZrPresetBrowser* presetBrowser() override;
  IZrFilterBrowser* filterBrowser() override;
  void toggleMinimizeScreen() override;
  void toggleZoomScreen() override;
  void toggleFullScreen() override;
  // Menus: adding "Help" binds its "Debug..." entry in a debug build or with ShowDebug set.
  void addMenu(QMenu* menu) override;
  void removeMenu(QMenu* menu) override;
  HBXToolManager* toolManager() override;
  HBXCursorChanger* cursorChanger() override;
  void addTools(HBXToolList* tools, const QString& title) override;
  void removeTools(HBXToolList* tools) override;
  void setToolOptionsBar(MavrelToolOptionsBar* bar) override;
  void setCurrentToolOptions(MavrelToolOptionsBar* bar) override;
  void setCurrentToolButton(MavrelToolButton* button, bool silently) override;
  void setCurrentTool(HBXPreviewerToolName tool) override;
  void setToolWellAlwaysOn(bool on) override;
  void validateToolWell() override;
  bool askSimplyLayer(HBXDoc* doc, HBXPreviewerToolName tool, const QString& title) override;
  // The edge-aware brush's help, shown when the brush is turned on until the user ticks
  // its "Don't show this again" (setting ShowKestinBrushExampleDialog).
  void showKestinBrushExampleDialogIfAllowed() override;
  MavrelSortComboBox* sortComboBox() override;
  MavrelSmallBigSliderWidget* smallBigSliderWidget() override;
  QComboBox* previewModeComboBox() override;
  QWidget* previewModeWidget() override;
  MavrelViewModeWidget* viewModeWidget() override;
  QAbstractButton* showSubfolderCheckBox() override;
  QWidget* ratingWidget() override;
  QWidget* likeDislikeWidget() override;
  QWidget* colorButton() override;
  QAbstractButton* compareViewLockPanZoomCheckBox() override;
  QAbstractButton* compareViewSyncButton() override;
  ZRPreviewDisplayMode displayMode() override;
  void setDisplayMode(ZRPreviewDisplayMode mode, bool update) override;
  void addDisplayModeButton(MavrelToolButton* button) override;
  void removeDisplayModeButton(MavrelToolButton* button) override;
  void addPreviewButton(const QObject* receiver, const char* slot) override;
  void removePreviewButton() override;
  void setPreviewButtonEnabled(bool enabled) override;
  bool isShowPreviewEnabled() override;
  // The "Preview Off" badge floats over the preview while the preview is off.
  void setShowPreviewEnabled(bool enabled) override;
  QColor previewBackgroundColor() override;
  QColor previewBackgroundColorBlack() override;
  QColor previewBackgroundColorDarkGray() override;
  QColor previewBackgroundColorLightGray() override;
  QColor previewBackgroundColorWhite() override;
  void setPreviewBackgroundColor(const QColor& color) override;
  bool isShowMaskEnabled() override;
  void setShowMaskEnabled(bool enabled) override;
  void toggleMaskMode() override;
  bool isShowClippingEnabled() override;
  // The current document shows the clipping mode in the facet of the display mode.
  bool clippingEnabled() override;
  void setShowClippingEnabled(bool enabled) override;
  // On: remembers the document's mask mode and shows clipping; off: the mode comes back.
  void enableClippingMask(bool enable) override;
  // While an editing module is current, the current document's core view controller (the
  // module makes its stack the view's data provider); otherwise the browse core view's.
  ZRCoreViewController* coreViewController() override;
  ZRCoreViewController* coreViewControllerNav() override;
  HBXDoc* targetDoc() override;
  void updateTargetDocNavInfo() override;
  int32_t makeDoc(const ZRRect& bounds, int32_t mode, __ZRColorProfile* profile, int32_t depth, int32_t planes,
                  int32_t densityUnits, double densityX, double densityY, HBXDoc*& doc) override;
  int32_t closeDoc(HBXDoc* doc) override;
  CFStringRef imageSavePathCopy() override;
  bool isPathWriteable(const QString& path) override;
  // The Export dialog on a document a module made (its quick export; retained while the
  // export runs), or on what the user looks at: the browser's selected photos, else the
  // current document (in the layers module or without a module), else the current
  // module's photo as the module renders it.
  void exportNativeDoc(__ZRDoc* doc) override;
  void exportActiveContent() override;
  // Prints what the user is looking at: the browser's selected photos, else the current
  // document (in the layers module or without a module), else the current module's photo.
  void printActiveContent() override;
  // The mask copy buffer of the layers pane; `layerID` names the layer by its index in the
  // document (as the pane's rows do).
  int32_t copyMask(HBXDoc* doc, int32_t layerID) override;
  int32_t pasteMask(HBXUndoStack* undoStack, HBXDoc* doc, QList<int>& layerIDs) override;
  bool hasCopiedMask() override;
  void exitPlugin(HBXExitMode mode) override;
  int32_t createAndCopyLuminosityMask(HBXDoc* doc, int32_t layerID) override;
  HBXAssetMgr* sharedAssetMgr() override;
  HBXDrawMgr* sharedDrawMgr() override;
  HBXBrowseServices* getBrowseServices() override;
  void setBrowseServices(HBXBrowseServices* services) override;
  void importPresets() override;
  void exportPresetCategory(const QString& category, const QString& folder) override;
  bool applyLensCorrectionByDefault() override;
  bool analyticsEnabled() override;
  void trackFeature(CFStringRef feature) override;
  void trackFeature(const QString& feature) override;
  void trackFeatureOncePerRun(CFStringRef feature) override;
  void trackFeatureStart(CFStringRef feature) override;
  void trackFeatureStop(CFStringRef feature) override;
  void trackFeatureValue(CFStringRef feature, long value) override;
  void doPreferences() override;
  // The about box: the product, its version and build.
  void doAbout() override;
  void doHelp() override;
  void doVideoTutorials() override;
  void doCheckUpdate() override;
  void doProvideFeedback() override;
  void doHelpImproveMavrelProducts() override;
  void doShowLog() override;
  // The welcome page (KLWelcomePage): modeless; at launch only while "ShowWelcome" is on
  // and once per run. The page's box writes "ShowWelcome" when it closes.
  void doShowWelcome(const QString& productName, bool atLaunch, std::function<void()> closed) override;

 private:
  KLMainWindow& mWindow;
  const KLAppContext& mContext;  // the window's
  // What the modules set of the preview through the host and read back from it.
  ZRPreviewDisplayMode mDisplayMode = 0;
  bool mShowPreview = true;
  bool mShowMask = false;
  bool mShowClipping = false;
  bool mPanesSolo = false;
  uint32_t mMaskModeBeforeClipping = 0;  // a ZRPreviewContentMode; 0 while not clipping
};
