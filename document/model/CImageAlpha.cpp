/*
 * Builds the alpha group either from scratch, with `count` generated channels, or as a copy of an
 * existing group that the inherited Copy fills. Both paths allocate without exceptions and check
 * Constructed before using the group. CreateWithParams returns null on failure, while CreateCopy
 * reports an error code.
 */
#include "CImageAlpha.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

CImageAlpha::CImageAlpha() { mImageType = kZRImageTypeAlphaGroup; }

CImageAlpha* CImageAlpha::CreateWithParams(ZRRect bounds, int32_t depth, int32_t count) {
  auto* alpha = new (std::nothrow) CImageAlpha();
  if (!alpha || !alpha->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    if (alpha) alpha->Release();
    return nullptr;
  }
  for (int32_t i = 0; i < count; ++i) {
    auto* channel = new (std::nothrow) CImageChannel();
    CFStringRef name = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("Alpha-%d"), i);
    // Either of the two may have failed alone, so each is released only if it exists.
    if (!channel || !name) {
      ZR_LOG_EVENT(kZRAllocationErr);
      if (channel) channel->Release();
      if (name) CFRelease(name);
      alpha->Release();
      return nullptr;
    }
    channel->SetBounds(bounds);
    channel->SetPSType(19);
    channel->SetDepth(depth);
    channel->SetType(kZRChannelTypeAlpha);
    channel->SetIndex(i);
    channel->SetTarget(0);
    channel->SetTileOrigin(ZRPoint{0, 0});
    channel->SetTileSize(ZRSize{CImageChannel::kDefaultTileSize, CImageChannel::kDefaultTileSize});
    channel->SetName(name);
    channel->SetExternalID(name);
    // Name and external ID hold their own references by now.
    CFRelease(name);
    alpha->AddChannel(channel);
    channel->Release();
  }
  return alpha;
}

int32_t CImageAlpha::CreateCopy(CImageAlpha*& out, bool shallow) {
  out = new (std::nothrow) CImageAlpha();
  if (!out || !out->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return Copy(out, shallow);
}
