// The colour table of the pixel source: the host converts every grid point of the
// document's colour space to monitor RGB once, and pixels are then converted through the
// table with one interpolation per output channel.
#include <PSEngine/VTPSFilterRecordDataSource.h>

#include <PSEngine/VTErrors.h>

#include <ResizeEngine/VTLog.h>

#include <PSHostAPI/PIColorSpace.h>
#include <PSHostAPI/PSSuiteHolder.h>

#include <cmath>
#include <new>

namespace {

// Builds a table from document colours to monitor RGB through the host's colour space suite, then
// uses it to turn a tile of document samples into opaque four-byte pixels. CreateRGBColorLUT must
// succeed first; it leaves behind the table, its points per axis, its kind and the index scale.
// PerformColorConversion picks the kind from the same image mode and sends each pixel through the
// matching Convert method to Interpolate. The table's axis order and the kind numbers are
// therefore shared between the building and the reading half, and must change together.
constexpr char kUnit[] = "Photoshop/Engine/vt_psfilter_data_source";
// Points per axis for RGB, Lab and CMYK. At three bytes an entry, three axes take 64*64*64*3 =
// 786432 bytes; each further axis multiplies that by 64.
constexpr int32_t kGrid = 64;

// The 8-bit value grid point i stands for.
uint8_t GridValue(int32_t i) { return static_cast<uint8_t>(static_cast<int32_t>(i * 255.0 / (kGrid - 1) + 0.5)); }

}  // namespace

int32_t VTPSFilterRecordDataSource::CreateRGBColorLUT() {
  if (!mRecord || !mRecord->displayPixels || !mRecord->sSPBasic) {
    VT_LOG(kVTErrBadState, kUnit);
    return kVTErrBadState;
  }
  const void* raw = nullptr;
  SPErr error = mRecord->sSPBasic->AcquireSuite(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, &raw);
  if (error != 0 || !raw) {
    VT_LOG(error, kUnit);
    // A null suite with no error code still has to come back as a failure, since callers test only
    // for non-zero.
    return error != 0 ? error : kVTErrBadState;
  }
  const auto* suite = static_cast<const PSColorSpaceSuite1*>(raw);
  // Releases the suite on every return below, the failing ones included. It is set up only after
  // the acquire has succeeded, so a failed acquire is never paired with a release.
  struct Release {
    SPBasicSuite* basic;
    ~Release() { basic->ReleaseSuite(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1); }
  } release{mRecord->sSPBasic};

  int32_t n = kGrid, axes = 3, kind = 0;
  ColorSpace space = plugIncolorServicesRGBSpace;
  switch (mImageMode8) {
    // Grey has one axis, so it can afford a point for each of the 256 values and needs no
    // interpolation.
    case 1: n = 256; axes = 1; kind = 3; space = plugIncolorServicesGraySpace; break;
    case 3: kind = 0; space = plugIncolorServicesRGBSpace; break;
    case 4: axes = 4; kind = 1; space = plugIncolorServicesCMYKSpace; break;
    case 9: kind = 2; space = plugIncolorServicesLabSpace; break;
    default:
      VT_LOG(kVTErrBadState, kUnit);
      return kVTErrBadState;
  }
  size_t entries = 1;
  for (int32_t a = 0; a < axes; ++a) entries *= static_cast<size_t>(n);
  mTable.clear();
  try {
    mTable.assign(entries * 3, 0);
  } catch (const std::bad_alloc&) {
    VT_LOG(kVTErrAllocation, kUnit);
    return kVTErrAllocation;
  }
  // One row of the fastest axis per call (64 colours; 256 for grey).
  std::vector<Color8> in(static_cast<size_t>(n)), out(static_cast<size_t>(n));
  // RGB and Lab make 64*64 = 4096 host calls, CMYK 262144, grey one. The row number holds the
  // slower axes as base-n digits: with n = 64, row 65 gives i1 = 1 and i2 = 1.
  for (size_t row = 0; row < entries / static_cast<size_t>(n); ++row) {
    for (int32_t i0 = 0; i0 < n; ++i0) {
      Color8& c = in[static_cast<size_t>(i0)];
      // Three-axis colours leave c[0] unused, and the buffer is reused for each row, so all four
      // bytes are reset first.
      c[0] = c[1] = c[2] = c[3] = 0;
      if (axes == 1) {
        c[3] = static_cast<uint8_t>(i0);
        continue;
      }
      const int32_t i1 = static_cast<int32_t>(row % static_cast<size_t>(n));
      const int32_t i2 = static_cast<int32_t>((row / static_cast<size_t>(n)) % static_cast<size_t>(n));
      if (axes == 3) {
        c[1] = GridValue(i0);
        c[2] = GridValue(i1);
        c[3] = GridValue(i2);
      } else {
        const int32_t i3 = static_cast<int32_t>(row / static_cast<size_t>(n * n));
        c[0] = GridValue(i0);
        c[1] = GridValue(i1);
        c[2] = GridValue(i2);
        c[3] = GridValue(i3);
      }
    }
    error = suite->Convert2MonitorRGB(space, in.data(), out.data(), n);
    if (error != 0) {
      VT_LOG(error, kUnit);
      // A half-filled table must not survive: extractRGBA8 takes a non-empty table as finished and
      // would not build it again.
      mTable.clear();
      return error;
    }
    for (int32_t i0 = 0; i0 < n; ++i0) {
      // The first input component varies fastest, the order in which Interpolate grows its stride.
      uint8_t* entry = mTable.data() + (row * static_cast<size_t>(n) + static_cast<size_t>(i0)) * 3;
      entry[0] = out[static_cast<size_t>(i0)][1];
      entry[1] = out[static_cast<size_t>(i0)][2];
      entry[2] = out[static_cast<size_t>(i0)][3];
    }
  }
  // Set only once every row has been converted, so these three describe a complete table.
  mTableN = n;
  mTableKind = kind;
  // Maps 0..255 onto 0..n-1. With 64 points, 128 becomes about 31.62: cell 31, fraction 0.62.
  mIndexScale = axes == 1 ? 1.0f : static_cast<float>(n - 1) / 255.0f;
  return 0;
}

namespace {

// Corner A at the cell's floor, corner B one step along every axis (clamped); output k is
// interpolated between them with input k's own fraction.
void Interpolate(const std::vector<uint8_t>& table, int32_t n, float scale, int axes, const uint8_t* in, uint8_t* out) {
  size_t a = 0, b = 0, stride = 1;
  float t[4] = {0, 0, 0, 0};
  for (int k = 0; k < axes; ++k) {
    const float x = in[k] * scale;
    const float f = std::floor(x);
    t[k] = x - f;
    const int32_t fi = static_cast<int32_t>(f);
    a += static_cast<size_t>(fi) * stride;
    // At the top of the range the floor can be n - 1 already; without the clamp the index would
    // run into the next row or past the table.
    b += static_cast<size_t>(std::min(fi + 1, n - 1)) * stride;
    stride *= static_cast<size_t>(n);
  }
  const uint8_t* A = table.data() + a * 3;
  const uint8_t* B = table.data() + b * 3;
  for (int k = 0; k < 3; ++k) {
    // Grey uses its one entry as it stands for all three outputs.
    const float tk = axes == 1 ? 0.0f : t[k];
    // Adding 0.5 before the cast rounds to nearest: A = 100, B = 104 and a fraction of 0.62 give
    // 102.48, stored as 102.
    out[k] = static_cast<uint8_t>(static_cast<double>(B[k] * tk + A[k] * (1.0f - tk)) + 0.5);
  }
}

}  // namespace

// When the table is empty or of another kind, out is left as it was and the result is still 0; the
// other three Convert methods behave the same way.
int32_t VTPSFilterRecordDataSource::ConvertGRAYToRGB(bool fits, const uint8_t* in, uint8_t* out) const {
  if (fits && !mTable.empty()) Interpolate(mTable, mTableN, mIndexScale, 1, in, out);
  return 0;
}

int32_t VTPSFilterRecordDataSource::ConvertRGBToRGB(bool fits, const uint8_t* in, uint8_t* out) const {
  if (fits && !mTable.empty()) Interpolate(mTable, mTableN, mIndexScale, 3, in, out);
  return 0;
}

int32_t VTPSFilterRecordDataSource::ConvertLABToRGB(bool fits, const uint8_t* in, uint8_t* out) const {
  if (fits && !mTable.empty()) Interpolate(mTable, mTableN, mIndexScale, 3, in, out);
  return 0;
}

int32_t VTPSFilterRecordDataSource::ConvertCMYKToRGB(bool fits, const uint8_t* in, uint8_t* out) const {
  if (fits && !mTable.empty()) Interpolate(mTable, mTableN, mIndexScale, 4, in, out);
  return 0;
}

int32_t VTPSFilterRecordDataSource::PerformColorConversion(const VTImageTile& source, VTImageTile& destination) const {
  int components = 0, kind = 0;
  switch (mImageMode8) {
    case 1: components = 1; kind = 3; break;
    case 3: components = 3; kind = 0; break;
    case 9: components = 3; kind = 2; break;
    case 4: components = 4; kind = 1; break;
    default:
      VT_LOG(kVTErrBadState, kUnit);
      return kVTErrBadState;
  }
  const int32_t b = source.bytesPerComponent();
  // Extra source planes are allowed and ignored. The destination needs four one-byte planes
  // because each pixel below is written as four bytes.
  if (b < 1 || source.planes() < components || destination.planes() < 4 || destination.bytesPerComponent() != 1)
    return kVTErrBadParam;
  const bool fits = kind == mTableKind;
  const int32_t w = destination.pixelWidth(), h = destination.pixelHeight();
  const auto* in = static_cast<const uint8_t*>(source.bits());
  auto* out = static_cast<uint8_t*>(destination.bits());
  // The source is read as packed rows of the destination's width, not through its own rowBytes, so
  // both tiles must cover the same pixels. extractRGBA8 ensures that by giving both the same
  // scene.
  const int64_t sourceRow = static_cast<int64_t>(w) * source.colBytes();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* pixel = in + y * sourceRow + static_cast<int64_t>(x) * source.colBytes();
      uint8_t c[4] = {0, 0, 0, 0};
      // With two bytes per sample, component 1 is read at offset 1*2 + 2 - 1 = 3; with one byte
      // the offset is simply k.
      for (int k = 0; k < components; ++k) c[k] = pixel[k * b + b - 1];  // the high byte of each sample
      uint8_t* o = out + static_cast<int64_t>(y) * destination.rowBytes() + static_cast<int64_t>(x) * 4;
      switch (kind) {
        case 3: ConvertGRAYToRGB(fits, c, o); break;
        case 0: ConvertRGBToRGB(fits, c, o); break;
        case 2: ConvertLABToRGB(fits, c, o); break;
        default: ConvertCMYKToRGB(fits, c, o); break;
      }
      o[3] = 255;
    }
  }
  return 0;
}
