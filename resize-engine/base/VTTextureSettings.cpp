/*
 * Writes three texture settings into the scale control record, clamping each first: a texture of 9
 * is stored as 6 in both shift fields.
 */
#include <ResizeEngine/VTTextureSettings.h>

#include <algorithm>

void VTTextureSettings::applyTo(STScaleControlStruct& control) const {
  const uint32_t shift = static_cast<uint32_t>(std::clamp(texture, 1, 6));
  control.ZoomQuadShift = shift;
  control.ZoomQuadShiftAlt = shift;
  control.ZoomSearchLimit = static_cast<uint32_t>(std::clamp(threshold, 10, 100));
  control.ZoomFilterWeight = static_cast<uint32_t>(std::clamp(smoothness, 0, 100));
}
