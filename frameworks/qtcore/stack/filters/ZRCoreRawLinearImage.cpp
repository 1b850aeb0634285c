/*
 * Replaces the colour of an input image with colour computed from a raw record's linear samples.
 * The constructor folds the colour conversions into one matrix and the white balance into three
 * gains, so processRow has just averaging, gain, matrix and gamma left to do. The samples are
 * borrowed from the raw record, which the node keeps retained for as long as it lives.
 */
#include "ZRCoreRawLinearImage.h"

#include "ZRCoreToneOps.h"

#include <ZRDocument/ZRDocRawData.h>
#include <ZRLumex/ZRLumex.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace zrfilters {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// For column vectors the right-hand factor applies first, so the order of the arguments matters.
Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) out[r][c] += a[r][k] * b[k][c];
  return out;
}

// Bradford adaptation from the D65 white to the D50 white, and XYZ (D50) to linear
// ProPhoto RGB.
constexpr Matrix kD65ToD50 = {{{1.0478112, 0.0228866, -0.0501270},
                               {0.0295424, 0.9904844, -0.0170491},
                               {-0.0092345, 0.0150436, 0.7521316}}};
constexpr Matrix kXYZToProPhoto = {{{1.3459433, -0.2556075, -0.0511118},
                                    {-0.5445989, 1.5081673, 0.0205351},
                                    {0.0, 0.0, 1.2118128}}};

class RawLinearImage : public zrrender::PointImage {
 public:
  RawLinearImage(ZRCoreImage* input, CImageDocRawData* rawData, const ZRLumexData& data)
      : PointImage(input), mRawData(rawData), mLinear(data.linear), mSize(data.linearSize) {
    ZRDocRawDataRetain(rawData);
    Matrix camera{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) camera[r][c] = data.cameraToXYZ[r][c];
    // Reads from right to left: camera to XYZ, then D65 to D50, then to ProPhoto.
    const Matrix toWorking = multiply(kXYZToProPhoto, multiply(kD65ToD50, camera));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) mMatrix[r * 3 + c] = static_cast<float>(toWorking[r][c]);
    // The floor of 1e-6 prevents a division by zero. Multipliers 2, 1 and 1.5 become gains of 2, 1
    // and 1.5 over 65535, which also brings 16-bit samples to the range 0 to 1.
    const float smallest = std::max(1e-6f, *std::min_element(data.asShotMultipliers, data.asShotMultipliers + 3));
    for (int c = 0; c < 3; ++c)
      mGain[c] = std::max(data.asShotMultipliers[c], 1e-6f) / smallest / 65535.0f;
    const ZRRect frame = extent();
    // Samples per output pixel: 4000 samples across a frame 1000 wide give 4. The frame width is
    // taken as at least 1 to avoid dividing by zero.
    mScaleX = static_cast<double>(mSize.width) / std::max(1, frame.width);
    mScaleY = static_cast<double>(mSize.height) / std::max(1, frame.height);
  }

 protected:
  ~RawLinearImage() override { ZRDocRawDataRelease(mRawData); }
  const char* kind() const override { return "raw linear"; }

  void processRow(float* rgba, int64_t count, int64_t x, int64_t y) const override {
    const ZRRect frame = extent();
    // Gives the half-open run of samples under one output pixel. At scale 4 pixel 2 covers 8 to
    // 12; at scale 0.5 pixel 3 covers 1 to 2. The run holds at least one sample even when
    // enlarging, so the area below is never zero.
    const auto span = [](int64_t at, double scale, int32_t size, int64_t& from, int64_t& to) {
      from = std::clamp<int64_t>(static_cast<int64_t>(std::floor(at * scale)), 0, size - 1);
      to = std::clamp<int64_t>(static_cast<int64_t>(std::floor((at + 1) * scale)), from + 1, size);
    };
    int64_t top = 0, bottom = 0;
    span(y - frame.y, mScaleY, mSize.height, top, bottom);
    const size_t rowSamples = static_cast<size_t>(mSize.width) * 3;
    for (int64_t i = 0; i < count; ++i, rgba += 4) {
      int64_t left = 0, right = 0;
      span(x + i - frame.x, mScaleX, mSize.width, left, right);
      double sum[3] = {0, 0, 0};
      for (int64_t sy = top; sy < bottom; ++sy) {
        const uint16_t* sample = mLinear + static_cast<size_t>(sy) * rowSamples + static_cast<size_t>(left) * 3;
        for (int64_t sx = left; sx < right; ++sx, sample += 3)
          for (int c = 0; c < 3; ++c) sum[c] += sample[c];
      }
      const double area = static_cast<double>((bottom - top) * (right - left));
      float camera[3];
      // The clip comes after the gain and before the matrix mixes the channels: an average of
      // 40000 with gain 2 / 65535 gives 1.22 and is held at 1.
      for (int c = 0; c < 3; ++c) camera[c] = std::min(1.0f, static_cast<float>(sum[c] / area) * mGain[c]);
      for (int r = 0; r < 3; ++r) {
        const float linear = mMatrix[r * 3] * camera[0] + mMatrix[r * 3 + 1] * camera[1] + mMatrix[r * 3 + 2] * camera[2];
        // The matrix can yield negative values, for which pow would return NaN, so they become 0.
        // The fourth value, alpha, stays as the input delivered it.
        rgba[r] = linear > 0 ? std::pow(linear, kInverseGamma) : 0.0f;
      }
    }
  }

 private:
  static constexpr float kInverseGamma = static_cast<float>(1.0 / kGamma);
  CImageDocRawData* mRawData;  // retained: it owns the samples
  const uint16_t* mLinear;
  ZRSize mSize;
  float mMatrix[9];
  float mGain[3];
  double mScaleX = 1, mScaleY = 1;
};

}  // namespace

// The checks run left to right, so data is looked at just after the call has succeeded. An empty
// sample size is turned away here because the clamps in processRow need at least one sample each
// way.
ZRCoreImage* createRawLinearImage(ZRCoreImage* input, CImageDocRawData* rawData) {
  ZRLumexData* data = nullptr;
  if (!rawData || ZRDocRawDataGetLumexData(rawData, &data) != 0 || !data || !data->linear ||
      data->linearSize.width <= 0 || data->linearSize.height <= 0)
    return nullptr;
  return new RawLinearImage(input, rawData, *data);
}

}  // namespace zrfilters
