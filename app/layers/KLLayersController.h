// KLLayersController: the one holder of the Layers module's user-interface state between
// the Layers pane, the tools' option bars and the current document: which document and tool
// manager are current, which layers are selected, how masks show, the opacities of the two
// retouch brushes and the masking brush's mode before erasing.
//
// The option bars, menus and shortcuts change brush values here; the controller hands each
// value to the tool that owns it, redraws the brush area when that tool is the current one
// of an open document, and announces the value on the application's hub (KLEmitter), from
// which the bars show it. Values are held in their ranges on every road: sizes 1 .. 2500,
// feather and opacity 0 .. 100 (the steps of the shortcuts included).
//
// Owned by the application's services (KLAppServices), made on first use, bound to the host,
// the tool manager and the pane by the Layers module, and let go by the main window's
// shut-down. Main thread only.
#pragma once

#include "KLLayersServices.h"
#include "KLBrushToolHost.h"
#include "KLLayerToolHost.h"
#include "KLZoomHost.h"

#include <HBX/HBXForward.h>
#include <HBX/HBXTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <CoreFoundation/CFString.h>

#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>

class HBXBrushToolCtrlrBase;
class HBXHost;
class HBXToolCtrlrBase;
class HBXToolManager;
class HBXUndoStack;
class KLDoc;
class KLLayer;
class KLLayersPane;
class KLToolManager;

class KLLayersController : public QObject, public KLZoomHost, public KLBrushToolHost, public KLLayerToolHost {
  Q_OBJECT

 public:
  static constexpr int kBrushSizeMin = 1;
  static constexpr int kStep = 5;

  // The process's, owned by the application's services (KLAppServices), made on first use.
  static KLLayersController* sharedInstance();
  // Asks `services` (copied) at each use.
  explicit KLLayersController(const KLLayersServices& services);
  ~KLLayersController() override;
  static void deleteInstance();

  void initialize(HBXHost* host, HBXToolManager* toolManager, KLLayersPane* pane);
  void uninitialize();

  KLDoc* currentDoc() const override { return mDoc; }
  KLToolManager* toolManager() const override { return mToolManager; }
  HBXUndoStack* undoStack() const;
  KLLayer* getTargetLayer() const;
  QList<int> getSelectedIndexes() const { return mSelected; }
  ZRSize getCanvasSize() const override;
  ZRPreviewContentMode maskDisplayMode() const { return mMaskMode; }
  bool maskDisplayOn() const { return mMaskDisplayOn; }

  // Brush values of the named tools (nothing without the tool).
  void updateMaskingBrushSize(int size) override;
  void updateMaskingBrushFeatherSize(int feather) override;
  void updateRefineBrushSize(int size);
  void updatePolygonalMaskFeatherSize(int feather);
  // The current retouch brush or clone stamp.
  void updateRetouchBrushSize(int size) override;
  void updateCloneStampBrushSize(int size);
  void updateRetouchBrushFeatherSize(int feather) override;
  // `slot` 1 the retouch brush's bar, 2 the clone stamp's.
  void updateRetouchBrushOpacity(int opacity, int slot) override;
  int retouchBrushOpacity(int slot) const override;
  void updateSmartBrushEnableState(bool on) override;
  void updateSmartBrushTransition(int transition) override;
  void updateSmartBrushThreshold(int threshold) override;
  void updateEraseModeEnableState(bool on) override;
  void redEyeToolSizeChanged(int size) override;
  void redEyeThresholdChanged(int threshold) override;
  void redEyeBrightnessChanged(int brightness) override;

  // Geometry and zoom of the current document.
  void transformLayer(KLLayer* layer, ZROrientation orientation, bool previewOnly) override;
  ZRPreviewScene getTrimScene() const override;
  void setTrimScene(ZRPreviewScene scene) override;
  float currentZoom() const override;
  ZRPreviewZoomStop currentZoomStop() const override;
  ZRPreviewZoomStop zoomStopFromMag(float magnification) const override;
  void zoomToStop(ZRPreviewZoomStop stop) override;
  void zoomTo(float magnification) override;
  void zoomFit() override;
  void zoomFill() override;
  // The open edit of the transform or trim tool ends: undone, or applied.
  void cancelToolEdit() override;
  void commitToolEdit() override;
  void setMaskMode(ZRPreviewContentMode mode, ZRPreviewDisplayModeFacet facet);
  // The preview's place on the screen (for a split display, the part that shows the
  // result); empty without a document or host.
  QRect getGlobalPreviewGeometry() const;

  void trackFeature(CFStringRef feature);
  void trackFeatureOncePerSession(CFStringRef feature);
  void resetOncePerSessionTracking() { mTracked.clear(); }

 public slots:
  void onTargetDocChanged(KLDoc* doc);
  // The mask bug tool's Reset and the quick mask's Reset and Invert reach the target layer's
  // masks through this object; each connects once. The disconnects cut every connection of
  // the tool to this object.
  void connectToBugSignals();
  void connectToQuickMaskSignals();
  void disconnectFromBugSignals();
  void disconnectFromQuickMaskSignals();
  void onDocWillBeRemoved();
  void toggleBrushMode();
  void brushModeChangedSlot(ZRBrushMode mode) override;
  void updateMaskingBrushOpacity(int opacity) override;
  void decrementBrushOpacity();
  void incrementBrushOpacity();
  void decrementBrushFeather();
  void incrementBrushFeather();
  void decrementBrushSize();
  void incrementBrushSize();
  void decrementRedEyeToolSize();
  void incrementRedEyeToolSize();
  void incrementBlendMode();
  void decrementBlendMode();
  void onInvertAllMasks() override;
  void resetAllMasksForTargetLayer() override;
  void invertAllMasksForTargetLayer();
  void onBeforePreviewModeChanged(int mode);
  void onAfterPreviewModeChanged(int mode);
  void setCurrentTool(HBXPreviewerToolName tool);
  void OnLayerSelectionChanged(QList<int> indexes, bool selected);
  void showOverlayMask();
  void showGrayscaleMask();
  void showHideMask(bool show);
  void setMaskModeEnabled(bool enabled);
  // The developers' "Test UI" entries of the Help menu: each shows, modally over the main
  // window, a window a user meets only in rare moments (an update notice, the crash report
  // form, the edge-aware brush's help, the error of a photo that could not be opened), so
  // its wording and look can be checked on demand.
  void testAutoUpdateUI();
  void testCrashReportUI();
  void testZRWidgetsUI();
  void testOpenGLErrorUI();

 private:

  HBXToolCtrlrBase* tool(HBXPreviewerToolName id) const;
  HBXBrushToolCtrlrBase* brush(HBXPreviewerToolName id) const;
  HBXBrushToolCtrlrBase* currentBrush() const;
  bool isCurrent(HBXPreviewerToolName id) const;
  // Redraws the brush area of the tool when it is the current tool of an open document;
  // whether it did (the hub is told only then).
  bool redrawIfCurrent(HBXBrushToolCtrlrBase* tool, HBXPreviewerToolName id);
  void redraw(HBXBrushToolCtrlrBase* tool);
  void forgetToolManager();
  // The mask display on or off: kept here and by the host, whose flag Show Mask toggles
  // and checks, and reported by the hub.
  void setMaskDisplay(bool on);
  void applyMaskMode(ZRPreviewContentMode mode);

  QList<int> mSelected;  // ascending
  HBXHost* mHost = nullptr;
  KLDoc* mDoc = nullptr;
  ZRBrushMode mModeBeforeErase = 0;
  bool mMaskDisplayOn = false;
  const KLLayersServices mServices;
  ZRPreviewContentMode mMaskMode;
  KLToolManager* mToolManager = nullptr;
  KLLayersPane* mPane = nullptr;
  int mRetouchOpacity[3] = {100, 100, 100};
  QSet<QString> mTracked;
  // This object's connections to the mask bug tool and to the quick mask tool.
  QList<QMetaObject::Connection> mBugConnections;
  QList<QMetaObject::Connection> mQuickMaskConnections;
};
