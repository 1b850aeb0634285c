// KLBlemishBrushToolCtrlr: the blemish brush of the Layers module (a sub-tool of the retouch
// brush controller, which drives its strokes). A stroke is painted as a mask into the
// document's overlay layer (shown while the stroke runs); when it ends, the part of the
// target layer the stroke covers is healed from its surroundings on a worker thread, and
// the tool hands back the layer's pixels of that part before and after (tiles in the layer
// image's own pixels), which the controller records as one undoable step. The overlay
// mask's pixels are cleared and the overlay layer hidden again in every facet.
//
// The opacity the user sets is the effect's strength; the stroke mask is always painted
// at full opacity, in paint-in mode. Main thread only.
#pragma once

#include "KLToolServices.h"

#include <HBX/HBXBrushToolCtrlrBase.h>

class KLDoc;
class KLImageTileCommandFactory;

class KLBlemishBrushToolCtrlr : public HBXBrushToolCtrlrBase {
  Q_OBJECT

 public:
  // The healing's progress window is asked of `services` (copied).
  explicit KLBlemishBrushToolCtrlr(const KLToolServices& services, HBXPreviewerToolName id = HBXFourCC("PTrb"),
                                   QObject* parent = nullptr);
  ~KLBlemishBrushToolCtrlr() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  void ResetState() override;
  void SetOpacity(int32_t opacity) override;
  int32_t Opacity() const override { return 100; }
  ZRBrushMode Mode() const override { return kZRBrushModePaintIn; }
  void willStartBrushStroke() override;
  void didEndBrushStroke(bool ok) override;

  int32_t strength() const { return mStrength; }
  // The brush size, at least 10.
  int32_t GetTextureSize() const;

  // A stroke on the layer (by id) from a canvas point: 0 or the code (no stroke then).
  int32_t StartBlemishBrushStroke(ZRPoint point, int32_t layerID);
  int32_t RenderBlemishBrushStroke(ZRPoint point, bool constrain);
  // Ends the stroke and heals what it covered: the two tiles (+1 each, or null when the
  // stroke changed nothing or failed). 0 or the code.
  int32_t EndBlemishBrushStroke(__ZRImage*& before, __ZRImage*& after);
  virtual int32_t ApplyBlemishBrush(__ZRImage*& before, __ZRImage*& after);

 protected:
  KLDoc* klDoc() const;
  // The part of the stroke on the layer, in the layer image's own pixels, and the pixels;
  // an empty rectangle when the stroke missed the layer.
  int32_t strokeOnLayer(__ZRImage*& pixels, ZRRect& local, ZRRect& inMask);
  // +1: a one-plane copy of the stroke mask's `inMask` rectangle placed at `local`.
  int32_t copyStrokeMask(const ZRRect& inMask, const ZRRect& local, __ZRImage*& copy);

  const KLToolServices mServices;
  bool mRecordingErase = false;

 private:
  int32_t mStrength = 100;
  KLImageTileCommandFactory* mFactory = nullptr;  // retained
  HBXRecording* mStrokeRecording = nullptr;       // retained while a stroke records
};
