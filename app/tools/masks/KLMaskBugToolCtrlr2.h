// KLMaskBugToolCtrlr2 ('PTb2'): the mask bug tool of the editing module on the core view. It
// places, selects, drags and edits the bugs of the mask of the stack controller's target
// bundle (a local adjustment): the bugs are the bundle's bug models, which the core view's
// bug overlay (the tool's layer) draws, hit-tests and drags.
//
// Every change is one bug edit of the stack (startBug ... endBug), and every edit that
// changed the mask is one undo step holding the mask before and after it: a press and its
// release, a button, a preset, and a live edit of the bar's opacity, feather or shape,
// which opens with the first change and closes with the final one or the slider's
// release. An edit is closed on the bundle it was opened on, also when the target changed
// in between, and leaving the tool closes an open one.
//
// Without a selected bug the values of the bar go to a scratch bug, the template of every
// new bug. At most six bugs per bundle. The editing module sets the stack controller, the
// options bar (a KLMaskBugOptionsBar, which the tool retains and which lends the tool) and the
// undo stack. Main thread.
#pragma once

#include "KLToolServices.h"
#include "KLMaskBugBarTool.h"
#include "KLToolCtrlr2.h"

#include <HBX/HBXMaskBugMsg.h>

#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRQtStack/ZRCoreStackListener.h>
#include <ZRQtView/ZRCoreViewOverlayMaskBug.h>

#include <memory>

class KLMaskBugOptionsBar;
class KLMaskBugPresets;
class QKeyEvent;
class QMouseEvent;
class ZRCoreStackCtrlr;

class KLMaskBugToolCtrlr2 : public KLToolCtrlr2, public ZRCoreStackListener, public KLMaskBugBarTool {
  Q_OBJECT

 public:
  static constexpr int kMaximumMaskBugsAllowed = 6;

  // The overlay's opacity is kept in the settings of `services` (copied).
  explicit KLMaskBugToolCtrlr2(const KLToolServices& services, QObject* parent = nullptr);
  ~KLMaskBugToolCtrlr2() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  QString OverlayID() const override { return QStringLiteral("KLMaskBugToolCtrlr2::MaskBugOverlay"); }
  void ResetState() override { SetRunningBug(false); }
  void OrderIn() override;
  void OrderOut() override;
  bool HasModalState() const override { return true; }
  bool IsInModalState() const override { return false; }
  void UpdateCursor() override;

  // ---- ZRCoreStackListener
  void stackModelDidChange(ZRCoreStackChangeMsg* message) override;
  void stackDidChange(bool wholeStack) override { (void)wholeStack; }
  void didChangeTargetBundle(ZRCoreStackBundle* bundle) override;

  // ---- Wiring (the editing module)
  // Retained; the tool listens to it and its target bundle's bugs are shown.
  void setStackCtrlr(ZRCoreStackCtrlr* controller);
  ZRCoreStackCtrlr* stackCtrlr() const { return mStack; }
  // The options bar (retained); a KLMaskBugOptionsBar is lent the tool. Null drops it.
  void setTOB(MavrelToolOptionsBar* bar);
  void RefreshTOB();

  // ---- Queries
  // The target bundle's selected bug, else the scratch bug.
  __ZRPreviewBugModel* CurrentBug();
  __ZRPreviewBugModel* SelectedBug();
  int CurrentBugModelSelectorSize() override;
  ZRCoreViewOverlayMaskBug* bugOverlay() const;
  bool Dragging() const { return mDragging; }
  bool LiveEditOpen() const { return mLiveEdit; }
  const ZRBugHitRec& HitRecord() const { return mHit; }

  // ---- The current bug
  void SetShape(ZRPreviewBugShape shape);
  ZRPreviewBugShape Shape();
  void SetCenterRI(ZRPointF center);
  ZRPointF CenterRI();
  void SetVertExtentPercent(float percent);
  float VertExtentPercent();
  void SetVertTopExtentPercent(float percent);
  float VertTopExtentPercent();
  void SetVertBotExtentPercent(float percent);
  float VertBotExtentPercent();
  void SetHorzExtentPercent(float percent);
  float HorzExtentPercent();
  void SetRotation(float radians);
  float Rotation();
  ZRRect BugBoundsInImageCoords();
  void DumpToLog();
  void Start();
  void End();
  void SetMaskOpacity(int opacity);
  int MaskOpacity();
  void SetMaskFeatherSize(int feather);
  int MaskFeatherSize();
  // The bug overlay's opacity is the stored setting (the core view's overlay draws its
  // marks at full strength).
  void SetOverlayOpacity(int opacity);
  int OverlayOpacity();
  void SetCurrentPreset(HBXMaskBugPreset preset);
  HBXMaskBugPreset CurrentPreset();
  void StampCurrentPreset();
  int32_t LoadMaskBugPreset(HBXMaskBugPreset preset, __ZRPreviewBugModel* model);
  void ActivateMaskBug(__ZRPreviewBugModel* model) { (void)model; }
  // Adds a copy of the current bug at a point relative to the image (0 .. 1): 0, or the
  // stack's code (1007 silent, others logged).
  int32_t AddBug(ZRPointF relative);
  void SetRunningBug(bool running) { mRunningBug = running; }
  bool RunningBug() const { return mRunningBug; }

  bool ConnectToPresetChangedSignal(QObject* receiver, const char* member);
  bool ConnectToOpacityChangingSignal(QObject* receiver, const char* member);
  bool ConnectToOpacityChangedSignal(QObject* receiver, const char* member);
  bool ConnectToOpacitySliderReleasedSignal(QObject* receiver, const char* member);
  bool ConnectToFeatherChangingSignal(QObject* receiver, const char* member);
  bool ConnectToFeatherChangedSignal(QObject* receiver, const char* member);
  bool ConnectToFeatherSliderReleasedSignal(QObject* receiver, const char* member);
  bool ConnectToShapeChangingSignal(QObject* receiver, const char* member);
  bool ConnectToShapeChangedSignal(QObject* receiver, const char* member);
  bool ConnectToInvertMaskSignal(QObject* receiver, const char* member);
  bool ConnectToResetMaskSignal(QObject* receiver, const char* member);
  bool ConnectToAddBugSignal(QObject* receiver, const char* member);
  bool ConnectToDeleteBugSignal(QObject* receiver, const char* member);
  bool ConnectToMaskBugMessageSignal(QObject* receiver, const char* member);
  void DisconnectFromAllSignals(QObject* receiver);
  bool DisconnectFromPresetChangedSignal(QObject* receiver, const char* member);
  bool DisconnectFromOpacityChangingSignal(QObject* receiver, const char* member);
  bool DisconnectFromOpacityChangedSignal(QObject* receiver, const char* member);
  bool DisconnectFromOpacitySliderReleasedSignal(QObject* receiver, const char* member);
  bool DisconnectFromFeatherChangingSignal(QObject* receiver, const char* member);
  bool DisconnectFromFeatherChangedSignal(QObject* receiver, const char* member);
  bool DisconnectFromFeatherSliderReleasedSignal(QObject* receiver, const char* member);
  bool DisconnectFromShapeChangingSignal(QObject* receiver, const char* member);
  bool DisconnectFromShapeChangedSignal(QObject* receiver, const char* member);
  bool DisconnectFromInvertMaskSignal(QObject* receiver, const char* member);
  bool DisconnectFromResetMaskSignal(QObject* receiver, const char* member);
  bool DisconnectFromAddBugSignal(QObject* receiver, const char* member);
  bool DisconnectFromDeleteBugSignal(QObject* receiver, const char* member);
  bool DisconnectFromMaskBugMessageSignal(QObject* receiver, const char* member);

  // ---- Input (the bug overlay's handlers end here)
  void HandleMouseDown(QMouseEvent* event);
  void HandleMouseMove(QMouseEvent* event);
  void HandleMouseUp(QMouseEvent* event);
  void HandleKeyDown(QKeyEvent* event);
  void HandleKeyUp(QKeyEvent* event);
  // Hit-tests at a world point (100 %), keeps the result for the next press and sets the
  // cursor from it.
  void UpdateCursorAtPoint(ZRPointF world);

  // ---- Options bar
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
  void TOBStampBugPresetClicked() override {}
  void TOBInvertMaskButtonClicked() override {}
  void TOBResetMaskButtonClicked() override;
  void TOBAddBugButtonClicked() override;
  void TOBDeleteBugButtonClicked() override;

 signals:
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

 private:
  const KLToolServices mServices;

  ZRCoreStackBundle* targetBundle() const;
  KLMaskBugOptionsBar* bar() const;
  ZRPointF worldPoint(QMouseEvent* event) const;
  // Opens a bug edit on the target bundle (closing one still open first): 0 or the stack's
  // code, logged unless 1007.
  int32_t beginEdit();
  // Closes the open edit on the bundle it was opened on and pushes its undo step when the
  // mask changed.
  void finishEdit();
  void pushUndo(ZRCoreStackBundle* bundle);
  void refreshView();
  void emitBugMessage(uint32_t message, __ZRPreviewBugModel* bug, HBXMaskBugPreset preset, uint32_t flags);
  void resetPresetDisplay();
  // The bar's values: on a selected bug inside the live edit, else on the scratch bug.
  void setMaskOpacityInternal(int opacity);
  void setMaskFeatherSizeInternal(int feather);
  void setShapeInternal(ZRPreviewBugShape shape);
  template <class Apply>
  void setBugValue(Apply apply);
  void closeLiveEdit();

  ZRCoreStackCtrlr* mStack = nullptr;        // retained; the tool is its listener
  ZRCoreStackBundle* mEditBundle = nullptr;  // retained while a bug edit is open
  __ZRPreviewBugModel* mScratch = nullptr;   // owned
  bool mDragging = false;
  bool mRunningBug = false;
  bool mLiveEdit = false;
  ZRPointF mLastPoint = {0, 0};
  ZRBugHitRec mHit;
  std::unique_ptr<KLMaskBugPresets> mPresets;
};
