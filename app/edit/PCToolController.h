// PCToolController: the base of the tool controller each personality of the editing
// module owns (DPToolController, KEToolController). It owns the six tool groups the
// personality shows in the host's tool well (each a list of tool button and options bar
// pairs), decides which tool is current and selects it in the document's tool manager,
// runs the short one-shot tool sessions that filter panes start (a colour dropper, a
// centering point, a grey point), and asks what to do with unfinished tool work before
// the photo or the personality is left.
//
// setupInitialState installs the personality's tools from the host's tool manager in a
// fixed order (PCToolControllerInstall.cpp): each gets its button (with its shortcut) and
// options bar in the groups, the photo's stack controller and the module's undo stack. A
// tool the tool manager cannot make is left out: its pointer stays null, its button and
// bar are not made, and the groups skip it; every later use of that tool is skipped.
//
// Brush parameters (PCToolControllerBrushes.cpp): one row per tool value (mode, size,
// feather, opacity, two pressure flags). The adjustment brush (1) and the masking brush
// (3) drive one masking-brush tool: size, feather and opacity are shared, modes and
// pressure flags are not. Values the user picks go to the module's settings store at
// once (the pressure flags of rows 1 and 3 to the application's settings); feather and
// opacity are clamped to 0..100, sizes are read back from the tool, which keeps its own
// limits.
//
// Reference counted (CBaseCore) and a QObject. Main thread.
#pragma once

#include "IPaneToolSessions.h"
#include "PCServices.h"

#include <HBX/HBXTypes.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRCore/CBaseCore.h>

#include <QList>
#include <QObject>
#include <QKeySequence>
#include <QPair>
#include <QVariant>

#include <stdint.h>

class HBXDoc;
class HBXHost;
class HBXToolManager;
class KLBrushToolCtrlr2;
class KLCenteringToolCtrlr2;
class KLCropToolCtrlr2;
class KLEyeDropperToolCtrlr2;
class KLMaskBrushToolCtrlr2;
class KLMaskBugOptionsBar;
class KLMaskBugToolCtrlr2;
class KLPanZoomToolCtrlr;
class KLRefineBrushToolCtrlr2;
class KLRetouchToolCtrlrBlemish2;
class KLRetouchToolCtrlrClone2;
class KLRetouchToolCtrlrErase2;
class MavrelToolButton;
class MavrelToolOptionsBar;
class PCController;
class PCEmitter;
class PCMagicDropperToolCtrlr;
class PCMaskingBrushOptionsBar;
class PCMaskBugCommandFactory;
class PCOptionsBarKestinEraser;
class PCOptionsBarRetouch;
class PCPanAndZoomOptionsBar;
class PCRefineBrushOptionsBar;
class PCView;

class PCToolController : public QObject, public CBaseCore, public IPaneToolSessions {
  Q_OBJECT

 public:
  typedef QList<QPair<MavrelToolButton*, MavrelToolOptionsBar*> > ToolGroup;

  // The tools of a personality; panes and options bars pass these numbers.
  enum toolEnumerations : int {
    kToolNone = 0,
    kToolAdjustmentBrush = 1,
    kToolAdjustableGradient = 2,
    kToolMaskingBrush = 3,
    kToolMaskingBug = 4,
    kToolQuickMask = 5,
    kToolRefineBrush = 6,
    kToolChiselBrush = 7,
    kToolBlurBrush = 8,
    kToolPanAndZoom = 9,
    kToolCentering = IPaneToolSessions::kToolCentering,
    kToolColorDropper = IPaneToolSessions::kToolColorDropper,
    kToolMagicDropper = IPaneToolSessions::kToolMagicDropper,
    kToolBlendDropper = IPaneToolSessions::kToolBlendDropper,
    kToolPolygonalMask = 14,
    kToolRetouchBrush = 15,
    kToolKestinEraser = 16,
    kToolRedEye = 17,
    kToolCrop = 18,
    kToolGrayDropper = IPaneToolSessions::kToolGrayDropper,
    kToolCenteringDropper = IPaneToolSessions::kToolCenteringDropper,
    kToolCloneStamp = 25,
  };
  static constexpr int kToolCount = 26;

  // Keys of the module's settings store for the brushes' chosen values.
  static const char* const kMaskingBrushSize;
  static const char* const kMaskingBrushFeather;
  static const char* const kMaskingBrushOpacity;
  static const char* const kRefineBrushSize;
  static const char* const kRefineBrushWacomSize;
  static const char* const kRetouchToolSize;
  static const char* const kRetouchToolFeather;
  static const char* const kRetouchToolOpacity;
  static const char* const kRetouchToolWacomSize;
  static const char* const kKestinEraserToolSize;
  static const char* const kKestinEraserToolWacomSize;
  static const char* const kCloneStampToolSize;
  static const char* const kCloneStampToolFeather;
  static const char* const kCloneStampToolOpacity;
  static const char* const kCloneStampToolWacomSize;

  // The largest size of the retouch brushes' sliders: 500, or the graphics' own limit
  // when the preview runs on limited (Intel) graphics and that limit is not above 500.
  static int retouchBrushSizeMax(bool intelVideo, int intelLimit);

  // `services` are the editing module's; the brushes' pressure choices and the crop's
  // availability are read through them.
  explicit PCToolController(const PCServices& services);

  // The tool manager's id of a tool ('PTun' for none and the unused numbers).
  static HBXPreviewerToolName toolIDForTool(int tool);

  // Retains the controller and takes its view, emitter, host and document; with a user
  // interface the groups are set up. A null controller logs 1005 and changes nothing.
  virtual void initialize(PCController* controller);
  virtual void cleanup(bool full);
  virtual void setupInitialState();
  // A personality adds its groups to the tool well here, and removes them (then
  // cleanup(true)).
  virtual int32_t activate() = 0;
  virtual int32_t deactivate() = 0;
  // Called with the new tool on every tool change.
  virtual void logToolAnalytics(int tool) = 0;
  // Makes the tool current (unchanged when it is current already and not forced): the
  // tool manager's id it selected ('PTun' when nothing changed).
  virtual HBXPreviewerToolName setCurrentTool(int tool, bool force);

  // A pane's one-use tool: a running session ends first; the tool current before the
  // session comes back at its end (Escape, a click outside the preview, or the pane's own
  // end).
  void beginOneShotToolSession(int tool) override;
  void endOneShotToolSession() override;
  // Save unless the crop tool is current with a change: then the user is asked to apply
  // it (Save, which applies) or drop it (Discard, which resets it and answers Save);
  // closing the box answers Cancel.
  virtual int askToSaveToolChanges();
  // Whether the crop tool is current with a change not yet applied to the photo.
  bool hasUnappliedToolChanges() const;
  bool isAdjustmentToolSelected() const { return mCurrentTool == kToolAdjustmentBrush || mCurrentTool == kToolAdjustableGradient; }
  // The crop tool's size or position changed with the photo's orientation.
  void orientationDidChange();

  // Brush rows. Values outside 0..kToolCount-1 read as zero and are not stored.
  int toolBrushSize(int tool) const { return row(tool).size; }
  int toolBrushFeatherSize(int tool) const { return row(tool).feather; }
  int toolBrushOpacity(int tool) const { return row(tool).opacity; }
  ZRBrushMode brushMode(int tool) const { return row(tool).mode; }
  bool toolWacomPressureBrushSize(int tool) const { return row(tool).pressureSize; }
  bool toolWacomPressureBrushOpacity(int tool) const { return row(tool).pressureOpacity; }
  void setToolBrushSize(int tool, int size);
  void setToolBrushFeatherSize(int tool, int feather);
  void setToolBrushOpacity(int tool, int opacity);
  void setToolBrushMode(int tool, ZRBrushMode mode);
  void setToolWacomPressureBrushSize(int tool, bool on);
  void setToolWacomPressureBrushOpacity(int tool, bool on);
  // The masking brush's edge-aware painting, read and written on the tool while tool 1 or
  // 3 is current (0 / false otherwise).
  bool smartBrushEnabled() const;
  int smartBrushTransition() const;
  void setSmartBrushTransition(int value);
  int smartBrushThreshold() const;
  void setSmartBrushThreshold(int value);

  // The installed tools (lent; null when the tool manager could not make them).
  KLMaskBrushToolCtrlr2* maskBrushTool() const { return mMaskBrush; }
  KLMaskBugToolCtrlr2* maskBugTool() const { return mMaskBug; }
  KLMaskBugOptionsBar* maskBugOptionsBar() const { return mMaskBugBar; }
  KLEyeDropperToolCtrlr2* eyeDropperTool() const { return mEyeDropper; }
  KLPanZoomToolCtrlr* panZoomTool() const { return mPanZoom; }
  KLCenteringToolCtrlr2* centeringTool() const { return mCentering; }
  KLCropToolCtrlr2* cropTool() const { return mCrop; }
  PCMagicDropperToolCtrlr* magicDropperTool() const { return mMagicDropper; }
  KLRetouchToolCtrlrErase2* kestinEraserTool() const { return mKestinEraser; }
  KLRetouchToolCtrlrBlemish2* blemishTool() const { return mBlemish; }
  KLRetouchToolCtrlrClone2* cloneStampTool() const { return mCloneStamp; }
  KLRefineBrushToolCtrlr2* refineBrushTool() const { return mRefineBrush; }
  PCMaskingBrushOptionsBar* maskingBrushOptionsBar() const { return mMaskingBrushBar; }
  PCRefineBrushOptionsBar* refineBrushOptionsBar() const { return mRefineBrushBar; }
  PCOptionsBarKestinEraser* kestinEraserOptionsBar() const { return mKestinEraserBar; }
  PCOptionsBarRetouch* retouchOptionsBar() const { return mRetouchBar; }
  PCOptionsBarRetouch* cloneStampOptionsBar() const { return mCloneStampBar; }
  // The button of a tool value, null when it has none or its tool is missing.
  MavrelToolButton* toolButton(int tool) const;
  PCPanAndZoomOptionsBar* panAndZoomOptionsBar() const { return mPanZoomBar; }
  void updateZoomOptionsBar();

  int currentTool() const { return mCurrentTool; }
  int previousTool() const { return mPreviousTool; }
  bool oneShotActive() const { return mOneShotActive; }
  // Whether the session's filter watches the application's events.
  bool oneShotFilterInstalled() const { return mFiltering; }
  bool initialized() const { return mInitialized; }
  PCController* pcController() const { return mController; }
  PCView* view() const { return mView; }
  PCEmitter* emitter() const { return mEmitter; }
  HBXHost* host() const { return mHost; }
  HBXDoc* doc() const { return mDoc; }

  // The groups, null before setup and after cleanup (owned).
  ToolGroup* localAdjustmentTools() const { return mGroups[kGroupLocal]; }
  ToolGroup* maskTools() const { return mGroups[kGroupMask]; }
  ToolGroup* refineMaskTools() const { return mGroups[kGroupRefine]; }
  ToolGroup* fixTools() const { return mGroups[kGroupFix]; }
  ToolGroup* cropTools() const { return mGroups[kGroupCrop]; }
  ToolGroup* viewTools() const { return mGroups[kGroupView]; }

 signals:
  void didZoomToMagSignal(float mag);

 public slots:
  void onToolSignal(int tool);
  void incrementBrushSize();
  void decrementBrushSize();
  void incrementBrushFeather();
  void decrementBrushFeather();
  void incrementBrushOpacity();
  void decrementBrushOpacity();
  void brushOpacity10Slot() { setToolBrushOpacity(mCurrentTool, 10); }
  void brushOpacity20Slot() { setToolBrushOpacity(mCurrentTool, 20); }
  void brushOpacity30Slot() { setToolBrushOpacity(mCurrentTool, 30); }
  void brushOpacity40Slot() { setToolBrushOpacity(mCurrentTool, 40); }
  void brushOpacity50Slot() { setToolBrushOpacity(mCurrentTool, 50); }
  void brushOpacity60Slot() { setToolBrushOpacity(mCurrentTool, 60); }
  void brushOpacity70Slot() { setToolBrushOpacity(mCurrentTool, 70); }
  void brushOpacity80Slot() { setToolBrushOpacity(mCurrentTool, 80); }
  void brushOpacity90Slot() { setToolBrushOpacity(mCurrentTool, 90); }
  void brushOpacity100Slot() { setToolBrushOpacity(mCurrentTool, 100); }
  void toggleBrushModeSlot();
  void setSmartBrushEnabled(bool on);
  void setEraseModeEnabled(bool on);
  void onEnableMaskBrushTool(bool enable);
  void onEnableMaskBugTool(bool enable);
  void onEnableRefineBrushTool(bool enable);
  void onSharedMaskingBrushToolClicked(MavrelToolButton* sender);
  void onSharedMaskingBugToolClicked(MavrelToolButton* sender);
  void onSelectAdjustmentTool();
  void zoomDoubleClicked();
  void onZoomInOutChanged();
  void onZoomMagChanged(float mag);
  void magicDropperOutOfRangeSlot();
  // A retouch stroke runs from begin to end: the module holds back its deferred refreshes.
  void beginRetouchTool();
  void endRetouchTool();
  void onToolbarWidgetCommitted();
  void onToolbarWidgetCanceled();

 protected:
  ~PCToolController() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The empty hook after every brush change (bars refresh from the emitter's signals).
  virtual void updateTOB() {}
  // The answer to the crop prompt and the low-saturation note; overridable for tests of
  // the callers' branches, the default shows the widget set's boxes over the host window.
  virtual int askToApplyCrop();
  // Whether the module manager lets the current run crop.
  virtual bool cropAvailable() const;
  // Whether the preview runs on limited graphics, and that graphics' brush limit.
  virtual bool intelVideo() const;
  virtual int intelVideoBrushSizeMax() const;

  enum Group { kGroupLocal = 0, kGroupMask, kGroupRefine, kGroupFix, kGroupCrop, kGroupView, kGroupCount };
  ToolGroup* mGroups[kGroupCount] = {};

 private:
  struct BrushRow {
    ZRBrushMode mode = 0;
    int size = 0;
    int feather = 0;
    int opacity = 0;
    bool pressureSize = false;
    bool pressureOpacity = false;
  };
  const BrushRow& row(int tool) const;
  // The installed retouch brush (or refine brush) of a tool value (lent), or null.
  KLBrushToolCtrlr2* retouchTool(int tool) const;
  BrushRow* rowFor(int tool);
  void resetBrushRows();
  void writeSetting(const char* key, const QVariant& value) const;
  QVariant readSetting(const char* key, const QVariant& fallback) const;

  void updateCursor();
  void freeGroups();
  void buildGroups();
  void stopFiltering();
  void setupBrushSignals();
  void cleanupBrushSignals();
  MavrelToolButton* makeButton(MavrelToolButton* button, const QKeySequence& keys, int tool);
  // The recipes of the installation and their undoing (PCToolControllerInstall.cpp).
  int32_t setupMaskBrush(HBXToolManager* tools);
  void setupAdjustmentBrush();
  int32_t setupMaskBug(HBXToolManager* tools);
  void setupAdjustableGradient();
  void setupMagicDropperTool(HBXToolManager* tools);
  int32_t setupEyeDropperTool(HBXToolManager* tools);
  void setupPanAndZoom(HBXToolManager* tools);
  void setupKestinErase(HBXToolManager* tools);
  void setupBlemishBrush(HBXToolManager* tools);
  void setupCenteringTool(HBXToolManager* tools);
  int32_t setupRefineBrush(HBXToolManager* tools);
  void setupCropTool(HBXToolManager* tools);
  void setupCloneStamp(HBXToolManager* tools);
  // The brush signals every retouch tool shares with the controller.
  template <class Tool>
  void connectRetouchTool(Tool* tool);
  void uninstallRetouchTools(HBXToolManager* tools);
  void uninstallTools();

  BrushRow mRows[kToolCount];
  ZRBrushMode mSavedBrushMode = 0;  // the mode erase mode replaced
  QList<QMetaObject::Connection> mBrushSignals;
  QList<QMetaObject::Connection> mToolConnections;
  KLMaskBrushToolCtrlr2* mMaskBrush = nullptr;
  KLMaskBugToolCtrlr2* mMaskBug = nullptr;
  KLMaskBugOptionsBar* mMaskBugBar = nullptr;             // one reference (the tool holds another)
  PCMaskBugCommandFactory* mMaskBugFactory = nullptr;     // one reference
  KLEyeDropperToolCtrlr2* mEyeDropper = nullptr;
  KLPanZoomToolCtrlr* mPanZoom = nullptr;
  KLCenteringToolCtrlr2* mCentering = nullptr;
  KLCropToolCtrlr2* mCrop = nullptr;
  PCMagicDropperToolCtrlr* mMagicDropper = nullptr;  // one reference
  KLRetouchToolCtrlrErase2* mKestinEraser = nullptr;
  KLRetouchToolCtrlrBlemish2* mBlemish = nullptr;
  KLRetouchToolCtrlrClone2* mCloneStamp = nullptr;
  KLRefineBrushToolCtrlr2* mRefineBrush = nullptr;
  HBXToolManager* mToolManager = nullptr;            // the manager the tools came from (lent)
  MavrelToolButton* mButtons[kToolCount] = {};        // owned
  PCPanAndZoomOptionsBar* mPanZoomBar = nullptr;         // one reference
  PCOptionsBarKestinEraser* mKestinEraserBar = nullptr;  // one reference
  PCOptionsBarRetouch* mRetouchBar = nullptr;            // one reference
  PCOptionsBarRetouch* mCloneStampBar = nullptr;         // one reference
  PCMaskingBrushOptionsBar* mMaskingBrushBar = nullptr;  // one reference (shared by rows 1 and 3)
  PCRefineBrushOptionsBar* mRefineBrushBar = nullptr;    // one reference
  MavrelToolOptionsBar* mCropBar = nullptr;              // the crop tool's own, lent

  const PCServices mServices;
  PCController* mController = nullptr;  // one reference
  PCView* mView = nullptr;
  PCEmitter* mEmitter = nullptr;
  HBXHost* mHost = nullptr;
  HBXDoc* mDoc = nullptr;
  int mCurrentTool = kToolNone;
  int mPreviousTool = kToolNone;
  int mToolBeforeOneShot = kToolNone;
  bool mOneShotActive = false;
  bool mInSetCurrentTool = false;
  bool mInitialized = false;
  bool mFiltering = false;  // installed as the application's event filter
  bool mSavedShowPreview = true;
};
