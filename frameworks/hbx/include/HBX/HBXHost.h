// HBXHost: what the application's main window offers the modules. Implemented by the main
// window; every module reaches windows, panels, the tool well, the preview, the current
// document, the shared services and the application's commands only through it.
//
// All operations run on the main thread. Widgets and services handed out are lent: the host
// owns them, and they live as long as the main window unless an operation says otherwise.
// Pointer arguments are borrowed unless an operation says otherwise.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>
#include <HBX/HBXTypes.h>

#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFString.h>

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class HBXAssetMgr;
class HBXBrowseServices;
class HBXCursorChanger;
class HBXDoc;
class HBXDrawMgr;
class HBXFilmstrip;
class HBXToolManager;
class HBXUndoStack;

// A group of the tool well: each tool button with its options bar.
typedef QList<QPair<MavrelToolButton*, MavrelToolOptionsBar*>> HBXToolList;

class HBX_EXPORT HBXHost {
 public:
  virtual ~HBXHost() = default;

  // ---- Windows, views and panels ----------------------------------------------------------
  // The main window: parent of the modules' dialogs, message boxes and progress windows.
  virtual QWidget* hostWindow() = 0;
  // Adds the widget to the main window's stack of module views under the name: 0.
  virtual int32_t registerEnvironment(const QString& name, QWidget* widget) = 0;
  // Shows the view of the index and records it as the current module's last view.
  virtual void setViewByIndex(HBXViewIndex index, bool filmstripViewAllowed) = 0;
  // The widget of a view index (0 the grid, 1 to 3 the core view, 6 the central browse
  // widget), or null.
  virtual QWidget* getViewByIndex(HBXViewIndex index) = 0;
  virtual bool isLeftSidePanelExpanded() = 0;
  virtual bool isRightSidePanelExpanded() = 0;
  virtual void setLeftSidePanelExpanded(bool expanded) = 0;
  virtual void setRightSidePanelExpanded(bool expanded) = 0;
  virtual void setLeftAndRightPanelExpanded(bool expanded) = 0;
  // The tabs of the left panel ("BROWSE", "PRESETS", "FILTERS") and of the right panel.
  virtual void setLeftTabWidgetVisible(const QString& name, bool visible) = 0;
  virtual bool isLeftTabWidgetSelected(const QString& name) = 0;
  virtual void selectLeftTabWidget(const QString& name) = 0;
  virtual bool isRightTabWidgetSelected(const QString& name) = 0;
  virtual void selectRightTabWidget(const QString& name) = 0;
  // Connect and disconnect a receiver's slot (the string form of SLOT) to the tab-selected
  // notices of the left and right panels; true when the connection was made or removed.
  virtual bool connectToLeftTabSelectedSignal(QObject* receiver, const char* slot) = 0;
  virtual bool connectToRightTabSelectedSignal(QObject* receiver, const char* slot) = 0;
  virtual bool disconnectFromLeftTabSelectedSignal(QObject* receiver, const char* slot) = 0;
  virtual bool disconnectFromRightTabSelectedSignal(QObject* receiver, const char* slot) = 0;
  // The left group stack: a module's browser (lent; the module keeps it) shown in the left
  // panel under a row of the module's group buttons (`groupButtons`: the flags of
  // MavrelGroupButtonsWidget's ids). A click on a button, and selectLeftGroupButton, call
  // `clicked` with the button's id. Adding a widget the stack holds already only brings it
  // to the front; removing gives the widget back without a parent.
  virtual void addBrowserToLeftGroupStack(QWidget* browser, int32_t groupButtons, std::function<void(int)> clicked) = 0;
  virtual void removeBrowserFromLeftGroupStack(QWidget* browser) = 0;
  // Checks the group button of the front browser and calls its `clicked`; an id the row
  // does not hold changes nothing.
  virtual void selectLeftGroupButton(int32_t button) = 0;
  // Pane containers of the left panel, the overall settings and the local adjustments.
  virtual MavrelPanes* browsePanes() = 0;
  virtual MavrelPanes* overallSettingsPanes() = 0;
  virtual MavrelPanes* overallSettingsAddPanes() = 0;
  virtual MavrelPanes* localAdjustmentsPanes() = 0;
  virtual MavrelPanes* localAdjustmentsAddPanes() = 0;
  // Panes of the right panel's column; the caller keeps ownership.
  virtual void addPanel(MavrelPaneControlsWidget* pane, bool first, bool second, bool third) = 0;
  virtual void removePanel(MavrelPaneControlsWidget* pane) = 0;
  virtual void addPane(MavrelPaneControlsWidget* pane) = 0;
  virtual void removePane(MavrelPaneControlsWidget* pane) = 0;
  virtual void setPanesSoloEnabled(bool enabled) = 0;
  virtual int32_t getVisibleRightSideWidth() = 0;
  virtual void toggleNavigatorPane() = 0;
  virtual void setNavigatorZoomButtonsEnabled(bool enabled) = 0;
  virtual HBXFilmstrip* filmstrip() = 0;  // may be null
  virtual IZrPresetBrowser* presetBrowser() = 0;  // may be null
  virtual IZrFilterBrowser* filterBrowser() = 0;  // may be null
  virtual void toggleMinimizeScreen() = 0;
  virtual void toggleZoomScreen() = 0;
  virtual void toggleFullScreen() = 0;

  // ---- Menus --------------------------------------------------------------------------------
  // Puts a module menu into the menu bar after registering its shortcuts, and takes it out;
  // the module keeps the menu.
  virtual void addMenu(QMenu* menu) = 0;
  virtual void removeMenu(QMenu* menu) = 0;

  // ---- Tool well and tool bars ----------------------------------------------------------
  // The current document's tool manager, or null.
  virtual HBXToolManager* toolManager() = 0;
  virtual HBXCursorChanger* cursorChanger() = 0;
  // Adds a group of tool buttons with their options bars under a title, and removes it; the
  // caller keeps the list, the buttons and the bars.
  virtual void addTools(HBXToolList* tools, const QString& title) = 0;
  virtual void removeTools(HBXToolList* tools) = 0;
  virtual void setToolOptionsBar(MavrelToolOptionsBar* bar) = 0;
  virtual void setCurrentToolOptions(MavrelToolOptionsBar* bar) = 0;
  // Checks the button; with `silently` the tool well is not notified and its next
  // options-bar change is skipped once.
  virtual void setCurrentToolButton(MavrelToolButton* button, bool silently) = 0;
  virtual void setCurrentTool(HBXPreviewerToolName tool) = 0;
  virtual void setToolWellAlwaysOn(bool on) = 0;
  virtual void validateToolWell() = 0;
  // Asks whether the smart layer may be simplified for the tool; true when it was.
  virtual bool askSimplyLayer(HBXDoc* doc, HBXPreviewerToolName tool, const QString& title) = 0;
  virtual void showKestinBrushExampleDialogIfAllowed() = 0;
  // Controls of the browse tool bar and the options bar.
  virtual MavrelSortComboBox* sortComboBox() = 0;
  virtual MavrelSmallBigSliderWidget* smallBigSliderWidget() = 0;
  virtual QComboBox* previewModeComboBox() = 0;
  virtual QWidget* previewModeWidget() = 0;
  virtual MavrelViewModeWidget* viewModeWidget() = 0;
  virtual QAbstractButton* showSubfolderCheckBox() = 0;
  virtual QWidget* ratingWidget() = 0;
  virtual QWidget* likeDislikeWidget() = 0;
  virtual QWidget* colorButton() = 0;
  virtual QAbstractButton* compareViewLockPanZoomCheckBox() = 0;
  virtual QAbstractButton* compareViewSyncButton() = 0;

  // ---- Preview ----------------------------------------------------------------------------
  virtual ZRPreviewDisplayMode displayMode() = 0;
  virtual void setDisplayMode(ZRPreviewDisplayMode mode, bool update) = 0;
  virtual void addDisplayModeButton(MavrelToolButton* button) = 0;
  virtual void removeDisplayModeButton(MavrelToolButton* button) = 0;
  // Connects the preview button to the receiver's slot too when both are given.
  virtual void addPreviewButton(const QObject* receiver, const char* slot) = 0;
  virtual void removePreviewButton() = 0;
  virtual void setPreviewButtonEnabled(bool enabled) = 0;
  virtual bool isShowPreviewEnabled() = 0;
  virtual void setShowPreviewEnabled(bool enabled) = 0;
  virtual QColor previewBackgroundColor() = 0;
  virtual QColor previewBackgroundColorBlack() = 0;
  virtual QColor previewBackgroundColorDarkGray() = 0;   // 20, 20, 20
  virtual QColor previewBackgroundColorLightGray() = 0;  // 128, 128, 128
  virtual QColor previewBackgroundColorWhite() = 0;
  virtual void setPreviewBackgroundColor(const QColor& color) = 0;
  virtual bool isShowMaskEnabled() = 0;
  virtual void setShowMaskEnabled(bool enabled) = 0;
  virtual void toggleMaskMode() = 0;
  virtual bool isShowClippingEnabled() = 0;
  // Whether the current document shows the clipping mask ('cmCM') in the current facet.
  virtual bool clippingEnabled() = 0;
  virtual void setShowClippingEnabled(bool enabled) = 0;
  virtual void enableClippingMask(bool enable) = 0;
  virtual ZRCoreViewController* coreViewController() = 0;
  virtual ZRCoreViewController* coreViewControllerNav() = 0;

  // ---- Documents ----------------------------------------------------------------------------
  // The current document, or null.
  virtual HBXDoc* targetDoc() = 0;
  // The info pane of the current document shows it again as the catalogue now records it
  // (a module that turned the photo has written its new size there).
  virtual void updateTargetDocNavInfo() = 0;
  // A new document of the rectangle, mode, profile (borrowed), depth, planes and density:
  // 0 with `doc` (the host keeps it until closeDoc), or a code.
  virtual int32_t makeDoc(const ZRRect& bounds, int32_t mode, __ZRColorProfile* profile, int32_t depth,
                          int32_t planes, int32_t densityUnits, double densityX, double densityY,
                          HBXDoc*& doc) = 0;
  virtual int32_t closeDoc(HBXDoc* doc) = 0;
  // The folder where images are saved by default (+1), or null.
  virtual CFStringRef imageSavePathCopy() = 0;
  virtual bool isPathWriteable(const QString& path) = 0;
  // Starts the export of a new document (borrowed).
  virtual void exportNativeDoc(__ZRDoc* doc) = 0;
  virtual void exportActiveContent() = 0;
  virtual void printActiveContent() = 0;

  // ---- Masks ----------------------------------------------------------------------------
  virtual int32_t copyMask(HBXDoc* doc, int32_t layerID) = 0;
  // Pastes the copied mask onto the layers as one command pushed on the stack.
  virtual int32_t pasteMask(HBXUndoStack* undoStack, HBXDoc* doc, QList<int>& layerIDs) = 0;
  virtual bool hasCopiedMask() = 0;
  virtual int32_t createAndCopyLuminosityMask(HBXDoc* doc, int32_t layerID) = 0;

  // ---- Module flow ------------------------------------------------------------------------
  // Leaves the current module with the mode; mode 2 also marks the document changed.
  virtual void exitPlugin(HBXExitMode mode) = 0;

  // ---- Services ------------------------------------------------------------------------------
  virtual HBXAssetMgr* sharedAssetMgr() = 0;
  virtual HBXDrawMgr* sharedDrawMgr() = 0;  // may be null
  virtual HBXBrowseServices* getBrowseServices() = 0;  // may be null
  virtual void setBrowseServices(HBXBrowseServices* services) = 0;  // retained
  virtual void importPresets() = 0;
  virtual void exportPresetCategory(const QString& category, const QString& folder) = 0;
  virtual bool applyLensCorrectionByDefault() = 0;
  virtual bool analyticsEnabled() = 0;
  virtual void trackFeature(CFStringRef feature) = 0;
  virtual void trackFeature(const QString& feature) = 0;
  virtual void trackFeatureOncePerRun(CFStringRef feature) = 0;
  virtual void trackFeatureStart(CFStringRef feature) = 0;
  virtual void trackFeatureStop(CFStringRef feature) = 0;
  virtual void trackFeatureValue(CFStringRef feature, long value) = 0;

  // ---- Commands of the application ------------------------------------------------------
  virtual void doPreferences() = 0;
  virtual void doAbout() = 0;
  virtual void doHelp() = 0;
  virtual void doVideoTutorials() = 0;
  virtual void doCheckUpdate() = 0;
  virtual void doProvideFeedback() = 0;
  virtual void doHelpImproveMavrelProducts() = 0;
  virtual void doShowLog() = 0;
  // Shows the product's welcome page. `atLaunch`: only when the user wants it at launch and
  // it has not shown yet in this run. `closed` (may be empty) runs once the page is closed,
  // or at once when it does not show.
  virtual void doShowWelcome(const QString& productName, bool atLaunch, std::function<void()> closed) = 0;
};
