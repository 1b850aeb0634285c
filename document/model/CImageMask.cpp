#include "CImageMask.h"

#include "DocRecord.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <new>

CImageMask::CImageMask() { mColorSpaceType = kZRColorSpaceGray; }

CImageMask* CImageMask::Create(ZRRect bounds, int32_t depth, int32_t first, int32_t second) {
  auto* mask = new (std::nothrow) CImageMask();
  auto* channel = new (std::nothrow) CImageChannel();
  CFStringRef externalID = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("Mask %d-%d"), first, second);
  if (!mask || !mask->Constructed() || !channel || !externalID) {
    ZR_LOG_EVENT(kZRAllocationErr);
    if (mask) mask->Release();
    if (channel) channel->Release();
    if (externalID) CFRelease(externalID);
    return nullptr;
  }
  channel->SetBounds(bounds);
  channel->SetTileOrigin(ZRPoint{0, 0});
  channel->SetTileSize(ZRSize{CImageChannel::kDefaultTileSize, CImageChannel::kDefaultTileSize});
  channel->SetPSType(17);
  channel->SetTarget(0);
  channel->SetDepth(depth);
  channel->SetIndex(0);
  channel->SetWriteChannel(0);
  channel->SetType(kZRChannelTypeLayerMask);
  channel->SetExternalID(externalID);
  CFRelease(externalID);
  mask->SetID(second);
  mask->AddChannel(channel);
  channel->Release();
  return mask;
}

int32_t CImageMask::CreateCopy(CImageMask*& out, bool shallow) {
  out = new (std::nothrow) CImageMask();
  if (!out || !out->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result = Copy(out, shallow);
  if (result != 0) return result;
  out->mMaskType = mMaskType;
  out->mDefaultColor = mDefaultColor;
  out->mEnabled = mEnabled;
  out->SetInverted(mInverted);
  out->mTrimask = mTrimask;
  out->mPositionRelativeToLayer = mPositionRelativeToLayer;
  return 0;
}

int32_t CImageMask::Load(CFDictionaryRef record) {
  using namespace docrecord;
  const int32_t result = CChannelGroup::Load(record);
  if (result != 0) return result;
  mDefaultColor = static_cast<uint8_t>(GetInt(record, CFSTR("default_color")));
  mEnabled = GetInt(record, CFSTR("enabled")) > 0;
  mInverted = GetInt(record, CFSTR("inverted")) > 0;
  mTrimask = GetInt(record, CFSTR("trimask")) > 0;
  mPositionRelativeToLayer = GetInt(record, CFSTR("position_relative_to_layer")) > 0;
  mMaskType = GetInt(record, CFSTR("type"));
  return 0;
}

CFDictionaryRef CImageMask::GetInfoCopy() {
  using namespace docrecord;
  auto record = const_cast<CFMutableDictionaryRef>(CChannelGroup::GetInfoCopy());
  if (!record) return nullptr;
  SetInt(record, CFSTR("default_color"), mDefaultColor);
  SetInt(record, CFSTR("enabled"), mEnabled ? 1 : 0);
  SetInt(record, CFSTR("inverted"), mInverted ? 1 : 0);
  SetInt(record, CFSTR("trimask"), mTrimask ? 1 : 0);
  SetInt(record, CFSTR("position_relative_to_layer"), mPositionRelativeToLayer ? 1 : 0);
  SetInt(record, CFSTR("type"), mMaskType);
  return record;
}

int32_t CImageMask::CreateImage() {
  int32_t result = CChannelGroup::CreateImage();
  if (result != 0) return result;
  // A fresh mask reveals the whole layer. An existing image is filled too: creating the
  // image always leaves the mask fully revealing.
  result = ZRImageFill(mImage, 255);
  StampImageType();
  return result;
}

void CImageMask::SetInverted(bool inverted) {
  mInverted = inverted;
  StampImageType();
}

void CImageMask::StampImageType() {
  if (mImage) ZRImageSetType(mImage, mInverted ? kZRImageTypeInvertedLayerMask : kZRImageTypeLayerMask);
}
