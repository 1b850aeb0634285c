// ZRBezierCurve: the tone curve of the curve editors. A fixed number K of control-point
// slots, some filled, through which a piecewise cubic is drawn and sampled into N floats.
//
// Coordinates are normalised to 0..1 and follow the screen: x grows right, y grows down,
// so the identity curve runs from (0, 1) to (1, 0). Slot i stands for x = i / (K - 1);
// a slot whose x is below 0 is empty, and emptied slots hold (-1, -1). Filled slots taken
// in slot order have increasing x.
//
// Reference counted (CBaseCore, count 1 after construction); as a preset it is stored as
// "curveVersion" 2, "id", "selectedControlPoint", "controlPointCount" and "controlPoints"
// (one dictionary per slot with "controlPointX" and "controlPointY"). Not thread-safe.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"
#include "ZRGeometry.h"
#include "ZRPreset.h"

#include <stdint.h>

#include <vector>

// The channel of a tone curve, as the curve editors, the bundles' curves and the tone
// filters number it.
typedef int32_t ZRBezierCurveType;
enum : ZRBezierCurveType {
  kZRBezierCurveComposite = 0,
  kZRBezierCurveRed = 1,
  kZRBezierCurveGreen = 2,
  kZRBezierCurveBlue = 3,
};

class ZRCORE_EXPORT ZRBezierCurve : public CBaseCore, public ZRPreset {
 public:
  // The default curve (reset) with N samples and K slots; N must be at least 2.
  ZRBezierCurve(int32_t id, int32_t sampleCount, int32_t controlPointCount);
  // Copies the curve (id, selection, slots, samples, counts and derived values), not the
  // preset's common data; the copy has its own count of 1.
  ZRBezierCurve(const ZRBezierCurve& other);
  ZRBezierCurve& operator=(const ZRBezierCurve& other);
  ~ZRBezierCurve() override;

  // Reads the common data, then the curve keys (borrowed dictionary), and recomputes the
  // samples. The stored slot count is outside input: at most K entries are read, into
  // this curve's own K slots; a count below 2 leaves the slots as they are (1005), and
  // entries that are not dictionaries or hold values other than finite numbers stay empty.
  void initWithPresetData(CFMutableDictionaryRef data) override;
  // Writes the curve keys into the common data and lends it.
  CFMutableDictionaryRef presetData() override;
  // Drops the caller's reference (Release): a curve someone else still holds lives on.
  void deletePreset() override;

  // Back to the default curve: the straight samples from 1 down to 0, slot 0 at (0, 1),
  // slot K - 1 at (1, 0), the others empty, slot 0 selected. Returns N - 1.
  int32_t reset();

  // Exact float comparison of every field, control points up to K and all samples.
  bool operator==(const ZRBezierCurve& other) const;
  bool operator!=(const ZRBezierCurve& other) const { return !(*this == other); }

  int32_t id() const { return mId; }
  void setId(int32_t id) { mId = id; }
  int32_t selectedControlPoint() const { return mSelectedControlPoint; }
  void setSelectedControlPoint(int32_t slot) { mSelectedControlPoint = slot; }
  int32_t controlPointCount() const { return mControlPointCount; }
  int32_t sampleCount() const { return mSampleCount; }
  int32_t curvePointCount() const { return mSampleCount; }
  void getControlPoints(std::vector<ZRPointF>& points) const { points = mControlPoints; }
  // Keeping K slots at strictly increasing filled x is the caller's part.
  void setControlPoints(std::vector<ZRPointF>& points) { mControlPoints = points; }
  void setSamples(std::vector<float>& samples) { mSamples = samples; }

  // Slot i and sample i; an index outside the vector logs 1005 and gives (-1, -1) or 0.
  ZRPointF pointAt(int32_t slot) const;
  float curveAt(int32_t sample) const;
  // The slot and the sample that stand for a normalised x.
  ZRPointF pointAt(float x) const { return pointAt(pointIndex(x)); }
  float curveAt(float x) const { return curveAt(curveIndex(x)); }
  // Empties slot i; an index outside the slots logs 1005.
  void clearControlPoint(int32_t slot);
  static bool isValidControlPoint(ZRPointF point) { return point.x >= 0; }

  ZRPointF convertPixelsToPercent(ZRPoint pixels) const;
  ZRPoint convertPercentToPixels(ZRPointF percent) const;
  // Slot i becomes the pixel position in normalised form and the selected slot; an index
  // outside the slots logs 1005 and changes nothing.
  void setControlPoint(int32_t slot, ZRPoint pixels);
  // (K - 1) x and (N - 1) x rounded to the nearest integer, halves upward.
  int32_t pointIndex(float x) const;
  int32_t curveIndex(float x) const;
  int32_t minControlPointX() const;
  int32_t maxControlPointX() const;
  // The filled slot nearest to the pixel column when it lies within half a slot spacing,
  // else the slot where a new point at that column would go.
  int32_t getClosestControlPoint(float pixelX) const;

  // Appends the N samples (the vector is not cleared); returns N.
  int32_t getSamples(std::vector<float>& samples) const;
  // Replaces the contents with each sample in pixels, as a byte (meant for N up to 256).
  void getSamplePoints(std::vector<uint8_t>& points) const;
  // Replaces the contents with the filled slots in pixels, in slot order; returns K.
  int32_t getActiveControlPoints(std::vector<ZRPoint>& points) const;
  // Recomputes the samples from the filled slots.
  void calculateCurve();

 private:
  // One cubic segment over the x interval from p1 to p2; p0 and p3 are the neighbours,
  // absent at the ends of the curve (hasPrevious / hasNext false).
  void plotCurve(ZRPointF p0, ZRPointF p1, ZRPointF p2, ZRPointF p3, bool hasPrevious, bool hasNext);
  int32_t toPixels(float value) const;  // trunc(value × (N − 0.001))

  int32_t mId;
  int32_t mSelectedControlPoint = 0;
  std::vector<ZRPointF> mControlPoints;  // K slots
  std::vector<float> mSamples;           // N samples
  int32_t mControlPointCount;            // K
  int32_t mSampleCount;                  // N
  float mRange[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // control-point range, copied only
  float mSearchStartDistance;            // 2 N
  float mPixelScale;                     // N − 0.001
};
