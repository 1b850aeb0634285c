// Images made from images, and in-place rewrites of their samples, through the flat
// interface: copies, crops, masks, mip levels, scaled copies, depth conversions,
// rotations, resizes and the sample conversions. The work is the image store's
// (CImageConvert*, CImageResize*, CImageMipMap); this file checks the handles and hands
// the results out.
#include "ZRImage.h"

#include "CImageConvertCopy.h"
#include "CImageConvertDepth.h"
#include "CImageConvertMask.h"
#include "CImageConvertRotate.h"
#include "CImageConvertSamples.h"
#include "CImageMipMap.h"
#include "CImageRec.h"
#include "CImageResize.h"
#include "CImageResizeCrop.h"
#include "ZRImageInternal.h"
#include "ZRInterfaceExceptions.h"

namespace {

// Whether the made image's samples keep the meaning of the source's: a mask's do not, so
// it does not carry the source's colour profile.
enum class Samples { Same, Mask };

// Runs a creating operation with the record-reference out-parameter of the image store
// and hands its image out through the flat interface's pointer, carrying the source's
// colour profile when its samples keep their meaning.
template <typename Operation>
int32_t HandOut(__ZRImage* image, __ZRImage** out, Operation operation, Samples samples = Samples::Same) {
  ZR_IMAGE_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  CImageRec* made = nullptr;
  const int32_t result = operation(made);
  if (made && made != image && samples == Samples::Same) made->SetColorProfile(image->GetColorProfile());
  *out = made;
  return result;
}

}  // namespace

int32_t ZRImageCreateCopy(__ZRImage* image, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(image, out, [&](CImageRec*& made) { return CImageConvertCopy::CreateCopy(image, made); });
} ZR_CATCH_RESULT

int32_t ZRImageCreateCrop(__ZRImage* image, ZRRect rect, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(image, out, [&](CImageRec*& made) { return CImageResizeCrop::CreateCrop(image, rect, made); });
} ZR_CATCH_RESULT

int32_t ZRImageCreateCopyAddingChannels(__ZRImage* image, int32_t count, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(image, out,
                 [&](CImageRec*& made) { return CImageConvertCopy::CreateCopyAddingChannels(image, count, made); });
} ZR_CATCH_RESULT

int32_t ZRImageCreateMaskImageFromImage(__ZRImage* image, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(image, out,
                 [&](CImageRec*& made) { return CImageConvertMask::CreateMaskImageFromImage(image, made); },
                 Samples::Mask);
} ZR_CATCH_RESULT

int32_t ZRImageCreateRGBMaskImage(__ZRImage* image, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(
      image, out, [&](CImageRec*& made) { return CImageConvertMask::CreateRGBMaskImage(image, made); }, Samples::Mask);
} ZR_CATCH_RESULT

int32_t ZRImageCreateMips(__ZRImage* image, CFArrayRef* mips) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(mips, kZRBadArgumentErr);
  *mips = nullptr;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  CFMutableArrayRef levels = nullptr;
  const int32_t result = CImageMipMap::CreateMips(image, levels);
  *mips = levels;
  return result;
} ZR_CATCH_RESULT

int32_t ZRImageCreateOneMip(__ZRImage* image, int32_t level, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(image, out, [&](CImageRec*& made) { return CImageMipMap::CreateOneMip(image, level, made); });
} ZR_CATCH_RESULT

int32_t ZRImageCreateScaledImage(__ZRImage* image, __ZRImage** out, float scale) try {
  const ZRLibraryCall call;
  return ZRImageCreateScaledImage2(image, 1, kZRBlitModeBilinear2, out, scale);
} ZR_CATCH_RESULT

int32_t ZRImageCreateScaledImage2(__ZRImage* image, int32_t unused, ZRBlitMode mode, __ZRImage** out, float scale) try {
  const ZRLibraryCall call;
  return HandOut(image, out, [&](CImageRec*& made) {
    return CImageResizeCrop::CreateScaledImage(image, unused, mode, scale, made);
  });
} ZR_CATCH_RESULT

int32_t ZRImageConvertToDepth(__ZRImage* image, int32_t depth, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(image, out, [&](CImageRec*& made) { return CImageConvertDepth::ConvertToDepth(image, depth, made); });
} ZR_CATCH_RESULT

int32_t ZRImageConvertToDepthWithTransparency(__ZRImage* image, int32_t depth, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(image, out, [&](CImageRec*& made) {
    return CImageConvertDepth::ConvertToDepthWithTransparency(image, depth, made);
  });
} ZR_CATCH_RESULT

int32_t ZRImageRotate90CW(__ZRImage* image, ZRImageDataSourceType dataSourceType, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(image, out,
                 [&](CImageRec*& made) { return CImageConvertRotate::Rotate90CW(image, dataSourceType, made); });
} ZR_CATCH_RESULT

int32_t ZRImageRotate90CCW(__ZRImage* image, ZRImageDataSourceType dataSourceType, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(image, out,
                 [&](CImageRec*& made) { return CImageConvertRotate::Rotate90CCW(image, dataSourceType, made); });
} ZR_CATCH_RESULT

int32_t ZRImageRotate180(__ZRImage* image, ZRImageDataSourceType dataSourceType, __ZRImage** out) try {
  const ZRLibraryCall call;
  return HandOut(image, out,
                 [&](CImageRec*& made) { return CImageConvertRotate::Rotate180(image, dataSourceType, made); });
} ZR_CATCH_RESULT

int32_t ZRImageResize(__ZRImage* image, ZRRect bounds, ZRResizeMode mode) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return CImageResize::Resize(image, bounds, mode);
} ZR_CATCH_RESULT

int32_t ZRImageConvertToPremultipliedAlpha(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return CImageConvertSamples::ConvertToPremultipliedAlpha(image);
} ZR_CATCH_RESULT

int32_t ZRImageCopyOverWhite(__ZRImage* image, __ZRImage* destination) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(destination, kZRBadArgumentErr);
  return CImageConvertSamples::CopyOverWhite(image, destination);
} ZR_CATCH_RESULT

void ZRImageConvert8000ToFFFF(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  CImageConvertSamples::Convert8000toFFFF(image);
} ZR_CATCH_VOID

void ZRImageConvertFFFFTo8000(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  CImageConvertSamples::ConvertFFFFto8000(image);
} ZR_CATCH_VOID

int32_t ZRImageConvertToMask(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return CImageConvertSamples::ConvertToMask(image);
} ZR_CATCH_RESULT
