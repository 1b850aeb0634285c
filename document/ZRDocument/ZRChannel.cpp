// The ZRChannel flat interface over CImageChannel (see ZRChannel.h for the contract).
#include <ZRDocument/ZRChannel.h>

#include "CImageChannel.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

// Returns a new channel, or null after logging when memory runs out. Unlike the channel groups, a
// channel has no Constructed() check here, so a non-null pointer is the whole test.
CImageChannel* ZRChannelCreate() {
  auto* channel = new (std::nothrow) CImageChannel();
  if (!channel) ZR_LOG_EVENT(kZRAllocationErr);
  return channel;
}

// Returns a loaded channel or null. The record is checked before anything is allocated, so a
// refused one leaves nothing to release.
CImageChannel* ZRChannelCreateWithInfo(CFDictionaryRef record) {
  // CFGetTypeID may not be called on null, so the order of these two tests matters.
  if (!record || CFGetTypeID(record) != CFDictionaryGetTypeID()) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return nullptr;
  }
  // Creation logs its own failure, so a null channel falls through to the final return without a
  // second event.
  CImageChannel* channel = ZRChannelCreate();
  // Any result other than 0 means that the record was not loaded; the channel is then released so
  // that no partly filled one gets out.
  if (channel && channel->Load(record) != 0) {
    channel->Release();
    return nullptr;
  }
  return channel;
}

// Passes on the number that AddRef returns. Here and in the calls below the channel must not be
// null, as it is used unchecked.
int32_t ZRChannelRetain(CImageChannel* channel) { return channel->AddRef(); }
// Gives up one reference, from a create call or a retain; the caller must not use the channel
// through that reference afterwards.
void ZRChannelRelease(CImageChannel* channel) { channel->Release(); }
CFDictionaryRef ZRChannelGetInfoCopy(CImageChannel* channel) { return channel->GetInfoCopy(); }
void ZRChannelSetBounds(CImageChannel* channel, ZRRect bounds) { channel->SetBounds(bounds); }
ZRRect ZRChannelGetBounds(CImageChannel* channel) { return channel->GetBounds(); }
void ZRChannelSetTileOrigin(CImageChannel* channel, ZRPoint origin) { channel->SetTileOrigin(origin); }
ZRPoint ZRChannelGetTileOrigin(CImageChannel* channel) { return channel->GetTileOrigin(); }
void ZRChannelSetTileSize(CImageChannel* channel, ZRSize size) { channel->SetTileSize(size); }
ZRSize ZRChannelGetTileSize(CImageChannel* channel) { return channel->GetTileSize(); }
void ZRChannelSetPSType(CImageChannel* channel, int32_t psType) { channel->SetPSType(psType); }
int32_t ZRChannelGetPSType(CImageChannel* channel) { return channel->GetPSType(); }
void ZRChannelSetTarget(CImageChannel* channel, int32_t target) { channel->SetTarget(target); }
int32_t ZRChannelGetTarget(CImageChannel* channel) { return channel->GetTarget(); }
void ZRChannelSetDepth(CImageChannel* channel, int32_t depth) { channel->SetDepth(depth); }
int32_t ZRChannelGetDepth(CImageChannel* channel) { return channel->GetDepth(); }
void ZRChannelSetIndex(CImageChannel* channel, int32_t index) { channel->SetIndex(index); }
int32_t ZRChannelGetIndex(CImageChannel* channel) { return channel->GetIndex(); }
void ZRChannelSetType(CImageChannel* channel, ZRChannelType type) { channel->SetType(type); }
void ZRChannelSetDirty(CImageChannel* channel, bool dirty) { channel->SetDirty(dirty); }
bool ZRChannelGetDirty(CImageChannel* channel) { return channel->GetDirty(); }
void ZRChannelSetName(CImageChannel* channel, CFStringRef name) { channel->SetName(name); }
CFStringRef ZRChannelGetName(CImageChannel* channel) { return channel->GetName(); }
void ZRChannelSetExternalID(CImageChannel* channel, CFStringRef externalID) { channel->SetExternalID(externalID); }
CFStringRef ZRChannelGetExternalID(CImageChannel* channel) { return channel->GetExternalID(); }
