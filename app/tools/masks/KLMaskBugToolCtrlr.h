// KLMaskBugToolCtrlr ('PTbu'): the mask bug tool of the Layers module on the old preview.
// It edits the bug mask of the document's target layer: the mask's bug list (a bug model
// selector) gains, selects, loses and changes bugs; each change is recorded for undo as
// the list before and after in dictionary form; the mask's pixels are computed from the
// list (UpdateBugMaskAtMip). The 'oBug' overlay draws, hit-tests and drags the bugs and
// reports the pointer as overlay messages. At most six bugs per layer.
//
// Rendering: a layer's bug mask at a mip level is filled with 1.0 and each bug is applied
// to each tile the mask covers, one task per bug and tile on the tool's queue. A write
// lock is held from the start of a render until its last task is done (the tasks of a
// render are counted, and the completion that brings the count to zero releases the lock
// and signals, once): the document never reads a mask being rendered through the tool,
// and a second render waits for the first. A snapshot of each layer's list and mip level
// keeps unchanged masks from being rendered again. The completion reaches
// BugMaskCompleteSlot on the tool's thread.
//
// The tool works on its own document (GetDoc), never on the document manager's current
// one. Main thread, except the tasks and MaskTileComplete.
#pragma once

#include "KLToolServices.h"
#include "KLDocMaskBugTool.h"
#include "KLMaskBugBarTool.h"

#include <HBX/HBXMaskBugMsg.h>
#include <HBX/HBXMaskBugToolCtrlr.h>
#include <HBX/HBXReadWriteLocker.h>

#include <ZRImaging/ZRPreviewOverlay.h>

#include <CoreFoundation/CFDictionary.h>

#include <QRect>

#include <atomic>
#include <map>
#include <memory>

class CBaseTaskQueue;
class KLDoc;
class KLLayer;
class KLMaskBugOptionsBar;
class KLMaskBugPresets;
class KLMaskBugTask;
class QTimer;

class KLMaskBugToolCtrlr : public HBXMaskBugToolCtrlr, public KLMaskBugBarTool, public KLDocMaskBugTool {
  Q_OBJECT

 public:
  // The per-layer record of the last render.
  struct BugMaskSnapshot {
    int mip = 0;
    int spare = 0;
    __ZRImagingBugModelSelector* selector = nullptr;  // owned deep copy
  };

  // The tool's settings are asked of the tools' `services` (copied).
  explicit KLMaskBugToolCtrlr(const KLToolServices& services, QObject* parent = nullptr);
  ~KLMaskBugToolCtrlr() override;

  // The switch of the D key: while it is on, no bug mask is rendered (process-wide).
  static bool debugSwitch();
  static void setDebugSwitch(bool on);

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  QString OverlayID() const override { return QStringLiteral("KLMaskBugToolCtrlr::MaskBugOverlay"); }
  void OverlayMessage(ZRMessageParams* params) override;
  void ResetState() override { SetRunningBug(false); }
  void OrderIn() override;
  void OrderOut() override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  bool HasModalState() const override { return true; }
  bool IsInModalState() const override { return false; }
  void UpdateCursor() override;

  // ---- HBXMaskBugToolCtrlr
  MavrelToolOptionsBar* ToolOptionBar() override;
  void SetShape(ZRPreviewBugShape shape) override;
  ZRPreviewBugShape Shape() override;
  void SetCenterRI(ZRPointF center) override;
  ZRPointF CenterRI() override;
  ZRRect BugBoundsInImageCoords() override;
  void SetVertExtentPercent(float percent) override;
  float VertExtentPercent() override;
  void SetVertTopExtentPercent(float percent) override;
  float VertTopExtentPercent() override;
  void SetVertBotExtentPercent(float percent) override;
  float VertBotExtentPercent() override;
  void SetHorzExtentPercent(float percent) override;
  float HorzExtentPercent() override;
  void SetRotation(float radians) override;
  float Rotation() override;
  void DumpToLog() override;
  void Start() override;
  void End() override;
  void SetRunningBug(bool running) override { mRunningBug = running; }
  bool RunningBug() override { return mRunningBug; }
  void SetBugDragUpdatePeriod(float seconds) override { mDragUpdatePeriod = seconds; }
  void ResetBugDragUpdatePeriod() override { mDragUpdatePeriod = 0.0f; }
  int32_t AddBug(ZRPointF relative) override;
  void DeleteBug() override;
  void ResetBugMasks(int layerID) override;
  void SetMaskOpacity(int opacity) override;
  int MaskOpacity() override;
  void SetMaskFeatherSize(int feather) override;
  int MaskFeatherSize() override;
  void SetOverlayOpacity(int opacity) override;
  int OverlayOpacity() override;
  void SetCurrentPreset(HBXMaskBugPreset preset) override;
  HBXMaskBugPreset CurrentPreset() override;
  void StampCurrentPreset() override;
  void ActivateMaskBug(__ZRPreviewBugModel* model) override;

  bool ConnectToPresetChangedSignal(QObject* receiver, const char* member) override;
  bool ConnectToOpacityChangingSignal(QObject* receiver, const char* member) override;
  bool ConnectToOpacityChangedSignal(QObject* receiver, const char* member) override;
  bool ConnectToOpacitySliderReleasedSignal(QObject* receiver, const char* member) override;
  bool ConnectToFeatherChangingSignal(QObject* receiver, const char* member) override;
  bool ConnectToFeatherChangedSignal(QObject* receiver, const char* member) override;
  bool ConnectToFeatherSliderReleasedSignal(QObject* receiver, const char* member) override;
  bool ConnectToShapeChangingSignal(QObject* receiver, const char* member) override;
  bool ConnectToShapeChangedSignal(QObject* receiver, const char* member) override;
  bool ConnectToInvertMaskSignal(QObject* receiver, const char* member) override;
  bool ConnectToResetMaskSignal(QObject* receiver, const char* member) override;
  bool ConnectToAddBugSignal(QObject* receiver, const char* member) override;
  bool ConnectToDeleteBugSignal(QObject* receiver, const char* member) override;
  bool ConnectToMaskBugMessageSignal(QObject* receiver, const char* member) override;
  void DisconnectFromAllSignals(QObject* receiver) override;
  bool DisconnectFromPresetChangedSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromOpacityChangingSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromOpacityChangedSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromOpacitySliderReleasedSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromFeatherChangingSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromFeatherChangedSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromFeatherSliderReleasedSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromShapeChangingSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromShapeChangedSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromInvertMaskSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromResetMaskSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromAddBugSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromDeleteBugSignal(QObject* receiver, const char* member) override;
  bool DisconnectFromMaskBugMessageSignal(QObject* receiver, const char* member) override;

  __ZRImagingBugModelSelector* MaskBugModelSelector(int layerID, int maskID) override;
  int32_t SetMaskBugModelSelector(int layerID, int maskID, __ZRImagingBugModelSelector* selector,
                                  HBXUpateBugMaskFlags flags) override;
  bool HasSelectedBugModel(int layerID, int maskID) override;
  int BugModelSelectorSize(int layerID, int maskID) override;
  void MaskBugModelSelectorChanged() override;

  // ---- Presets
  int32_t LoadMaskBugPreset(HBXMaskBugPreset preset, __ZRPreviewBugModel* model);
  HBXMaskBugPreset MaskBugPresetFromBugModel(__ZRPreviewBugModel* model);

  // ---- Queries
  __ZRImagingBugModelSelector* CurrentSelector();
  __ZRImagingBugModelSelector* SelectorForLayer(int layerID);
  // The selected bug of the current selector, or the scratch bug when it holds none.
  __ZRPreviewBugModel* CurrentBug();
  int CurrentBugModelSelectorSize() override;
  int CurrentLayerID() const { return mCurrentLayerID; }
  bool Dragging() const { return mDragging; }

  // ---- Input (the overlay messages end here)
  void HandleMouseDown(ZRPoint point);
  void HandleMouseDrag(ZRPoint point);
  void HandleMouseUp(ZRPoint point);
  void HandleKeyDown(int key, uint32_t modifiers);
  void HandleKeyUp(int key, uint32_t modifiers);
  void UpdateCursorAtPoint(ZRPoint point);
  // The relative image point (0 .. 1) of a preview point; (-1, -1) for a layer without
  // pixels.
  ZRPointF MousePointToImagePointRI(KLLayer* layer, ZRPoint point);
  int32_t PrepareMask(KLDoc* doc, KLLayer* layer);
  void OnTargetLayerChanged() override;
  void HandleUndoRedo(bool force, bool flag);

  // ---- Options bar
  void SetTOB(KLMaskBugOptionsBar* bar);
  KLMaskBugOptionsBar* TOB() const { return mBar; }
  void RefreshTOB();
  void TOBShowEvent() override;
  void TOBBugPresetChanged(HBXMaskBugPreset preset) override;
  void TOBOpacitySliderChanging(int value) override;
  void TOBOpacitySliderChanged(int value) override;
  void TOBOpacitySliderReleased() override;
  void TOBFeatherSliderChanging(int value) override;
  void TOBFeatherSliderChanged(int value) override;
  void TOBFeatherSliderReleased() override;
  void TOBBugShapePopupChanging(ZRPreviewBugShape shape) override;
  void TOBBugShapePopupChanged(ZRPreviewBugShape shape) override;
  void TOBStampBugPresetClicked() override;
  void TOBInvertMaskButtonClicked() override;
  void TOBResetMaskButtonClicked() override;
  void TOBAddBugButtonClicked() override;
  void TOBDeleteBugButtonClicked() override;

  // ---- Rendering
  int32_t UpdateBugMaskAtMip(int layerID, HBXUpateBugMaskFlags flags, int mip) override;
  int32_t UpdateBugMask(int layerID, HBXUpateBugMaskFlags flags);
  bool BugMaskNeedsUpdate(int layerID, int mip);
  void ResetSelectorCache();
  void ResetSelectorCache(int layerID) override;
  int32_t UpdateBugMaskThumb(int layerID, HBXUpateBugMaskFlags flags, int mip);
  // Called by each task of a render when it has run (on a worker thread).
  void MaskTileComplete(KLMaskBugTask* task);
  // Tasks waiting or running on the render queue.
  int32_t QueuedTaskCount() const;
  const std::map<unsigned, BugMaskSnapshot>& Snapshots() const { return mSnapshots; }

 signals:
  void bugMaskCompleteSignal(QRect rect, int layerID, int maskID, int mip);
  void bugCtrlrPresetChangedSignal(int preset);
  void bugCtrlrOpacityChangingSignal(int opacity);
  void bugCtrlrOpacityChangedSignal(int opacity);
  void bugCtrlrOpacitySliderReleasedSignal();
  void bugCtrlrFeatherChangingSignal(int feather);
  void bugCtrlrFeatherChangedSignal(int feather);
  void bugCtrlrFeatherSliderReleasedSignal();
  void bugCtrlrShapeChangingSignal(ZRPreviewBugShape shape);
  void bugCtrlrShapeChangedSignal(ZRPreviewBugShape shape);
  void bugCtrlrInvertMaskSignal();
  void bugCtrlrResetMaskSignal();
  void bugCtrlrAddBugSignal();
  void bugCtrlrDeleteBugSignal();
  void bugCtrlrMaskBugMsgSignal(HBXMaskBugMsg message);

 public slots:
  void BugMaskCompleteSlot(QRect rect, int layerID, int maskID, int mip);
  void OnBugDragUpdateTimerFired();

 protected:
  // What the overlay reports under the last pointer position ('glbh'); true on a bug.
  virtual bool HitTest(ZRPreviewBugHitRecord& hit);
  // The direction from a round bug's centre to a point ('m2bc').
  virtual ZRVec2F BugDirection(__ZRPreviewBugModel* bug, ZRPoint point);
  CBaseTaskQueue* RenderQueue() const { return mQueue; }

 private:
  const KLToolServices mServices;

  KLDoc* doc() const;
  bool HasMultipleLayerSelection();
  int32_t PrepareBug(KLLayer* layer, __ZRPreviewBugModel* model, ZRPointF centre);
  void emitBugMessage(uint32_t message, __ZRPreviewBugModel* bug, HBXMaskBugPreset preset, uint32_t flags);
  void setCurrentSelector(__ZRImagingBugModelSelector* selector);
  void setBaseline(CFDictionaryRef baseline);  // takes the reference
  bool withBugs();
  void refreshDoc(uint32_t flags);
  // The target layer's id, -1 without a document or target.
  int targetLayerID();
  void startDragTimer();

  __ZRImagingBugModelSelector* mSelector = nullptr;  // retained
  std::map<unsigned, BugMaskSnapshot> mSnapshots;
  __ZRPreviewBugModel* mScratch = nullptr;  // owned
  CFDictionaryRef mBaseline = nullptr;      // owned
  bool mDragging = false;
  bool mRunningBug = false;
  int mCurrentLayerID = -1;
  std::unique_ptr<KLMaskBugPresets> mPresets;
  CBaseTaskQueue* mQueue = nullptr;  // owned (counted)
  KLMaskBugOptionsBar* mBar = nullptr;  // retained
  std::unique_ptr<HBXReadWriteLocker> mLock;
  float mDragUpdatePeriod = 0.0f;
  QTimer* mDragTimer = nullptr;  // owned, no parent

  // The render in progress: written by the rendering (main) thread under the write lock
  // before the first task is pushed, read by the task that completes the render.
  std::atomic<int> mRenderTasksLeft{0};
  bool mRenderSignals = true;  // false for a render whose caller waits and signals itself
};
