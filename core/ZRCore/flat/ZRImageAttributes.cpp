// Reference counting and the plain fields of an image through the flat interface. The
// getters read the record's field and the setters store it; nothing is recomputed unless
// ZRImage.h says so. A null image is logged and answered with the neutral value.
#include "ZRImage.h"

#include "CImageRec.h"
#include "ZRImageInternal.h"
#include "ZRInterfaceExceptions.h"

__ZRImage* ZRImageRetain(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, nullptr);
  image->AddRef();
  return image;
}

void ZRImageRelease(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, );
  image->Release();
}

ZRRect ZRImageGetBounds(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, (ZRRect{0, 0, 0, 0}));
  return image->GetBounds();
} ZR_CATCH_RETURN({})

int32_t ZRImageGetWidth(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetWidth();
} ZR_CATCH_RETURN(0)

int32_t ZRImageGetHeight(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetHeight();
} ZR_CATCH_RETURN(0)

int32_t ZRImageGetDepth(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetDepth();
} ZR_CATCH_RETURN(0)

int32_t ZRImageGetNumPlanes(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetNumPlanes();
} ZR_CATCH_RETURN(0)

int32_t ZRImageGetPlaneBytes(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetPlaneBytes();
} ZR_CATCH_RETURN(0)

void ZRImageSetPlaneBytes(__ZRImage* image, int32_t bytes) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetPlaneBytes(bytes);
} ZR_CATCH_VOID

int64_t ZRImageGetColBytes(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetColBytes();
} ZR_CATCH_RETURN(0)

int64_t ZRImageGetRowBytes(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetRowBytes();
} ZR_CATCH_RETURN(0)

int32_t ZRImageGetSize(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return static_cast<int32_t>(static_cast<uint32_t>(image->GetSize()));
} ZR_CATCH_RETURN(0)

int32_t ZRImageGetLoPlane(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetLoPlane();
} ZR_CATCH_RETURN(0)

int32_t ZRImageGetHiPlane(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetHiPlane();
} ZR_CATCH_RETURN(0)

int32_t ZRImageGetPadding(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetPadding();
} ZR_CATCH_RETURN(0)

void ZRImageSetPadding(__ZRImage* image, int16_t padding) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetPadding(padding);
} ZR_CATCH_VOID

double ZRImageGetRate(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0.0);
  return image->GetRate();
} ZR_CATCH_RETURN(0)

void ZRImageSetRate(__ZRImage* image, double rate) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetRate(rate);
} ZR_CATCH_VOID

ZRImageType ZRImageGetType(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetType();
} ZR_CATCH_RETURN({})

void ZRImageSetType(__ZRImage* image, ZRImageType type) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetType(type);
} ZR_CATCH_VOID

ZRColorSpaceType ZRImageGetColorSpaceType(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetColorSpaceType();
} ZR_CATCH_RETURN({})

void ZRImageSetColorSpaceType(__ZRImage* image, ZRColorSpaceType colorSpace) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetColorSpaceType(colorSpace);
} ZR_CATCH_VOID

int32_t ZRImageGetTransparency(__ZRImage* image) try {
  const ZRLibraryCall call;
  // Callers test the answer for non-zero; 1005 for a null image is what they have seen.
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return image->GetTransparency();
} ZR_CATCH_RETURN(0)

void ZRImageSetTransparency(__ZRImage* image, int32_t transparency) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetTransparency(transparency);
} ZR_CATCH_VOID

ZRImageDataSourceType ZRImageGetDataSourceType(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetDataSourceType();
} ZR_CATCH_RETURN({})

int32_t ZRImageGetID(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, -1);
  return image->GetID();
} ZR_CATCH_RETURN(0)

void ZRImageSetID(__ZRImage* image, int32_t id) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetID(id);
} ZR_CATCH_VOID

int32_t ZRImageGetInternalID(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, -1);
  return image->GetInternalID();
} ZR_CATCH_RETURN(0)

void* ZRImageGetRefCon(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, nullptr);
  return image->GetRefCon();
} ZR_CATCH_RETURN(nullptr)

void ZRImageSetRefCon(__ZRImage* image, void* refCon) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetRefCon(refCon);
} ZR_CATCH_VOID

int32_t ZRImageGetRefCon2(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, -1);
  return image->GetRefCon2();
} ZR_CATCH_RETURN(0)

void ZRImageSetRefCon2(__ZRImage* image, int32_t refCon2) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetRefCon2(refCon2);
} ZR_CATCH_VOID

int32_t ZRImageGetMipLevel(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetMipLevel();
} ZR_CATCH_RETURN(0)

void ZRImageSetMipLevel(__ZRImage* image, int32_t level) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetMipLevel(level);
} ZR_CATCH_VOID

void ZRImageSetName(__ZRImage* image, CFStringRef name) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetName(name);
} ZR_CATCH_VOID

__ZRColorProfile* ZRImageGetColorProfile(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, nullptr);
  return image->GetColorProfile();
} ZR_CATCH_RETURN(nullptr)

void ZRImageSetColorProfile(__ZRImage* image, __ZRColorProfile* profile) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->SetColorProfile(profile);
} ZR_CATCH_VOID
