// KECurves: the tone curves of the legacy records (a composite curve and one each for red,
// green and blue, indexed by CurvesChannelType) turned into lookup tables of 3 rows of 256
// floats (row 0 red, 1 green, 2 blue), and the keys under which the curves are stored.
//
// A curve's samples run from 1 (output 0) to 0 (full output), one per input step; a table
// row holds 1 - sample resampled to 256 entries. A curve of more than 256 or fewer than 2
// samples cannot be tabled: its row becomes the identity ramp and the operation reports
// 1005. Table values are held to 0 .. 1.
//
// Stored curves come from old users' files: loadCurve keeps at most the curve's own control
// points, holds every coordinate to 0 .. 1, drops a point that does not lie right of the one
// before it, and keeps the curve's id (its channel) whatever the file says.
//
// Stateless; every function may run on any thread on curves no other thread changes.
#pragma once

#include <ZRCore/ZRBezierCurve.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

#include <array>

typedef int32_t CurvesChannelType;
enum : CurvesChannelType {
  kCurvesChannelComposite = 0,
  kCurvesChannelRed = 1,
  kCurvesChannelGreen = 2,
  kCurvesChannelBlue = 3,
};

// Four curve references, composite, red, green, blue.
typedef std::array<ZRBezierCurve*, 4> KECurveList;
typedef float KECurveTable[3][256];

class KECurves {
 public:
  static const CFStringRef kChannelKey;                // "channel"
  static const CFStringRef kChannelCurveCompositeKey;  // "curveComposite"
  static const CFStringRef kChannelCurveRedKey;        // "curveRed"
  static const CFStringRef kChannelCurveGreenKey;      // "curveGreen"
  static const CFStringRef kChannelCurveBlueKey;       // "curveBlue"
  static const CFStringRef kChannelCurveUndoRedoKey;   // "curves"
  static constexpr CurvesChannelType kDefaultChannel = kCurvesChannelComposite;

  // The curves every legacy record makes: 210 samples, 11 control points.
  static constexpr int32_t kCurveSamples = 210;
  static constexpr int32_t kCurveControlPoints = 11;
  static constexpr int32_t kTableEntries = 256;

  // The engine's concatenation of curve tables (ZREffectsConcatCurves by default).
  typedef int32_t (*ConcatFunction)(int32_t rows, const float* first, const float* second, float* out);

  virtual ~KECurves();

  static bool isChannel(int32_t channel) { return channel >= kCurvesChannelComposite && channel <= kCurvesChannelBlue; }
  // The stored key of a channel's curve (null outside 0 .. 3).
  static CFStringRef curveKey(CurvesChannelType channel);
  // +1: the straight curve of a channel: id `id`, control point 0 at pixel (0, 209), point 10
  // at (209, 0).
  static ZRBezierCurve* createDefaultCurve(int32_t id);
  // Loads a stored curve dictionary (borrowed) into the curve as the header says.
  static void loadCurve(ZRBezierCurve& curve, CFDictionaryRef stored);

  // Curve 0 into row 0, copied into rows 1 and 2. 0; 1005 when the curve cannot be tabled.
  static int32_t getCompositeCurves(const KECurveList& curves, KECurveTable out);
  // Curves 1, 2, 3 into rows 0, 1, 2. 0; 1005 when one of them cannot be tabled.
  static int32_t getRGBCurves(const KECurveList& curves, KECurveTable out);
  // The composite table followed by the channel tables, through `concat`: the engine's
  // result, 0 on success and 1007 when cancelled (not logged); other failures are logged.
  static int32_t getCombinedCurves(const KECurveList& curves, KECurveTable out, ConcatFunction concat = nullptr);

 private:
  static int32_t sampleRow(const ZRBezierCurve* curve, float* row);
};
