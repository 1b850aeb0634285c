// What the two crop tools (the old preview's KLCropToolCtrlr and the core view's
// KLCropToolCtrlr2) do alike with sizes, ratios, presets and their options bar. Each tool
// keeps its own state (their spaces differ: scenes and an orientation against a rectangle and
// an angle); these functions take the pieces of it they work on.
#pragma once

#include <HBX/HBXCropToolData.h>

#include <ZRCore/ZRGeometry.h>

#include <QString>

#include <array>
#include <stdint.h>

class HBXCropPresets;
class HBXCropToolCtrlr;
class KLCropOptionsBar;
class MavrelCropOptionsBar;
class QObject;

namespace klcrop {

constexpr float kCentimetresPerInch = 2.54f;

// Size conversions between pixels and the options bar's units (inches, centimetres,
// millimetres at the document's resolution; percent of a reference size). Nothing converts
// through a zero resolution or a zero reference: the value stays as it is.
inline float toUnits(float pixels, int units, float resolution, float reference) {
  const float r = resolution;
  switch (units) {
    case kHBXCropDimensionUnitsInches: return r > 0 ? pixels / r : pixels;
    case kHBXCropDimensionUnitsCentimeters: return r > 0 ? pixels / (r * 0.39370078f) : pixels;
    case kHBXCropDimensionUnitsMillimeters: return r > 0 ? pixels / (r * 0.03937008f) : pixels;
    case kHBXCropDimensionUnitsPercent: return reference != 0 ? pixels / reference * 100.0f : pixels;
    default: return pixels;
  }
}

inline float fromUnits(float value, int units, float resolution, float reference) {
  const float r = resolution;
  switch (units) {
    case kHBXCropDimensionUnitsInches: return r > 0 ? value * r : value;
    case kHBXCropDimensionUnitsCentimeters: return r > 0 ? value * r * 0.39370078f : value;
    case kHBXCropDimensionUnitsMillimeters: return r > 0 ? value * r * 0.03937008f : value;
    case kHBXCropDimensionUnitsPercent: return reference != 0 ? value * reference / 100.0f : value;
    default: return value;
  }
}

// The largest rectangle of ratio aspect[0] : aspect[1] centred in `rect`; `rect` itself when
// either part of the ratio or either side of the rectangle is 0.
ZRRectF fitToAspectRatio(ZRRectF rect, const std::array<float, 2>& aspect);

// A resolution typed in `units` (2: per centimetre, else per inch) in pixels per inch.
int32_t perInch(int resolution, int units);
// A new resolution keeps the printed size: the pixel sizes follow it. From no resolution
// there is no printed size to keep, and the sizes stay. A resolution of 0 or less changes
// nothing. `resolution` becomes `newPerInch`.
void changeResolution(std::array<float, 2>& sizes, int32_t& resolution, int32_t newPerInch);

// The preset of the category and index in the shared store, or null (or no store).
HBXCropToolData* presetData(HBXCropPresets* presets, const QString& category, int index);

// Binds `bar` as the tool's options bar in `held` (retained; the one held before is let go;
// null unbinds; a bar of another kind changes nothing and gives false). A bound bar gets the
// store's presets (`flat`: as one list) and the free-form preset, which also becomes the
// tool's preset when it has none yet.
bool bindOptionsBar(HBXCropToolCtrlr* tool, KLCropOptionsBar*& held, MavrelCropOptionsBar* bar,
                    HBXCropPresets* presets, bool flat, QString& category, int& index);

// Connects (or disconnects) one of the tool's signals, in SIGNAL() form, to the receiver's
// member: 0, or kZRNoResultErr when there is no receiver or member or Qt refused.
int relaySignal(bool connect, QObject* tool, const char* signal, QObject* receiver, const char* member);

}  // namespace klcrop
