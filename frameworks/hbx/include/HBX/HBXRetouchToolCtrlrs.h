// The bases of the Layers module's retouch brushes, over the first-generation brush base.
//
// HBXRetouchBrushToolCtrlr: the composite of the retouch brush, the clone stamp and the
// content-aware eraser.
//
// HBXRedEyeBrushToolCtrlr: the red-eye tool, a mask brush that paints one dab per click; it
// adds the removal's settings (the colour the redness is measured against, the colour
// threshold and the pupil's brightness, both in hundredths) as plain values, and the brush's
// radius, BrushSize() / 2 rounded.
//
// HBXPolygonalMaskToolCtrlr: the polygonal mask tool, a mask brush whose strokes are filled
// polygons.
//
// Main thread only.
#pragma once

#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXExport.h>
#include <HBX/HBXMaskBrushToolCtrlr.h>
#include <HBX/HBXTypes.h>

class HBX_EXPORT HBXRetouchBrushToolCtrlr : public HBXBrushToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXRetouchBrushToolCtrlr(HBXPreviewerToolName id, QObject* parent = nullptr);
  ~HBXRetouchBrushToolCtrlr() override;
};

class HBX_EXPORT HBXRedEyeBrushToolCtrlr : public HBXMaskBrushToolCtrlr {
  Q_OBJECT

 public:
  explicit HBXRedEyeBrushToolCtrlr(HBXPreviewerToolName id, QObject* parent = nullptr);
  ~HBXRedEyeBrushToolCtrlr() override;

  virtual void SetThresholdColorIndex(HBXRedEyeThresholdColorIndex index) { mColorIndex = index; }
  virtual HBXRedEyeThresholdColorIndex ThresholdColorIndex() const { return mColorIndex; }
  virtual void SetColorThresholdValue(int threshold) { mThreshold = threshold; }
  virtual int ColorThresholdValue() const { return mThreshold; }
  virtual void SetBrightness(int brightness) { mBrightness = brightness; }
  virtual int Brightness() const { return mBrightness; }

  int32_t BrushRadius() const { return int32_t(float(BrushSize()) * 0.5f + 0.5f); }

 private:
  HBXRedEyeThresholdColorIndex mColorIndex = 0;
  int mThreshold = 0;
  int mBrightness = 0;
};

class HBX_EXPORT HBXPolygonalMaskToolCtrlr : public HBXMaskBrushToolCtrlr {
  Q_OBJECT

 public:
  explicit HBXPolygonalMaskToolCtrlr(HBXPreviewerToolName id, QObject* parent = nullptr);
  ~HBXPolygonalMaskToolCtrlr() override;
};
