// Reference counting and the plain fields of an image through the flat interface. The
// getters read the record's field and the setters store it; nothing is recomputed unless
// ZRImage.h says so. A null image is logged and answered with the neutral value.
#include "ZRImage.h"

#include "CImageRec.h"
#include "ZRImageInternal.h"

__ZRImage* ZRImageRetain(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, nullptr);
  image->AddRef();
  return image;
}

void ZRImageRelease(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, );
  image->Release();
}

ZRRect ZRImageGetBounds(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, (ZRRect{0, 0, 0, 0}));
  return image->GetBounds();
}

int32_t ZRImageGetWidth(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetWidth();
}

int32_t ZRImageGetHeight(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetHeight();
}

int32_t ZRImageGetDepth(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetDepth();
}

int32_t ZRImageGetNumPlanes(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetNumPlanes();
}

int32_t ZRImageGetPlaneBytes(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetPlaneBytes();
}

void ZRImageSetPlaneBytes(__ZRImage* image, int32_t bytes) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetPlaneBytes(bytes);
}

int64_t ZRImageGetColBytes(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetColBytes();
}

int64_t ZRImageGetRowBytes(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetRowBytes();
}

int32_t ZRImageGetSize(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return static_cast<int32_t>(static_cast<uint32_t>(image->GetSize()));
}

int32_t ZRImageGetLoPlane(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetLoPlane();
}

int32_t ZRImageGetHiPlane(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetHiPlane();
}

int32_t ZRImageGetPadding(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetPadding();
}

void ZRImageSetPadding(__ZRImage* image, int16_t padding) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetPadding(padding);
}

double ZRImageGetRate(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0.0);
  return image->GetRate();
}

void ZRImageSetRate(__ZRImage* image, double rate) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetRate(rate);
}

ZRImageType ZRImageGetType(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetType();
}

void ZRImageSetType(__ZRImage* image, ZRImageType type) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetType(type);
}

ZRColorSpaceType ZRImageGetColorSpaceType(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetColorSpaceType();
}

void ZRImageSetColorSpaceType(__ZRImage* image, ZRColorSpaceType colorSpace) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetColorSpaceType(colorSpace);
}

int32_t ZRImageGetTransparency(__ZRImage* image) {
  // Callers test the answer for non-zero; 1005 for a null image is what they have seen.
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return image->GetTransparency();
}

void ZRImageSetTransparency(__ZRImage* image, int32_t transparency) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetTransparency(transparency);
}

ZRImageDataSourceType ZRImageGetDataSourceType(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetDataSourceType();
}

int32_t ZRImageGetID(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, -1);
  return image->GetID();
}

void ZRImageSetID(__ZRImage* image, int32_t id) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetID(id);
}

int32_t ZRImageGetInternalID(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, -1);
  return image->GetInternalID();
}

void* ZRImageGetRefCon(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, nullptr);
  return image->GetRefCon();
}

void ZRImageSetRefCon(__ZRImage* image, void* refCon) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetRefCon(refCon);
}

int32_t ZRImageGetRefCon2(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, -1);
  return image->GetRefCon2();
}

void ZRImageSetRefCon2(__ZRImage* image, int32_t refCon2) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetRefCon2(refCon2);
}

int32_t ZRImageGetMipLevel(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, 0);
  return image->GetMipLevel();
}

void ZRImageSetMipLevel(__ZRImage* image, int32_t level) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetMipLevel(level);
}

void ZRImageSetName(__ZRImage* image, CFStringRef name) {
  ZR_IMAGE_REQUIRE(image, );
  image->SetName(name);
}
