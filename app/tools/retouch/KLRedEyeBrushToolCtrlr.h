// KLRedEyeBrushToolCtrlr: the red-eye tool of the Layers module. Each click paints one dab
// on the overlay layer's mask and takes the red out of the target layer's pixels under it
// (ZREffectsRemoveEyeColor with the threshold, the pupil brightness and the reference
// colour); a click that changed pixels is one undo step ("Red Eye Tool"), a click that
// changed nothing or failed records nothing.
//
// Threshold and brightness are in hundredths: "Protect Skin" is a threshold of 150, off
// is 100. Main thread only.
#pragma once

#include <HBX/HBXRetouchToolCtrlrs.h>

class KLDoc;
class KLEmitter;
class KLImageTileCommandFactory;

class KLRedEyeBrushToolCtrlr : public HBXRedEyeBrushToolCtrlr {
  Q_OBJECT

 public:
  // Strokes are announced on `emitter`, which outlives the tool.
  explicit KLRedEyeBrushToolCtrlr(KLEmitter& emitter, QObject* parent = nullptr);
  ~KLRedEyeBrushToolCtrlr() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  void OverlayMessage(ZRMessageParams* params) override;
  // Held to 1 .. 500; the hub hears the size kept.
  void SetBrushSize(int32_t size) override;
  int32_t Feather() const override { return 25; }
  ZRBrushMode Mode() const override { return kZRBrushModePaintIn; }
  void willStartBrushStroke() override;
  void didEndBrushStroke(bool ok) override;

  void Clear();
  // One click at a canvas point on the layer (by id): 0, or the code of the failure (then
  // nothing is recorded).
  int32_t Click(ZRPoint point, int32_t layerID);

 private:
  KLEmitter& mEmitter;
  KLDoc* klDoc() const;
  int32_t StartRedEyeBrushStroke(ZRPoint point, int32_t layerID);
  int32_t EndRedEyeBrushStroke();
  // The corrected part of the layer: the two tiles (+1 each), or none when the dab missed
  // the layer or corrected nothing.
  int32_t ApplyRedEyeTool(__ZRImage*& before, __ZRImage*& after);

  KLImageTileCommandFactory* mFactory = nullptr;  // retained
  HBXRecording* mStrokeRecording = nullptr;       // retained while a click records
};
