// The records a round brush works with. HBXBrushRec is one dab: its centre and outer radius
// in image pixels at a magnification (1 is the image's full size). The start parameters
// carry what a stroke paints into; the stroke parameters carry the next dab.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRCore/ZRImageTypes.h>

struct HBX_EXPORT HBXBrushRec {
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;  // outer radius: where the brush's feather ends
  float mag = 1.0f;

  // Restates the dab at another magnification (positions and radius scale with it); a
  // magnification that is not above 0 is refused.
  void SetMag(float newMag);
};

struct HBXRoundBrushStartParams {
  // The source (for brushes that copy from one), the stroke image of brushes that record
  // their stroke, and the target the brush changes; lent for the call, retained by the
  // brush for the stroke where it uses them.
  __ZRImage* sourceImage = nullptr;
  __ZRImage* strokeImage = nullptr;
  __ZRImage* targetImage = nullptr;
  ZRBrushMode mode = kZRBrushModePaintIn;
  float opacity = 1.0f;   // 0 .. 1
  float feather = 0.0f;   // percent of the radius, 0 .. 100
  bool trimask = false;   // the target holds the three levels 0, 128, 255
};

struct HBXRoundBrushStrokeParams {
  HBXBrushRec brush;
};
