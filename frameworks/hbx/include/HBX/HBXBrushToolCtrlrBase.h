// HBXBrushToolCtrlrBase: the base of the first-generation brushes, which paint into a layer
// mask of the old preview's document. Its overlay's pointer messages drive the stroke: a
// button press (' mdn') starts it, drags ('mdrg') extend it, the release (' mup') ends it;
// each message carries a ZRMouse in its first parameter (preview pixels, turned into the
// target layer's pixels through the document). The round brush given to SetRoundBrush
// paints; the brush values are the diameter in layer pixels, the feather and the opacity in
// percent, and the mode.
//
// Undo: when a stroke ends, the pixels of the 512-pixel tiles it touched, before and after,
// go to the tool's command factory (an HBXMaskEditedCommandFactory: the registered one, or
// the base's own), whose command is pushed, marked applied, on the tool's undo stack. The
// command names the document (through the tool's link), the layer and the mask.
//
// Subclasses hear willStartBrushStroke() before a stroke and didEndBrushStroke(ok) after
// it. Main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRCore/ZRGeometry.h>

class HBXMaskEditedCommandFactory;
class HBXRoundBrushBase;

class HBX_EXPORT HBXBrushToolCtrlrBase : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXBrushToolCtrlrBase(HBXPreviewerToolName id, QObject* parent = nullptr);
  ~HBXBrushToolCtrlrBase() override;

  bool IsBrushTool() const override { return true; }
  void OverlayMessage(ZRMessageParams* params) override;

  // The stroke, in the target layer's pixels. Start and render answer 0 or a code (1016
  // when the target mask is not there; the stroke does not start then).
  virtual int32_t StartBrushStroke(ZRPointF point, float pressure);
  virtual int32_t RenderBrushStroke(ZRPointF point, float pressure);
  virtual int32_t EndBrushStroke();
  bool IsInBrushStroke() const { return mInStroke; }
  virtual void willStartBrushStroke() {}
  virtual void didEndBrushStroke(bool ok) { (void)ok; }

  // The engine (retained; the previous one is let go). The base makes an HBXRoundBrush
  // when none is given.
  void SetRoundBrush(HBXRoundBrushBase* brush);
  HBXRoundBrushBase* RoundBrush() const { return mBrush; }

  // Diameter in layer pixels, at least 1.
  virtual void SetBrushSize(int32_t size);
  int32_t BrushSize() const { return mSize; }
  // Percent, held to 0 .. 100.
  virtual void SetFeather(int32_t feather);
  int32_t Feather() const { return mFeather; }
  virtual void SetOpacity(int32_t opacity);
  int32_t Opacity() const { return mOpacity; }
  virtual void SetMode(ZRBrushMode mode) { mMode = mode; }
  ZRBrushMode Mode() const { return mMode; }

  // The mask the brush paints (layer id and mask id of the document).
  void SetTargetMaskID(int32_t layerID, int32_t maskID);
  int32_t TargetMaskLayerID() const { return mTargetLayerID; }
  int32_t TargetMaskID() const { return mTargetMaskID; }

  // The options bar (lent; null for none).
  virtual MavrelToolOptionsBar* ToolOptionBar() const { return mOptionBar; }
  virtual void SetTOB(MavrelToolOptionsBar* bar) { mOptionBar = bar; }
  virtual void RefreshTOB() {}

 signals:
  // After a stroke changed a mask: its layer, its mask and the changed pixels.
  void maskEdited(int layerID, int maskID, ZRRect rect);

 private:
  int32_t DrawTo(ZRPointF point, float pressure);
  HBXMaskEditedCommandFactory* CommandFactory();

  HBXRoundBrushBase* mBrush = nullptr;            // retained
  HBXMaskEditedCommandFactory* mOwnFactory = nullptr;  // retained
  MavrelToolOptionsBar* mOptionBar = nullptr;     // lent
  int32_t mSize = 50;
  int32_t mFeather = 0;
  int32_t mOpacity = 100;
  ZRBrushMode mMode = kZRBrushModePaintIn;
  int32_t mTargetLayerID = -1;
  int32_t mTargetMaskID = -1;
  bool mInStroke = false;
  int32_t mStrokeLayerID = -1;  // the target the running stroke paints
  int32_t mStrokeMaskID = -1;
  ZRRect mMaskBounds{0, 0, 0, 0};
};
