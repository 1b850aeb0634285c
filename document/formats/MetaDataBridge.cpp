#include "MetaDataBridge.h"

#include "MetaData.h"

#include <ZRCore/ZRErrors.h>

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

namespace metabridge {

namespace {

void SetInt(__ZRMetaData* meta, CFStringRef key, int32_t value) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
  if (!number) return;
  meta->SetValue(kZRMetaDataNameSpaceGlobal, key, number);
  CFRelease(number);
}

void SetDouble(__ZRMetaData* meta, CFStringRef key, double value) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberDoubleType, &value);
  if (!number) return;
  meta->SetValue(kZRMetaDataNameSpaceGlobal, key, number);
  CFRelease(number);
}

bool GetInt(__ZRMetaData* meta, CFStringRef key, int32_t& value) {
  CFTypeRef stored = meta->GetValue(kZRMetaDataNameSpaceGlobal, key);
  if (!stored || CFGetTypeID(stored) != CFNumberGetTypeID()) return false;
  return CFNumberGetValue(static_cast<CFNumberRef>(stored), kCFNumberSInt32Type, &value);
}

CFStringRef CreateResourceKey(int32_t id) { return CFStringCreateWithFormat(nullptr, nullptr, CFSTR("PSDResource%d"), id); }

}  // namespace

bool GetOrientation(__ZRMetaData* meta, int32_t& orientation) {
  orientation = 0;
  return GetInt(meta, CFSTR("Orientation"), orientation);
}

void SetOrientation(__ZRMetaData* meta, int32_t orientation) { SetInt(meta, CFSTR("Orientation"), orientation); }

bool GetDimensions(__ZRMetaData* meta, ZRSize& size) {
  int32_t width = 0;
  int32_t height = 0;
  if (!GetInt(meta, CFSTR("PixelXDimension"), width) || !GetInt(meta, CFSTR("PixelYDimension"), height)) return false;
  size = ZRSize{width, height};
  return true;
}

void SetDimensions(__ZRMetaData* meta, ZRSize size) {
  SetInt(meta, CFSTR("PixelXDimension"), size.width);
  SetInt(meta, CFSTR("PixelYDimension"), size.height);
}

void SetResolution(__ZRMetaData* meta, double x, double y) {
  SetDouble(meta, CFSTR("XResolution"), x);
  SetDouble(meta, CFSTR("YResolution"), y);
}

int32_t SetResolutionUnit(__ZRMetaData* meta, int32_t unit) {
  if (unit < 0 || unit > 2) return kZRBadArgumentErr;
  SetInt(meta, CFSTR("ResolutionUnit"), unit);
  return 0;
}

void SetBitsPerSample(__ZRMetaData* meta, int32_t bits) { SetInt(meta, CFSTR("BitsPerSample"), bits); }
void SetSamplesPerPixel(__ZRMetaData* meta, int32_t samples) { SetInt(meta, CFSTR("SamplesPerPixel"), samples); }

void SetCompressedBitsPerPixel(__ZRMetaData* meta, int32_t bits) { SetInt(meta, CFSTR("CompressedBitsPerPixel"), bits); }

void SetResourceBlock(__ZRMetaData* meta, int32_t id, CFDataRef data) {
  CFStringRef key = CreateResourceKey(id);
  if (!key) return;
  meta->SetValue(kZRMetaDataNameSpacePhotoshop, key, data);
  CFRelease(key);
}

CFDataRef GetResourceBlock(__ZRMetaData* meta, int32_t id) {
  CFStringRef key = CreateResourceKey(id);
  if (!key) return nullptr;
  CFTypeRef value = meta->GetValue(kZRMetaDataNameSpacePhotoshop, key);
  CFRelease(key);
  return value && CFGetTypeID(value) == CFDataGetTypeID() ? static_cast<CFDataRef>(value) : nullptr;
}

int32_t Reconcile(__ZRMetaData*) { return 0; }

int32_t ReadXMPSidecarForImage(__ZRMetaData*, CFURLRef, bool& found) {
  found = false;
  return 0;
}

}  // namespace metabridge
