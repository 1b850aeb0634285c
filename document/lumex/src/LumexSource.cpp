#include "LumexSource.h"

#include "LumexCameras.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProgress.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kOutputProPhoto = 4;
constexpr int32_t kBandRows = 64;

// LibRaw asks after every step whether to go on; a cancelled progress report stops it.
int ProgressHandler(void* context, enum LibRaw_progress stage, int iteration, int expected) {
  auto* progress = static_cast<__ZRProgress*>(context);
  if (!progress) return 0;
  if (iteration != 0) return ZRProgressDoProgressUpdateStage(progress, iteration) != 0;
  return ZRProgressDoProgressBeginStage(progress, static_cast<int32_t>(stage), nullptr, expected) != 0;
}

}  // namespace

int32_t LumexResult(int libraw) {
  switch (libraw) {
    case LIBRAW_SUCCESS: return 0;
    case LIBRAW_CANCELLED_BY_CALLBACK: return kUserCancelledErr;
    case LIBRAW_UNSUFFICIENT_MEMORY: return kZRAllocationErr;
    default: return kZRRawEngineGaveUpErr;  // the file is not one the engine can read
  }
}

LumexSource::~LumexSource() {
  if (mRaw) libraw_close(mRaw);
}

int32_t LumexSource::Open(const std::string& path, const LumexCameras& cameras, __ZRProgress* progress) {
  mPath = path;
  mRaw = libraw_init(0);
  if (!mRaw) return kZRAllocationErr;
  // Damaged data is answered with a result; LibRaw's own report of it would only reach
  // the process's error output.
  libraw_set_dataerror_handler(mRaw, [](void*, const char*, const int) {}, nullptr);
  libraw_set_progress_handler(mRaw, &ProgressHandler, progress);
  int32_t result = LumexResult(libraw_open_file(mRaw, path.c_str()));
  if (result == 0 && !cameras.Supports(Make(), Model())) result = kZRRawEngineGaveUpErr;
  if (result == 0) {
    mFrame = ZRSize{mRaw->sizes.width, mRaw->sizes.height};
    mFlip = mRaw->sizes.flip;
  }
  if (result == 0) result = LumexResult(libraw_unpack(mRaw));
  libraw_set_progress_handler(mRaw, nullptr, nullptr);
  return result;
}

std::string LumexSource::Make() const { return mRaw ? mRaw->idata.make : ""; }

std::string LumexSource::Model() const { return mRaw ? mRaw->idata.model : ""; }

// LibRaw's fixed-size fields, read up to their first zero.
std::string LumexSource::LensMaker() const {
  return mRaw ? std::string(mRaw->lens.LensMake, strnlen(mRaw->lens.LensMake, sizeof(mRaw->lens.LensMake))) : "";
}

std::string LumexSource::LensModel() const {
  return mRaw ? std::string(mRaw->lens.Lens, strnlen(mRaw->lens.Lens, sizeof(mRaw->lens.Lens))) : "";
}

ZRSize LumexSource::FrameSize() const {
  return mFrame;
}

int32_t LumexSource::Orientation() const {
  // LibRaw's flip: 3 half a turn, 5 a quarter turn to the left, 6 to the right.
  switch (mFlip) {
    case 3: return 3;
    case 5: return 8;
    case 6: return 6;
    default: return 1;
  }
}

ZRLumexCameraData LumexSource::CameraData() const {
  ZRLumexCameraData data{};
  if (!mRaw) return data;
  data.sensorSize = ZRSize{mRaw->sizes.raw_width, mRaw->sizes.raw_height};
  const float focal = mRaw->other.focal_len;
  const float focal35 = static_cast<float>(mRaw->lens.FocalLengthIn35mmFormat);
  if (focal > 0 && focal35 > 0) data.scale = focal35 / focal;
  return data;
}

int32_t LumexSource::Develop(const ZRRAWPARAMETERS* parameters, int32_t depth, bool half, bool addAlpha,
                             ZRImageDataSourceType source, __ZRProgress* progress, __ZRImage** image) {
  *image = nullptr;
  if (depth != 8 && depth != 16) return kZRBadArgumentErr;
  std::lock_guard<std::mutex> guard(mLock);
  libraw_output_params_t& params = mRaw->params;
  params.output_bps = depth;
  params.output_color = kOutputProPhoto;
  params.gamm[0] = 1.0 / 2.2;  // a pure 2.2 power, as the ProPhoto (2.2) profile has it
  params.gamm[1] = 0.0;
  params.user_flip = 0;  // the frame stays as the sensor saw it; callers turn it
  params.half_size = half ? 1 : 0;
  params.use_camera_wb = 1;
  params.no_auto_bright = 1;  // the exposure is the caller's, not a histogram's
  params.exp_correc = 0;
  params.exp_shift = 1.0f;
  params.highlight = 0;
  for (float& multiplier : params.user_mul) multiplier = 0;
  if (parameters) {
    if (parameters->exposure != 0) {
      params.exp_correc = 1;
      params.exp_shift = static_cast<float>(std::pow(2.0, std::clamp(parameters->exposure, -2.0f, 3.0f)));
      params.exp_preser = 0;
    }
    const bool ownBalance = std::any_of(std::begin(parameters->whiteBalance), std::end(parameters->whiteBalance),
                                        [](float each) { return each > 0; });
    if (ownBalance) {
      params.use_camera_wb = 0;
      for (int index = 0; index < 4; ++index) params.user_mul[index] = std::max(0.0f, parameters->whiteBalance[index]);
    }
    params.highlight = std::clamp(parameters->highlightMode, 0, 9);
  }
  libraw_processed_image_t* developed = nullptr;
  int32_t result = Process(depth, progress, developed);
  if (result != 0) return result;
  const int32_t width = developed->width;
  const int32_t height = developed->height;
  const int32_t planes = addAlpha ? 4 : 3;
  const size_t sampleBytes = static_cast<size_t>(depth / 8);
  const ZRRect bounds{0, 0, width, height};
  __ZRImage* made = nullptr;
  result = ZRImageCreateWithParams2(bounds, depth, planes, kZRColorSpaceRGB, addAlpha ? 1 : 0, source, &made);
  const size_t fromRow = static_cast<size_t>(width) * 3 * sampleBytes;
  const size_t toRow = static_cast<size_t>(width) * planes * sampleBytes;
  std::vector<uint8_t> band;
  if (result == 0 && addAlpha) {
    try {
      band.resize(toRow * kBandRows);
    } catch (const std::bad_alloc&) {
      result = kZRAllocationErr;
    }
  }
  for (int32_t top = 0; result == 0 && top < height; top += kBandRows) {
    const int32_t rows = std::min(kBandRows, height - top);
    const uint8_t* from = developed->data + fromRow * static_cast<size_t>(top);
    const uint8_t* written = from;
    int32_t rowBytes = static_cast<int32_t>(fromRow);
    if (addAlpha) {
      // Each pixel gets an opaque fourth sample.
      for (int32_t row = 0; row < rows; ++row) {
        const uint8_t* in = from + fromRow * static_cast<size_t>(row);
        uint8_t* out = band.data() + toRow * static_cast<size_t>(row);
        for (int32_t x = 0; x < width; ++x) {
          std::memcpy(out, in, 3 * sampleBytes);
          std::memset(out + 3 * sampleBytes, 0xFF, sampleBytes);
          in += 3 * sampleBytes;
          out += 4 * sampleBytes;
        }
      }
      written = band.data();
      rowBytes = static_cast<int32_t>(toRow);
    }
    result = ZRImageWrite2(made, ZRRect{0, top, width, rows}, 0, -1, written, rowBytes, 0);
  }
  libraw_dcraw_clear_mem(developed);
  libraw_free_image(mRaw);
  if (result != 0) {
    if (made) ZRImageRelease(made);
    return result;
  }
  *image = made;
  return 0;
}

int32_t LumexSource::Process(int32_t depth, __ZRProgress* progress, libraw_processed_image_t*& developed) {
  developed = nullptr;
  libraw_set_progress_handler(mRaw, &ProgressHandler, progress);
  int errorCode = libraw_dcraw_process(mRaw);
  if (errorCode == LIBRAW_SUCCESS) developed = libraw_dcraw_make_mem_image(mRaw, &errorCode);
  libraw_set_progress_handler(mRaw, nullptr, nullptr);
  int32_t result = LumexResult(errorCode);
  if (result == 0 && !developed) result = kZRAllocationErr;
  if (result == 0 && (developed->type != LIBRAW_IMAGE_BITMAP || developed->colors != 3 || developed->bits != depth ||
                      developed->width == 0 || developed->height == 0))
    result = kZRRawEngineGaveUpErr;
  if (result != 0) {
    if (developed) libraw_dcraw_clear_mem(developed);
    developed = nullptr;
    libraw_free_image(mRaw);
  }
  return result;
}

int32_t LumexSource::DevelopLinear(__ZRProgress* progress, ZRLumexData& record) {
  std::lock_guard<std::mutex> guard(mLock);
  libraw_output_params_t& params = mRaw->params;
  params.output_bps = 16;
  params.output_color = 0;  // the camera's own RGB: the develop stage applies the matrix
  params.gamm[0] = 1.0;     // linear
  params.gamm[1] = 1.0;
  params.user_flip = 0;
  params.half_size = 0;
  params.use_camera_wb = 0;
  params.use_auto_wb = 0;
  // Equal multipliers: LibRaw then only subtracts the black level and scales the white
  // level to 65535, the same for every channel.
  for (float& multiplier : params.user_mul) multiplier = 1.0f;
  params.no_auto_bright = 1;
  params.exp_correc = 0;
  params.highlight = 0;
  // The white level is the file's, never lowered to the brightest sample found: the
  // samples must mean the same whatever the scene.
  const float adjustMaximum = params.adjust_maximum_thr;
  params.adjust_maximum_thr = 0;
  libraw_processed_image_t* developed = nullptr;
  const int32_t result = Process(16, progress, developed);
  for (float& multiplier : params.user_mul) multiplier = 0;
  params.adjust_maximum_thr = adjustMaximum;
  if (result != 0) return result;
  const size_t samples = static_cast<size_t>(developed->width) * developed->height * 3;
  try {
    mLinear.assign(reinterpret_cast<const uint16_t*>(developed->data),
                   reinterpret_cast<const uint16_t*>(developed->data) + samples);
  } catch (const std::bad_alloc&) {
    libraw_dcraw_clear_mem(developed);
    libraw_free_image(mRaw);
    return kZRAllocationErr;
  }
  record.linear = mLinear.data();
  record.linearSize = ZRSize{developed->width, developed->height};
  libraw_dcraw_clear_mem(developed);
  libraw_free_image(mRaw);

  // The colour data as the file gave it: a development subtracts the black level from
  // LibRaw's working copy.
  const libraw_colordata_t& color = mRaw->rawdata.color;
  // LibRaw's camera matrix takes white-balanced camera RGB to linear sRGB; sRGB's own
  // matrix (D65) carries it on to XYZ.
  static const double kSRGBToXYZ[3][3] = {{0.4124564, 0.3575761, 0.1804375},
                                          {0.2126729, 0.7151522, 0.0721750},
                                          {0.0193339, 0.1191920, 0.9503041}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += kSRGBToXYZ[row][k] * color.rgb_cam[k][column];
      record.cameraToXYZ[row][column] = static_cast<float>(sum);
    }
  // The camera's as-shot balance, else the matrix's daylight balance, relative to green.
  const float* multipliers = color.cam_mul[0] > 0 && color.cam_mul[1] > 0 ? color.cam_mul : color.pre_mul;
  const float green = multipliers[1] > 0 ? multipliers[1] : 1.0f;
  for (int channel = 0; channel < 4; ++channel) {
    const float value = channel == 3 && multipliers[3] <= 0 ? multipliers[1] : multipliers[channel];
    record.asShotMultipliers[channel] = value > 0 ? value / green : 1.0f;
  }
  // The daylight balance the matrix was made for. Without a colour matrix for the camera
  // LibRaw leaves its matrix the identity (camera RGB taken as sRGB): there is none then.
  bool hasMatrix = false;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      hasMatrix = hasMatrix || std::abs(color.rgb_cam[row][column] - (row == column ? 1.0f : 0.0f)) > 1e-6f;
  const float daylightGreen = color.pre_mul[1];
  for (int channel = 0; channel < 3; ++channel) {
    const float value = hasMatrix && daylightGreen > 0 ? color.pre_mul[channel] / daylightGreen : 0.0f;
    record.daylightMultipliers[channel] = std::isfinite(value) && value > 0 ? value : 0.0f;
  }
  record.blackLevel = color.black + color.cblack[0];
  record.whiteLevel = color.maximum;
  return 0;
}
