// PCView: the base of the view of one personality of the editing module (DPView for
// develop, KEView for effects). It owns what the user sees of the personality in the
// host's right-hand panel: the Overall Settings tab with the personality's own Overall
// Settings pane and one filter pane per bundle of its stack group (its embedded pane
// registry), and the Local Adjustments tab with the module's shared adjustment panes. It
// keeps the panes in step with the adjustment stack (the controller hands it the stack's
// change messages and target-bundle changes), keeps the selection, the target bundle and
// the enabled masking tools consistent, and drives the preview controls the host shows
// for a module: preview (before/after) modes and their halves, the mask display, the
// four preview backgrounds and the zoom commands and slider.
//
// The before/after display of effect layers needs the plug-in framework's effects engine;
// the view has none, so those layer operations do not run (showProgressBar answers false,
// a cancelled progress only logs 1003).
//
// Missing collaborators (host, document, emitter, controller) log 1003 and the operation
// does nothing. Reference counted (CBaseCore). Main thread only.
#pragma once

#include "ZRCoreStackPaneCtrlr.h"

#include <HBX/HBXForward.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <stdint.h>

class HBXDoc;
class HBXHost;
class MavrelPaneBase;
class MavrelPanes;
class MavrelProgress;
class PCController;
class PCEmitter;
class PCToolController;
class QDockWidget;
class QKeyEvent;
class QWidget;
class ZRCoreStackBundle;
class ZRCoreStackChangeMsg;
class ZRCoreStackPaneCtrlr;
class ZRCoreStackPaneOverallSettings;

class PCView : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  // What the before and the after half of a split preview show.
  enum : int {
    kBeforeViewShowOriginal = 0,
    kBeforeViewShowPreviousEffect = 1,
    kBeforeViewShowOverlayMask = 2,
    kBeforeViewShowGrayMask = 3,
    kBeforeViewFirst = 0,
    kBeforeViewLast = 3,
    kAfterViewShowCurrent = 0,
    kAfterViewShowOriginal = 1,
    kAfterViewShowOverlayMask = 2,
    kAfterViewShowGrayMask = 3,
    kAfterViewFirst = 0,
    kAfterViewLast = 3,
  };
  static const char kBefore[];
  static const char kAfter[];
  static const char kPreviousEffect[];
  static const char kMaskRed[];
  static const char kMaskGrayscale[];

  // Display-mode facets: the single view and the halves of the split modes.
  enum : int32_t {
    kFacetSingle = 1,
    kFacetBeforeLeftRight = 2,
    kFacetBeforeTopBottom = 4,
    kFacetAfterLeftRight = 8,
    kFacetAfterTopBottom = 16,
    kFacetsBefore = 6,
    kFacetsSingleAndAfter = 25,
    kFacetsAll = -1,
  };

  // `localRegistry` and `localOverallPane` are the module's (borrowed; the pointer is read
  // each time it is used).
  PCView(const QString& name, ZRCoreStackPaneCtrlr& localRegistry, ZRCoreStackPaneOverallSettings*& localOverallPane);

  // ---- Life (the order of a visit: initialize, activate, createPanels, showPanels;
  // hidePanels, destroyPanels, deactivate, cleanup) ----------------------------------------
  // 1005 for a null controller; else 0.
  virtual int32_t initialize(PCController* controller, QWidget* parent);
  virtual int32_t cleanup(bool flag);
  virtual int32_t activate();
  virtual int32_t deactivate();
  // The first call makes the Overall Settings pane: 0.
  virtual int32_t createPanels();
  virtual int32_t showPanels(HBXHost* host);
  virtual int32_t hidePanels(HBXHost* host);
  virtual int32_t destroyPanels();
  // The progress window while the module is being left, else null.
  virtual MavrelProgress* progressDialog();
  virtual void updateStackThumbnails() = 0;
  virtual bool showProgressBar(int flags);
  virtual QCursor cursor();
  virtual void setCursor(const QCursor& cursor);
  virtual ZRPreviewDisplayModeFacet displayModeFacet();
  virtual int32_t handleBeforeViewPreviewMode(bool refresh) = 0;
  virtual int32_t handleAfterViewPreviewMode(bool refresh) = 0;
  virtual ZRPreviewDisplayModeFacet getAfterViewDisplayModeFacet();
  virtual ZRPreviewDisplayModeFacet getBeforeViewDisplayModeFacet();
  virtual int beforeViewDisplayIndex() const { return mBeforeViewDisplayIndex; }
  virtual int afterViewDisplayIndex() const { return mAfterViewDisplayIndex; }
  void setBeforeViewDisplayIndex(int index) { mBeforeViewDisplayIndex = index; }
  void setAfterViewDisplayIndex(int index) { mAfterViewDisplayIndex = index; }
  virtual void setBeforeToMaskView(int index, ZRPreviewDisplayModeFacet facet);
  void setAfterToMaskView(int index, ZRPreviewDisplayModeFacet facet);
  // Keep (true) or replace (false) the mask of a filter that a preset is about to replace.
  virtual bool promptKeepExistingMask();
  virtual ZRCoreStackPaneOverallSettings* createOverallSettingsPane(ZRCoreStackPaneCtrlr* registry);
  virtual int32_t reloadPane(const QString& group, ZRCoreStackBundle* bundle);
  virtual int32_t addPaneForBundle(const QString& group, ZRCoreStackBundle* bundle, int index);
  virtual int32_t removePaneForBundle(const QString& group, ZRCoreStackBundle* bundle);
  virtual int32_t movePaneBundle(const QString& group, ZRCoreStackBundle* bundle, int index);
  virtual bool isOverallSettingsSelectable() const { return false; }

  // ---- What the controller hands on -----------------------------------------------------
  int32_t stackModelDidChange(ZRCoreStackChangeMsg* message);
  void didChangeTargetBundle(ZRCoreStackBundle* bundle);

  // ---- Tabs and panes --------------------------------------------------------------------
  QWidget* mainWindow() const { return mMainWindow; }
  void setTargetBundleForPane(QObject* sender, MavrelPaneBase* pane);
  void selectOverallSettingsTab();
  void selectLocalAdjustmentsTab();
  int32_t addAdjustmentPaneIfNecessary();

  // ---- Preview ---------------------------------------------------------------------------
  void setPreviewEnabled(bool enabled, bool flag);
  ZRPreviewContentMode maskMode();
  void setMaskMode(ZRPreviewContentMode mode, ZRPreviewDisplayModeFacet facet);
  void showHideMask(bool show);
  void setZoomByMag(float mag);
  void setZoomSliderValue(int value);
  void updateZoomControls();
  void updateZoomControlsByMag(float mag);

  // ---- Accessors -------------------------------------------------------------------------
  const QString& name() const { return mName; }
  PCController* controller() const { return mController; }
  PCToolController* toolController() const { return mToolController; }
  PCEmitter* emitter() const { return mEmitter; }
  HBXHost* host() const { return mHost; }
  HBXDoc* doc() const { return mDoc; }
  ZRCoreStackPaneCtrlr& registry() { return mRegistry; }
  ZRCoreStackPaneCtrlr& localRegistry() { return mLocalRegistry; }
  ZRCoreStackPaneOverallSettings* overallSettingsPane() const { return mOverallSettingsPane; }
  MavrelProgress* progressWindow() const { return mProgress; }
  bool panesCreated() const { return mPanesCreated; }
  bool panelsShown() const { return mPanelsShown; }

 public slots:
  virtual void applySlot();
  virtual void cancelSlot();
  virtual void onPreviewToggle();
  virtual void onTogglePreviewCompareMode();
  virtual void onEnablePanes(bool enable) = 0;
  virtual void onPreviewModeSingle();
  virtual void onPreviewModeLeftRight();
  virtual void onPreviewModeLeftRightSplit();
  virtual void onPreviewModeTopBottom();
  virtual void onPreviewModeTopBottomSplit();
  virtual void onMaskModeAltered(ZRPreviewContentMode mode);
  virtual void progressCanceledSlot();
  void onTargetPaneChanged(MavrelPaneBase* pane);
  void onKeyPressedEvent(QKeyEvent* event);
  void onKeyReleaseEvent(QKeyEvent* event);
  void onToggleSoloModeSlot();
  void onPreviewButtonSlot();
  void debugCreateUndoDockWidget();
  void onBlackBackgroundSlot();
  void onDarkGrayBackgroundSlot();
  void onLightGrayBackgroundSlot();
  void onWhiteBackgroundSlot();
  void zoomInSlot();
  void zoomOutSlot();
  void zoomActualSizeSlot();
  void zoomFitSlot();
  // The photo covers the whole view (its overhang cut off).
  void zoomFillSlot();
  void setPreviewZoomSlot(ZRPreviewZoomStop stop);
  void onZoomSliderValueChanged(int value);
  void onROIChangedRI(ZRRectF region);

 protected:
  ~PCView() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The magnification of a zoom stop: 1 for 'z100' and 'zAct', 0.5, 0.25, else fit (0).
  static float magForZoomStop(ZRPreviewZoomStop stop);
  // Sets the preview mode on the host: false (1003 logged) without a host.
  bool setDisplayModeOnHost(ZRPreviewDisplayMode mode);
  void setBackground(QColor (HBXHost::*colour)());
  void zoomStep(bool in);
  // The zoom slider's upper end: 400 percent, or 200 with the reduced GPU limits.
  static int zoomSliderMaximum();
  // The slider's lower end follows the fit magnification.
  void updateZoomSliderRange();

  PCController* mController = nullptr;  // one reference, from initialize to cleanup
  PCToolController* mToolController = nullptr;
  PCEmitter* mEmitter = nullptr;
  HBXHost* mHost = nullptr;
  HBXDoc* mDoc = nullptr;
  QWidget* mMainWindow = nullptr;
  MavrelProgress* mProgress = nullptr;  // owned (child of the main window)
  int mBeforeViewDisplayIndex = 0;
  int mAfterViewDisplayIndex = 0;
  ZRCoreStackPaneCtrlr mRegistry;
  bool mPanesCreated = false;
  bool mPanelsShown = false;
  ZRCoreStackPaneOverallSettings* mOverallSettingsPane = nullptr;  // owned
  MavrelPanes* mAddPanes = nullptr;
  ZRCoreStackPaneCtrlr& mLocalRegistry;
  ZRCoreStackPaneOverallSettings*& mLocalOverallPane;
  QString mName;
  QPointer<QDockWidget> mUndoDock;

 private:
  void connectPaneContainers(bool connect);
  QList<QMetaObject::Connection> mContainerConnections;
  QList<QMetaObject::Connection> mViewConnections;
  QMetaObject::Connection mSliderConnection;
};
