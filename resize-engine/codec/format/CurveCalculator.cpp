/*
 * Turns a display size into a byte count, and the bytes present into a display size, by way of the
 * reader's curve. SetReader must succeed first, and the caller must set mDisplay and mFrame before
 * either Best method. Both compare the display with the frame's dimensions and exchange the
 * resulting scale for a file fraction, or the reverse. The header is left out of that fraction,
 * since the curve covers only the data after it.
 */
#include "CurveCalculator.h"

#include "Curve.h"
#include "KWAVFormatReader.h"
#include "KWAVResults.h"

#include <algorithm>
#include <cmath>

namespace {

// Scales a coordinate: rounding to nearest when enlarging (the product in single
// precision), from the pixel centre when reducing.
int32_t Scaled(int32_t x, double s) {
  if (s >= 1.0) return int32_t(std::trunc(double(float(x) * float(s)) + 0.5));
  return int32_t(std::trunc((double(x) + 0.5) * s));
}

}  // namespace

uint32_t CurveCalculator::SetReader(KWAVFormatReader* reader) {
  if (!reader) return kKWAVNoFormatReader;
  KWAVImage image;
  const uint32_t r = reader->GetImage(image);
  if (r != 0) return r;
  // Members change only after GetImage succeeds, so a failed call keeps the earlier reader.
  mReader = reader;
  mImageRect = image.bounds;
  mMultiFrame = image.multiFrame != 0;
  return 0;
}

uint32_t CurveCalculator::GetFrameDimensions(uint32_t frame, GRectangle& rect) {
  if (!mReader) return kKWAVNoFormatReader;
  // In a multi-frame image the image bounds serve for every frame, and the frame number is not
  // checked.
  if (mMultiFrame) {
    rect = mImageRect;
    return 0;
  }
  KWAVFrame record;
  const uint32_t r = mReader->GetFrame(frame, record);
  if (r == 0) rect = record.bounds;
  return r;
}

uint32_t CurveCalculator::BestLength(uint32_t& length) {
  length = 0;
  if (!mReader) return kKWAVNoFormatReader;
  if (mFrame == 0xFFFFFFFF) return kKWAVNoFrameSelected;
  if (mDisplay.IsEmpty()) return kKWAVEmptyRectangle;
  const uint32_t total = mReader->TotalSize();
  if (!mReader->HasCurve()) {
    length = total;
    return 0;
  }
  GRectangle frame;
  uint32_t r = GetFrameDimensions(mFrame, frame);
  if (r != 0) return r;
  Curve curve;
  if ((r = mReader->GetCurve(curve)) != 0) return r;
  double s = 1.0;
  if (!frame.IsEmpty())
    s = std::min(1.0, std::max(double(mDisplay.Width()) / frame.Width(), double(mDisplay.Height()) / frame.Height()));
  const Fraction d = Fraction(std::trunc(s * 65535 + 0.5));
  Fraction f = 0;
  if ((r = curve.InterpretFileSize(d, f)) != 0) return r;
  const uint32_t header = mReader->HeaderSize();
  const uint64_t data = total > header ? total - header : 0;
  // With 10000 data bytes, a 100-byte header and f = 32768 this gives 5000 + 100 = 5100. The
  // product needs the 64-bit data.
  length = uint32_t(data * f / 65535 + header);
  return 0;
}

uint32_t CurveCalculator::BestDimensions(GRectangle& display, GRectangle& region) {
  if (!mReader) return kKWAVNoFormatReader;
  if (mFrame == 0xFFFFFFFF) return kKWAVNoFrameSelected;
  if (mDisplay.IsEmpty()) return kKWAVEmptyRectangle;
  // From here on, an early return or a curve error leaves the caller with the requested display
  // and region.
  display = mDisplay;
  region = mRegion;
  if (!mReader->HasCurve()) return 0;
  GRectangle frame;
  uint32_t r = GetFrameDimensions(mFrame, frame);
  if (r != 0) return r;
  Curve curve;
  if ((r = mReader->GetCurve(curve)) != 0) return r;
  const uint32_t header = mReader->HeaderSize(), total = mReader->TotalSize(), actual = mReader->ActualSize();
  if (total <= header || frame.IsEmpty()) return 0;
  const double fraction = std::min(1.0, double(actual > header ? actual - header : 0) / double(total - header));
  if (fraction == 1.0) return 0;
  const Fraction f = Fraction(std::trunc(fraction * 65535 + 0.5));
  Fraction scale = 0;
  if ((r = curve.InterpretDisplayScale(f, scale)) != 0) return r;
  const double ds = scale / 65535.0;
  const double rw = double(mDisplay.Width()) / frame.Width(), rh = double(mDisplay.Height()) / frame.Height();
  // The bytes present already show more than the display asks for.
  if (ds > std::max(rw, rh)) return 0;
  // Both directions end at ds times the frame size. If the display is stretched against the frame,
  // one factor can exceed 1, so a side may grow while the other shrinks.
  const double v = ds / rh, h = ds / rw;
  display = GRectangle(Scaled(mDisplay.mTop, v), Scaled(mDisplay.mLeft, h), Scaled(mDisplay.mBottom, v),
                       Scaled(mDisplay.mRight, h));
  region = GRectangle(Scaled(mRegion.mTop, v), Scaled(mRegion.mLeft, h), Scaled(mRegion.mBottom, v),
                      Scaled(mRegion.mRight, h));
  return 0;
}
