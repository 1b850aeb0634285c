// Creating images through the flat interface: by parameters, over a caller's buffer,
// from the image save format, and the sub-image and memory-image forms that are a new
// image plus one blit. See ZRImage.h for the contract.
#include "ZRImage.h"

#include "CImageBlit.h"
#include "CImageConvertCreate.h"
#include "CImageRecFile.h"
#include "CImageRecMemory.h"
#include "ZRImageInternal.h"
#include "ZRInterfaceExceptions.h"

#include <new>

int32_t ZRImageCreateWithParams2(ZRRect bounds, int32_t depth, int32_t planes, ZRColorSpaceType colorSpace,
                                 int32_t transparency, ZRImageDataSourceType dataSourceType, __ZRImage** out) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  // A kind this store does not have is the caller's mistake and must say so: answering
  // success with no image would leave the caller with a null handle it believes is good.
  if (dataSourceType < kZRImageDataSourceTiledDefault || dataSourceType > kZRImageDataSourceSolidFill) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return CImageConvertCreate::Create(bounds, depth, planes, colorSpace, transparency, dataSourceType, *out);
} ZR_CATCH_RESULT

int32_t ZRImageCreateWithParams(ZRRect bounds, int32_t depth, int32_t planes, __ZRImage** out) try {
  const ZRLibraryCall call;
  return ZRImageCreateWithParams2(bounds, depth, planes, kZRColorSpaceNone, 0, kZRImageDataSourceTiledDefault, out);
} ZR_CATCH_RESULT

int32_t ZRImageCreateWithParams3(const ZRImageCreateParams* params, __ZRImage** out) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  ZR_IMAGE_REQUIRE(params, kZRBadArgumentErr);
  return ZRImageCreateWithParams2(params->bounds, params->depth, params->planes, params->colorSpace,
                                  params->transparency, params->dataSourceType, out);
} ZR_CATCH_RESULT

int32_t ZRImageGetCreateParams(__ZRImage* image, ZRImageCreateParams* params) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(params, kZRBadArgumentErr);
  params->bounds = image->GetBounds();
  params->depth = image->GetDepth();
  params->planes = image->GetNumPlanes();
  params->colorSpace = image->GetColorSpaceType();
  params->transparency = image->GetTransparency();
  params->dataSourceType = image->GetDataSourceType();
  return 0;
} ZR_CATCH_RESULT

__ZRImage* ZRImageCreate() try {
  const ZRLibraryCall call;
  __ZRImage* image = new (std::nothrow) CImageRecMemory();
  if (!image) ZR_LOG_EVENT(kZRAllocationErr);
  return image;
} ZR_CATCH_RETURN(nullptr)

int32_t ZRImageCreateMemory(ZRRect bounds, int32_t depth, int32_t planes, ZRColorSpaceType colorSpace,
                            int32_t transparency, void* pixels, __ZRImage** out) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  ZR_IMAGE_REQUIRE(pixels, kZRBadArgumentErr);
  auto* image = new (std::nothrow) CImageRecMemory();
  if (!image) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  int32_t result = image->Initialize(bounds, depth, planes, colorSpace, transparency, kZRImageDataSourceMemory, false);
  if (result == 0) result = image->SetLentBuffer(pixels);
  if (result != 0) {
    image->Release();
    return result;
  }
  *out = image;
  return 0;
} ZR_CATCH_RESULT

int32_t ZRImageCreateFromStream(__ZRStream* stream, __ZRImage** out) try {
  const ZRLibraryCall call;
  // Without a place for the image there is nothing to read it for.
  if (!out) return 0;
  *out = nullptr;
  ZR_IMAGE_REQUIRE(stream, kZRBadArgumentErr);
  auto* image = new (std::nothrow) CImageRecFile();
  if (!image) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result = image->Initialize(stream);
  if (result != 0) {
    image->Release();
    return result;
  }
  *out = image;
  return 0;
} ZR_CATCH_RESULT

int32_t ZRImageSaveToStream(__ZRImage* image, __ZRStream* stream) try {
  const ZRLibraryCall call;
  // A missing image writes nothing, so it must not report success.
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(stream, kZRBadArgumentErr);
  return image->Save(stream);
} ZR_CATCH_RESULT

int32_t ZRImageCreateSubImageFromImage(__ZRImage* image, ZRRect rect, __ZRImage** out) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  CImageRec* piece = nullptr;
  int32_t result = CImageConvertCreate::CreateLike(image, rect, piece);
  if (result != 0) return result;
  result = CImageBlit::Blit(image, rect, piece, rect, 0, kZRBlitModeBilinear, nullptr);
  if (result != 0) {
    piece->Release();
    return result;
  }
  piece->SetColorProfile(image->GetColorProfile());
  *out = piece;
  return 0;
} ZR_CATCH_RESULT

int32_t ZRImageCreateMemImageFromImage(__ZRImage* image, __ZRImage** out) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  // Asked by kind rather than by data-source value: a holder made by ZRImageCreate is a
  // memory image that never got a data-source value.
  if (dynamic_cast<CImageRecMemory*>(image)) {
    image->AddRef();
    *out = image;
    return 0;
  }
  const ZRRect bounds = image->GetBounds();
  CImageRec* copy = nullptr;
  int32_t result = CImageConvertCreate::Create(bounds, image->GetDepth(), image->GetNumPlanes(),
                                               image->GetColorSpaceType(), image->GetTransparency(),
                                               kZRImageDataSourceMemory, copy);
  if (result != 0) return result;
  result = CImageBlit::Blit(image, bounds, copy, bounds, 0, kZRBlitModeBilinear, nullptr);
  if (result != 0) {
    copy->Release();
    return result;
  }
  copy->SetColorProfile(image->GetColorProfile());
  *out = copy;
  return 0;
} ZR_CATCH_RESULT
