// HBXBrushToolCtrlrBase: the base of the first-generation brushes, which paint into a layer
// mask of the old preview's document (and, for the clone brush, through that mask into the
// layer's pixels).
//
// Input: its overlay's messages carry a ZRMouse (preview pixels, pen pressure, tablet flag).
// The base keeps the pointer for the brush outline (BrushRect, and the outline it draws when
// the overlay asks it to draw) and drives the stroke: a button press (' mdn') starts it,
// drags ('mdrg') extend it, the release (' mup') ends it. A brush whose own class takes the
// pointer messages (calls StartBrushStroke and the others itself after the base's
// OverlayMessage) turns the driving off with SetDrivesStrokeFromMessages(false); the base
// then only follows the pointer.
//
// Points: StartBrushStroke and RenderBrushStroke take canvas points, which the base turns
// into the pixels of the target mask's layer; RenderBrushStrokeWithConstraint takes a point
// already in those pixels. Sizes are diameters in layer pixels, feather and opacity
// percent, the mode 'ptIN', 'pOUT' or 'eras'.
//
// Pen pressure: while pressure controls the size (or the opacity), a tablet press keeps the
// size (opacity) as the saved value and starts at 1, each drag sets it to the saved value
// times the pressure (at least 1, at most the saved value), and the release restores it.
//
// The smart brush (SetSmartBrushEnabled) paints only where the source image layer's colour
// is close to its colour under the brush (threshold and transition: HBXRoundBrushStartParams).
//
// Clone painting (SetCloneBrushEnabled, with the anchor vector from the brush to the
// source): the stroke is painted into the target mask as a working surface, and the source
// image layer's pixels, shifted by the anchor vector and read as they were before the
// stroke, are laid into the target image layer's pixels as far as the stroke covers them.
// The working mask gets its pixels back when the stroke ends.
//
// Undo: when a stroke ends, the pixels of the 512-pixel tiles it touched, before and after,
// make one undo step (none when they are the same), pushed marked applied on the tool's
// undo stack; an engine other than HBXRoundBrush keeps no tiles, so for its strokes the base
// copies the mask when the stroke starts. For a mask stroke the
// mask's (through the tool's HBXMaskEditedCommandFactory: the registered one, or the base's
// own), for a clone stroke the layer image's (HBXLayerImageEditedCommand). Commands name the
// document (through the tool's link), the layer and the mask.
//
// Recording: a recording attached with SetRecording that has been started receives every
// dab of the strokes while it is attached.
//
// Subclasses hear willStartBrushStroke() before a stroke and didEndBrushStroke(ok) after
// it. Main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <memory>

// The image handle that createImageQuickMaskSignal carries.
typedef __ZRImage* ZRImageRef;

class HBXClonePainter;
class HBXMaskEditedCommandFactory;
class HBXRecording;
class HBXRoundBrushBase;
class ZRMouse;

class HBX_EXPORT HBXBrushToolCtrlrBase : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  // The largest diameter SetBrushSize takes.
  static constexpr int32_t kBrushSizeMax = 2500;

  explicit HBXBrushToolCtrlrBase(HBXPreviewerToolName id, QObject* parent = nullptr);
  ~HBXBrushToolCtrlrBase() override;

  bool IsBrushTool() const override { return true; }
  // An overlay of type 'oCus', through which the brush hears the pointer and draws its
  // outline.
  __ZRPreviewOverlay* CreateOverlay() override;
  void OverlayMessage(ZRMessageParams* params) override;

  // ---- The stroke ----
  // Start and render answer 0 or a code (1016 when the target mask is not there; the stroke
  // does not start then).
  virtual int32_t StartBrushStroke(ZRPoint point);
  virtual int32_t RenderBrushStroke(ZRPoint point);
  // `constrain`: a point less than a pixel from the last dab is passed over (it would paint
  // nothing new); without it every point is drawn.
  virtual int32_t RenderBrushStrokeWithConstraint(ZRPoint layerPoint, bool constrain);
  virtual int32_t EndBrushStroke();
  bool IsInBrushStroke() const { return mInStroke; }
  virtual void willStartBrushStroke() {}
  virtual void didEndBrushStroke(bool ok) { (void)ok; }
  // The pixels the running or last stroke changed, in the target mask layer's pixels; empty
  // before the first dab.
  virtual ZRRect AccumulatedStrokeRect() const { return mAccumulated; }
  // The mask the running stroke paints (lent; null outside a stroke). Waits for the
  // stroke's painting first, so its pixels are complete.
  __ZRImage* StrokeMaskImage();
  // The point of the pointer in the target mask layer's pixels (ZRPoint arithmetic).
  ZRPoint CanvasPointToLayerRelativePoint(ZRPoint point, int32_t layerID) const;

  // The engine (retained; the previous one is let go). The base makes an HBXRoundBrush
  // when none is given.
  void SetRoundBrush(HBXRoundBrushBase* brush);
  HBXRoundBrushBase* RoundBrush() const { return mBrush; }
  // Whether the engine paints on the shared task queue.
  void SetAsynchronous(bool asynchronous);

  // ---- Brush values ----
  // Diameter in layer pixels, held to 1 .. kBrushSizeMax; without limits only to 1.
  virtual void SetBrushSize(int32_t size);
  virtual void SetBrushSizeWithoutLimits(int32_t size);
  virtual int32_t BrushSize() const { return mSize; }
  // The canvas rectangle the brush outline covers at the pointer (empty before the pointer
  // was seen).
  virtual ZRRect BrushRect() const;
  // Percent, held to 0 .. 100.
  virtual void SetFeather(int32_t feather);
  virtual int32_t Feather() const { return mFeather; }
  virtual void SetOpacity(int32_t opacity);
  virtual int32_t Opacity() const { return mOpacity; }
  virtual void SetMode(ZRBrushMode mode) { mMode = mode; }
  virtual ZRBrushMode Mode() const { return mMode; }
  // Paint in becomes paint out; any other mode becomes paint in.
  virtual void ToggleBrushMode();
  // The size a pen stroke returns to (the size when the pen went down).
  int32_t SavedBrushSize() const { return mSavedSize; }
  void SetSavedBrushSize(int32_t size) { mSavedSize = size; }

  virtual bool PressureControlsBrushSize() const { return mPressureSize; }
  virtual void SetPressureControlsBrushSize(bool on) { mPressureSize = on; }
  virtual bool PressureControlsBrushOpacity() const { return mPressureOpacity; }
  virtual void SetPressureControlsBrushOpacity(bool on) { mPressureOpacity = on; }

  virtual bool IsSmartBrushEnabled() const { return mSmart; }
  virtual void SetSmartBrushEnabled(bool on) { mSmart = on; }
  virtual int32_t GetSmartBrushThreshold() const { return mSmartThreshold; }
  virtual void SetSmartBrushThreshold(int32_t threshold);
  virtual int32_t GetSmartBrushTransition() const { return mSmartTransition; }
  virtual void SetSmartBrushTransition(int32_t transition);

  void SetCloneBrushEnabled(bool on) { mClone = on; }
  bool IsCloneBrushEnabled() const { return mClone; }
  // The offset from the brush to the source it copies, in layer pixels.
  virtual void SetCloneBrushAnchorVec(ZRPoint anchor) { mAnchor = anchor; }
  virtual ZRPoint CloneBrushAnchorVec() const { return mAnchor; }

  // The outline: a circle of the size, the feather's inner circle and the mode's sign.
  void SetModeSymbolVisible(bool visible) { mModeSymbolVisible = visible; }
  bool ModeSymbolVisible() const { return mModeSymbolVisible; }
  void SetFeatherRingVisible(bool visible) { mFeatherRingVisible = visible; }
  bool FeatherRingVisible() const { return mFeatherRingVisible; }

  // The recording the strokes go to (retained; null detaches).
  void SetRecording(HBXRecording* recording);
  HBXRecording* GetRecording() const { return mRecording; }

  // ---- Layers and masks ----
  // The layer the smart brush and the clone brush read (the source image layer), the layer
  // the clone brush writes (the target image layer), the layer and mask the brush paints
  // (the target mask) and the layer the tool started from (the original image layer); -1
  // for none.
  virtual int32_t SrcImageLayerID() const { return mSrcImageLayerID; }
  virtual void SetSrcImageLayerID(int32_t layerID) { mSrcImageLayerID = layerID; }
  virtual int32_t TargetImageLayerID() const { return mTargetImageLayerID; }
  virtual void SetTargetImageLayerID(int32_t layerID) { mTargetImageLayerID = layerID; }
  virtual int32_t TargetMaskLayerID() const { return mTargetLayerID; }
  virtual void DstSetMaskLayerID(int32_t layerID) { mTargetLayerID = layerID; }
  virtual int32_t TargetMaskID() const { return mTargetMaskID; }
  virtual void SetTargetMaskID(int32_t layerID, int32_t maskID);
  virtual int32_t OriginalImageLayerID() const { return mOriginalImageLayerID; }
  virtual void SetOriginalImageLayerID(int32_t layerID) { mOriginalImageLayerID = layerID; }

  // ---- Mask editing signals ----
  virtual void EmitBeginMaskEditingSignal() { emit beginMaskEditingSignal(0); }
  virtual void EmitEndMaskEditingSignal() { emit endMaskEditingSignal(); }
  // Connects createImageQuickMaskSignal to the receiver's slot (made with SLOT()); whether
  // a connection was made. The disconnect answers whether one was removed.
  virtual bool ConnectToCreateImageQuickMaskSignal(QObject* receiver, const char* member);
  virtual bool DisconnectFromCreateImageQuickMaskSignal(QObject* receiver, const char* member);

  // The tool's handlers of the overlay's messages, before, at and after the tool's own
  // handling of a message: each registered handler hears the message (see
  // RegisterEventHandler); these hooks do nothing here.
  virtual void SendPreEventMessage(ZRMessageParams* params) { (void)params; }
  virtual void SendEventMessage(ZRMessageParams* params) { (void)params; }
  virtual void SendPostEventMessage(ZRMessageParams* params) { (void)params; }

  // A queued part of the stroke has been written to the canvas rectangle (left, top) ..
  // (right, bottom), exclusive, from any thread: the document redraws it on the tool's
  // thread (nothing when the tool has gone by then).
  virtual void BrushStrokeComplete(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // The options bar (lent; null for none).
  virtual MavrelToolOptionsBar* ToolOptionBar() { return mOptionBar; }
  virtual void SetTOB(MavrelToolOptionsBar* bar) { mOptionBar = bar; }
  virtual void RefreshTOB() {}

 signals:
  // After a stroke changed a mask: its layer, its mask and the changed pixels.
  void maskEdited(int layerID, int maskID, ZRRect rect);
  void beginMaskEditingSignal(int kind);
  void endMaskEditingSignal();
  void createImageQuickMaskSignal(ZRImageRef& image, int kind);

 protected:
  void SetDrivesStrokeFromMessages(bool drives) { mDrivesStroke = drives; }
  bool DrivesStrokeFromMessages() const { return mDrivesStroke; }
  // Starts a stroke at a point in the target mask layer's pixels.
  int32_t StartBrushStrokeAt(ZRPointF layerPoint);
  // Starts a stroke into an image of the tool's own (lent; retained for the stroke) at a
  // point in its pixels, for `layerID`'s sake: the stroke shows as changes of the canvas and
  // leaves no undo step (the brush-overlay tools).
  int32_t StartStrokeIntoImage(__ZRImage* target, ZRPointF point, int32_t layerID);
  // Ends the running stroke without an undo step: the engine's work is joined and the
  // stroke's images are let go (for brushes that record their own undo).
  void AbandonBrushStroke();
  // The pen-pressure rule of the base for one pointer message (press, drag or release).
  void ApplyPenPressure(uint32_t code, const ZRMouse& mouse);
  // The mask-edited command factory of the tool: the registered one, or the base's own.
  HBXMaskEditedCommandFactory* MaskEditedCommandFactory();

 private:
  int32_t DrawTo(ZRPointF point);
  int32_t BeginStroke(__ZRImage* target, bool trimask, ZRPointF point);
  int32_t FinishMaskStroke();
  int32_t FinishCloneStroke();
  void DrawOutline(ZRMessageParams* params);

  HBXRoundBrushBase* mBrush = nullptr;                 // retained
  HBXMaskEditedCommandFactory* mOwnFactory = nullptr;  // retained
  HBXRecording* mRecording = nullptr;                  // retained
  MavrelToolOptionsBar* mOptionBar = nullptr;          // lent
  bool mAsynchronous = true;
  bool mDrivesStroke = true;
  int32_t mSize = 50;
  int32_t mSavedSize = 0;
  int32_t mFeather = 0;
  int32_t mOpacity = 100;
  int32_t mSavedOpacity = 0;
  ZRBrushMode mMode = kZRBrushModePaintIn;
  bool mPressureSize = false;
  bool mPressureOpacity = false;
  bool mPenDown = false;  // a tablet press whose release restores size and opacity
  bool mSmart = false;
  int32_t mSmartThreshold = 4;
  int32_t mSmartTransition = 90;
  bool mClone = false;
  ZRPoint mAnchor{0, 0};
  bool mModeSymbolVisible = true;
  bool mFeatherRingVisible = true;
  int32_t mSrcImageLayerID = -1;
  int32_t mTargetImageLayerID = -1;
  int32_t mTargetLayerID = -1;
  int32_t mTargetMaskID = -1;
  int32_t mOriginalImageLayerID = -1;

  // The pointer, for the outline.
  bool mHasPointer = false;
  ZRPoint mPointer{0, 0};  // canvas

  // The running stroke.
  bool mInStroke = false;
  bool mCloneStroke = false;
  bool mImageStroke = false;  // into the tool's own image (StartStrokeIntoImage)
  int32_t mStrokeLayerID = -1;  // the target the running stroke paints
  int32_t mStrokeMaskID = -1;
  __ZRImage* mStrokeMask = nullptr;  // retained during the stroke
  // The mask as the stroke found it, for engines that keep no tiles of their own (the
  // cleanup brushes); made at the stroke's start, let go at its end.
  __ZRImage* mStrokeBefore = nullptr;
  ZRRect mMaskBounds{0, 0, 0, 0};
  ZRRect mAccumulated{0, 0, 0, 0};
  bool mHasLastDab = false;
  ZRPointF mLastDab{0, 0};
  std::unique_ptr<HBXClonePainter> mClonePainter;
};
