// FakeHost: a host for tests of modules and of the framework. It records every operation
// called on it, by name, in call order (calls(), count()), keeps the state that its setters
// change so that the matching queries answer it (panels, tabs, preview modes and colours,
// clipping, browse services), and answers the objects a test hands it (target document,
// filmstrip, tool manager, services, window). Documents made with makeDoc are FakeDocs that
// the host owns until closeDoc or its own end.
//
// Main thread only, like the host it stands in for.
#pragma once

#include <HBX/HBXHost.h>

#include <QColor>
#include <QMap>
#include <QSet>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class FakeDoc;

class FakeHost : public HBXHost {
 public:
  FakeHost();
  ~FakeHost() override;

  // The operations called so far, one name per call ("setDisplayMode", "trackFeature", …),
  // with the argument of a few where tests need it after a colon ("trackFeature:name",
  // "exitPlugin:2", "addMenu:Title", "setCurrentTool:PTcr").
  const QStringList& calls() const { return mCalls; }
  int count(const QString& call) const { return mCalls.count(call); }
  void clearCalls() { mCalls.clear(); }

  // What the host answers; all lent and kept by the test.
  HBXDoc* target = nullptr;
  HBXFilmstrip* filmstripObject = nullptr;
  IZrPresetBrowser* presetBrowserObject = nullptr;
  IZrFilterBrowser* filterBrowserObject = nullptr;
  HBXToolManager* toolManagerObject = nullptr;
  HBXCursorChanger* cursorChangerObject = nullptr;
  HBXAssetMgr* assetMgr = nullptr;
  HBXDrawMgr* drawMgr = nullptr;
  bool analytics = false;
  bool lensCorrectionByDefault = true;
  QString imageSavePath;
  QSet<QString> writeablePaths;
  // The widgets of the view indexes (getViewByIndex); lent.
  QMap<HBXViewIndex, QWidget*> views;
  // The pane containers of the right panel, the zoom slider and the core view controllers
  // (all lent; null until a test sets them).
  MavrelPanes* overallPanes = nullptr;
  MavrelPanes* overallAddPanes = nullptr;
  MavrelPanes* localPanes = nullptr;
  MavrelPanes* localAddPanes = nullptr;
  MavrelSmallBigSliderWidget* slider = nullptr;
  ZRCoreViewController* viewController = nullptr;
  ZRCoreViewController* viewControllerNav = nullptr;
  // The documents made by makeDoc and not yet closed.
  const std::vector<std::unique_ptr<FakeDoc>>& madeDocs() const { return mMadeDocs; }

  // ---- HBXHost ----
  QWidget* hostWindow() override;
  int32_t registerEnvironment(const QString& name, QWidget* widget) override;
  QWidget* registeredEnvironment(const QString& name) const { return mEnvironments.value(name); }
  void setViewByIndex(HBXViewIndex index, bool filmstripViewAllowed) override;
  HBXViewIndex viewIndex() const { return mViewIndex; }
  QWidget* getViewByIndex(HBXViewIndex index) override;
  bool isLeftSidePanelExpanded() override;
  bool isRightSidePanelExpanded() override;
  void setLeftSidePanelExpanded(bool expanded) override;
  void setRightSidePanelExpanded(bool expanded) override;
  void setLeftAndRightPanelExpanded(bool expanded) override;
  void setLeftTabWidgetVisible(const QString& name, bool visible) override;
  bool isLeftTabWidgetVisible(const QString& name) const { return !mHiddenLeftTabs.contains(name); }
  bool isLeftTabWidgetSelected(const QString& name) override;
  void selectLeftTabWidget(const QString& name) override;
  bool isRightTabWidgetSelected(const QString& name) override;
  void selectRightTabWidget(const QString& name) override;
  bool connectToLeftTabSelectedSignal(QObject* receiver, const char* slot) override;
  bool connectToRightTabSelectedSignal(QObject* receiver, const char* slot) override;
  bool disconnectFromLeftTabSelectedSignal(QObject* receiver, const char* slot) override;
  bool disconnectFromRightTabSelectedSignal(QObject* receiver, const char* slot) override;
  // The stack keeps the widgets and their callbacks in the order added; the front one is
  // the last added. Recorded as "addBrowserToLeftGroupStack:<groups>",
  // "removeBrowserFromLeftGroupStack" and "selectLeftGroupButton:<id>".
  void addBrowserToLeftGroupStack(QWidget* browser, int32_t groupButtons, std::function<void(int)> clicked) override;
  void removeBrowserFromLeftGroupStack(QWidget* browser) override;
  void selectLeftGroupButton(int32_t button) override;
  QList<QWidget*> leftGroupStack() const;
  int32_t selectedLeftGroupButton() const { return mLeftGroupButton; }
  // A click on a group button of the front browser (its callback runs).
  void clickLeftGroupButton(int32_t button);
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
  void addMenu(QMenu* menu) override;
  void removeMenu(QMenu* menu) override;
  const QList<QMenu*>& menus() const { return mMenus; }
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
  bool simplifyAnswer = false;  // what askSimplyLayer answers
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
  bool clippingEnabled() override;
  void setShowClippingEnabled(bool enabled) override;
  void enableClippingMask(bool enable) override;
  ZRCoreViewController* coreViewController() override;
  ZRCoreViewController* coreViewControllerNav() override;
  HBXDoc* targetDoc() override;
  void updateTargetDocNavInfo() override;
  int32_t makeDoc(const ZRRect& bounds, int32_t mode, __ZRColorProfile* profile, int32_t depth, int32_t planes,
                  int32_t densityUnits, double densityX, double densityY, HBXDoc*& doc) override;
  int32_t closeDoc(HBXDoc* doc) override;
  CFStringRef imageSavePathCopy() override;
  bool isPathWriteable(const QString& path) override;
  void exportNativeDoc(__ZRDoc* doc) override;
  void exportActiveContent() override;
  void printActiveContent() override;
  int32_t copyMask(HBXDoc* doc, int32_t layerID) override;
  int32_t pasteMask(HBXUndoStack* undoStack, HBXDoc* doc, QList<int>& layerIDs) override;
  bool hasCopiedMask() override;
  int32_t createAndCopyLuminosityMask(HBXDoc* doc, int32_t layerID) override;
  void exitPlugin(HBXExitMode mode) override;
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
  void doAbout() override;
  void doHelp() override;
  void doVideoTutorials() override;
  void doCheckUpdate() override;
  void doProvideFeedback() override;
  void doHelpImproveMavrelProducts() override;
  void doShowLog() override;
  // Recorded as "doShowWelcome:<product>:launch" or ":menu"; the page counts as closed at once.
  void doShowWelcome(const QString& productName, bool atLaunch, std::function<void()> closed) override;

 private:
  void record(const QString& call) { mCalls.append(call); }

  QStringList mCalls;
  std::unique_ptr<QWidget> mWindow;  // made on first request
  QMap<QString, QWidget*> mEnvironments;
  QList<QMenu*> mMenus;
  HBXViewIndex mViewIndex = kHBXViewIndexGrid;
  bool mLeftExpanded = true;
  bool mRightExpanded = true;
  QSet<QString> mHiddenLeftTabs;
  struct LeftGroupEntry {
    QWidget* browser;
    int32_t groupButtons;
    std::function<void(int)> clicked;
  };
  QList<LeftGroupEntry> mLeftGroupStack;
  int32_t mLeftGroupButton = 0;
  QString mLeftTab;
  QString mRightTab;
  ZRPreviewDisplayMode mDisplayMode;
  bool mShowPreview = true;
  bool mShowMask = false;
  bool mShowClipping = false;
  bool mClippingMask = false;
  QColor mBackground;
  bool mCopiedMask = false;
  HBXBrowseServices* mBrowseServices = nullptr;  // retained
  std::vector<std::unique_ptr<FakeDoc>> mMadeDocs;
};
