/*
 * Builds masks out of plane 0, by two routes. CreateMaskImageFromImage reads the plane directly
 * into the locked buffer of a new memory image; CreateRGBMaskImage goes strip by strip through
 * CImageConvertStrips and repeats each pixel's first sample four times. Both keep the new image in
 * a local until its pixels are in, so `out` stays null on failure, and the caller owns one
 * reference on success.
 */
#include "CImageConvertMask.h"

#include "CImageConvertCreate.h"
#include "CImageConvertStrips.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstring>

namespace {

int32_t Refuse(int32_t result) {
  ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

int32_t CImageConvertMask::CreateMaskImageFromImage(CImageRec* image, CImageRec*& out) {
  out = nullptr;
  if (!image) return Refuse(kZRBadArgumentErr);
  if (image->GetNumPlanes() < 2) {
    // The caller releases the result either way, so handing back the same image needs a reference
    // of its own.
    image->AddRef();
    out = image;
    return 0;
  }
  CImageRec* mask = nullptr;
  const ZRRect bounds = image->GetBounds();
  int32_t result =
      CImageConvertCreate::Create(bounds, image->GetDepth(), 1, kZRColorSpaceGray, 0, kZRImageDataSourceMemory, mask);
  if (result != 0) return result;
  // Plane 0, packed, straight into the mask's buffer.
  auto* pixels = static_cast<uint8_t*>(mask->LockBuffer());
  result = pixels ? image->Read(bounds, 0, 0, pixels, -1, 0) : kZRBadArgumentErr;
  // The lock is given back before the mask is released or handed out.
  mask->UnlockBuffer();
  if (result != 0) {
    mask->Release();
    return result;
  }
  out = mask;
  return 0;
}

int32_t CImageConvertMask::CreateRGBMaskImage(CImageRec* image, CImageRec*& out) {
  out = nullptr;
  if (!image) return Refuse(kZRBadArgumentErr);
  const int32_t depth = image->GetDepth();
  if (depth != 8 && depth != 16 && depth != 32) return Refuse(kZRUnsupportedDepthErr);
  CImageRec* mask = nullptr;
  const ZRRect bounds = image->GetBounds();
  int32_t result = CImageConvertCreate::Create(bounds, depth, 4, kZRColorSpaceRGB, 1, image->GetDataSourceType(), mask);
  if (result != 0) return result;
  const int64_t sampleBytes = depth / 8;
  const int32_t planes = image->GetNumPlanes();
  // Strips of plane 0 are read (the rows' first samples) and spread over four planes.
  result = CImageConvertStrips::Convert(image, mask, [&](const uint8_t* in, uint8_t* to, int32_t rows) {
    const int64_t pixels = static_cast<int64_t>(rows) * bounds.width;
    const int64_t inPixel = planes * sampleBytes;
    // For 16-bit RGB `in` moves 6 bytes per pixel and `to` moves 8, two after each of the four
    // copies.
    for (int64_t pixel = 0; pixel < pixels; ++pixel, in += inPixel)
      for (int32_t plane = 0; plane < 4; ++plane, to += sampleBytes)
        std::memcpy(to, in, static_cast<size_t>(sampleBytes));
  });
  if (result != 0) {
    mask->Release();
    return result;
  }
  out = mask;
  return 0;
}
