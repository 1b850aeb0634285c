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
  float opacity = -1.0f;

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
  // The smart (edge-aware) brush: the brush paints only pixels whose colour in the source
  // image is close to the source's colour under the dab's centre. Colour distance is the
  // largest difference over the source's colour planes (its first three, or its one), in
  // percent of the full value: up to the threshold the brush paints fully, beyond it the
  // brush fades out over the transition's share of the threshold (at least half a percent).
  // The source must cover the target's pixels in the same coordinates; a stroke without a
  // source paints as an ordinary brush.
  bool smart = false;
  float smartThreshold = 4.0f;    // percent, 0 .. 100
  float smartTransition = 90.0f;  // percent of the threshold, 0 .. 100
};

struct HBXRoundBrushStrokeParams {
  HBXBrushRec brush;
};
