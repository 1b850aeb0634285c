/*
 * Builds, copies, saves and restores a layer, keeping its channel lists, masks, images and smart
 * state in step. Channels pass through AddChannel, which hands them to the group and then files
 * them by type; GetTransparency and ResetImage depend on that filing. Load and GetInfoCopy mirror
 * each other, each running the group's part first and then handling the masks one by one. Smart
 * state leaves and enters a layer through a CImageLayerSmartInfo, which CreateCopy also uses. A
 * constructed layer must pass Constructed before use, because the methods use its arrays without
 * testing them.
 */
#include "CImageLayer.h"

#include "DocRecord.h"
#include "DocRefs.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

// The callbacks make the array hold a reference to each element, so code that creates an object,
// appends it and releases its own reference leaves the array as owner.
CFMutableArrayRef CreateOwningArray() { return CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks()); }

// The cast is unchecked: the caller must name the class that the array really holds and pass an
// index below its count.
template <typename T>
T* At(CFArrayRef array, CFIndex index) {
  return static_cast<T*>(const_cast<void*>(CFArrayGetValueAtIndex(array, index)));
}

}  // namespace

// Array creation can fail without any sign here, so creators call Constructed before touching the
// layer.
CImageLayer::CImageLayer()
    : mTransparencyChannels(CreateOwningArray()),
      mLayerMaskChannels(CreateOwningArray()),
      mColorChannels(CreateOwningArray()),
      mMasks(CreateOwningArray()),
      mSmartItems(CreateOwningArray()) {
  mImageType = kZRImageTypeLayer;
}

CImageLayer::~CImageLayer() {
  docref::Clear(mTransparencyChannels);
  docref::Clear(mLayerMaskChannels);
  docref::Clear(mColorChannels);
  docref::Clear(mMasks);
  docref::Clear(mMaskBugSelector);
  docref::ClearImage(mSmartImage);
  docref::Clear(mSmartItems);
  docref::ClearImage(mThumbnail);
}

// The selector dictionary, smart image and thumbnail are left out because null is a normal value
// for them.
bool CImageLayer::Constructed() const {
  return CChannelGroup::Constructed() && mTransparencyChannels && mLayerMaskChannels && mColorChannels && mMasks &&
         mSmartItems;
}

CImageLayer* CImageLayer::CreateWithParams(CFStringRef name, ZRColorSpaceType colorSpace, int32_t depth, ZRRect bounds,
                                           int32_t transparencies, int32_t masks) {
  // The scoped holder releases the half-built layer on each early return; release() at the end
  // passes the reference to the caller.
  docref::ScopedCore<CImageLayer> layer(new (std::nothrow) CImageLayer());
  if (!layer || !layer->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  // Depth and bounds must be in place before the first AddChannel, which copies both into the
  // channel it makes.
  layer->SetName(name);
  layer->SetDepth(depth);
  if (layer->SetBounds(bounds) != 0) return nullptr;
  layer->mColorSpaceType = colorSpace;
  // Host types per colour space, in channel order. The value 7 serves both as the single grey
  // channel and as the fourth CMYK one, so a host type alone does not tell the colour space.
  static constexpr int32_t kGray[] = {7};
  static constexpr int32_t kRGB[] = {1, 2, 3};
  static constexpr int32_t kCMYK[] = {4, 5, 6, 7};
  static constexpr int32_t kLab[] = {8, 9, 10};
  const int32_t* hostTypes = nullptr;
  int32_t colorCount = 0;
  switch (colorSpace) {
    case 1: hostTypes = kGray, colorCount = 1; break;
    case 2: hostTypes = kRGB, colorCount = 3; break;
    case 3: hostTypes = kCMYK, colorCount = 4; break;
    case 8: hostTypes = kLab, colorCount = 3; break;
    default: break;
  }
  // Colour channels go first, then transparency, then layer masks, and this order fixes their
  // indexes. In an empty RGB layer with one transparency and one mask, colour takes 0 to 2,
  // transparency 3 and the mask 4. A zero or negative count adds nothing.
  for (int32_t i = 0; i < colorCount; ++i)
    if (!layer->AddChannel(kZRChannelTypeColor, hostTypes[i])) return nullptr;
  for (int32_t i = 0; i < transparencies; ++i)
    if (!layer->AddChannel(kZRChannelTypeTransparency, 16)) return nullptr;
  for (int32_t i = 0; i < masks; ++i)
    if (!layer->AddChannel(kZRChannelTypeLayerMask, 17)) return nullptr;
  return layer.release();
}

CImageChannel* CImageLayer::AddChannel(ZRChannelType type, int32_t hostType) {
  // The channel count before the addition becomes both the new index and the suffix of the
  // external ID: with mID 12 and three channels present, the channel gets index 3 and "Layer12-3".
  const auto number = static_cast<long>(CFArrayGetCount(mChannels));
  auto* channel = new (std::nothrow) CImageChannel();
  CFStringRef externalID = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("Layer%d-%ld"), mID, number);
  // Both allocations are tested together, so whichever one succeeded has to be given back here.
  if (!channel || !externalID) {
    ZR_LOG_EVENT(kZRAllocationErr);
    if (channel) channel->Release();
    if (externalID) CFRelease(externalID);
    return nullptr;
  }
  channel->SetBounds(mBounds);
  channel->SetTileOrigin(ZRPoint{0, 0});
  channel->SetTileSize(ZRSize{CImageChannel::kDefaultTileSize, CImageChannel::kDefaultTileSize});
  channel->SetPSType(hostType);
  // The target is copied at this moment; a later SetTarget on the layer does not reach existing
  // channels.
  channel->SetTarget(mTarget);
  channel->SetDepth(mDepth);
  channel->SetIndex(static_cast<int32_t>(number));
  channel->SetWriteChannel(0);
  // The type has to be set before the channel is added, since IndexChannel files it by that type.
  channel->SetType(type);
  channel->SetExternalID(externalID);
  CFRelease(externalID);
  AddChannel(channel);
  channel->Release();  // the layer's arrays own it now
  return channel;
}

// This override takes a finished channel, while the two-argument overload builds one and ends up
// here. Type and host type must already be set: the first picks the kind list, the second supplies
// the fallback name.
void CImageLayer::AddChannel(CImageChannel* channel) {
  CChannelGroup::AddChannel(channel);
  IndexChannel(channel);
  if (!channel->GetName()) channel->SetName(CImageChannel::GetPSNameFromPSType(channel->GetPSType()));
}

void CImageLayer::IndexChannel(CImageChannel* channel) {
  switch (channel->GetType()) {
    case kZRChannelTypeTransparency:
      CFArrayAppendValue(mTransparencyChannels, channel);
      mBackground = 0;
      break;
    case kZRChannelTypeLayerMask: CFArrayAppendValue(mLayerMaskChannels, channel); break;
    case kZRChannelTypeColor: CFArrayAppendValue(mColorChannels, channel); break;
    // A channel of another type gets no entry in the kind lists.
    default: break;
  }
}

void CImageLayer::AddChannels(CFArrayRef channels) { CChannelGroup::AddChannels(channels); }

int32_t CImageLayer::Load(CFDictionaryRef record) {
  using namespace docrecord;
  // The group's part and the fetch of the mask array come before the layer's own fields, so a
  // failure in either leaves those fields untouched.
  int32_t result = CChannelGroup::Load(record);
  if (result != 0) return result;
  CFArrayRef masks = GetRecordArray(record, CFSTR("masks"), result);
  if (result != 0) return result;
  mTarget = GetInt(record, CFSTR("target"));
  mPSLayerID = GetInt(record, CFSTR("ps_layer_id"));
  mLayerType = GetInt(record, CFSTR("layer_type"));
  mCreateEmpty = GetInt(record, CFSTR("layer_create_empty"));
  mBlend = GetInt(record, CFSTR("blend"));
  SetMaskBugSelectorDict(ZRUtilsCFDictionaryGetCFDictionary(record, CFSTR("mask_bug_selector")));
  // Smart items are not part of a record, so those the layer held before are dropped.
  CFArrayRemoveAllValues(mSmartItems);
  // A null mask array with a zero result counts as an empty list.
  const CFIndex count = masks ? CFArrayGetCount(masks) : 0;
  for (CFIndex i = 0; i < count; ++i) {
    docref::ScopedCore<CImageMask> mask(new (std::nothrow) CImageMask());
    if (!mask || !mask->Constructed()) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    // The first mask that fails ends the load with its code; masks appended before it stay in the
    // list.
    result = mask->Load(static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(masks, i)));
    if (result != 0) return result;
    CFArrayAppendValue(mMasks, mask.get());
  }
  return 0;
}

CFDictionaryRef CImageLayer::GetInfoCopy() {
  using namespace docrecord;
  // The group's dictionary is extended in place, which relies on it being a mutable one despite
  // the const return type.
  ZRCFRef<CFMutableDictionaryRef> record(const_cast<CFMutableDictionaryRef>(CChannelGroup::GetInfoCopy()));
  ZRCFRef<CFMutableArrayRef> masks(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  if (!record || !masks) return nullptr;
  SetInt(record.get(), CFSTR("target"), mTarget);
  SetInt(record.get(), CFSTR("ps_layer_id"), mPSLayerID);
  SetInt(record.get(), CFSTR("layer_type"), mLayerType);
  SetInt(record.get(), CFSTR("blend"), mBlend);
  SetInt(record.get(), CFSTR("layer_create_empty"), mCreateEmpty);
  if (mMaskBugSelector) ZRUtilsCFDictionarySetCFDictionary(record.get(), CFSTR("mask_bug_selector"), mMaskBugSelector);
  const CFIndex count = CFArrayGetCount(mMasks);
  for (CFIndex i = 0; i < count; ++i) {
    ZRCFRef<CFDictionaryRef> maskRecord(At<CImageMask>(mMasks, i)->GetInfoCopy());
    // One mask without a record gives up the whole result, so a caller does not get a record that
    // silently lacks a mask.
    if (!maskRecord) return nullptr;
    CFArrayAppendValue(masks.get(), maskRecord.get());
  }
  CFDictionarySetValue(record.get(), CFSTR("masks"), masks.get());
  return record.release();
}

int32_t CImageLayer::CreateImage() {
  int32_t result = CChannelGroup::CreateImage();
  if (result != 0) return result;
  const CFIndex count = CFArrayGetCount(mMasks);
  for (CFIndex i = 0; i < count; ++i) {
    CImageMask* mask = At<CImageMask>(mMasks, i);
    // Masks that already have an image keep it, so their pixels survive a call made to fill in the
    // others.
    if (!mask->GetImage() && (result = mask->CreateImage()) != 0) return result;
  }
  return 0;
}

void CImageLayer::SetDepth(int32_t depth) {
  // An unchanged depth also skips the masks, so a mask added with a different depth keeps its own.
  if (depth == mDepth) return;
  CChannelGroup::SetDepth(depth);
  const CFIndex count = CFArrayGetCount(mMasks);
  for (CFIndex i = 0; i < count; ++i) At<CImageMask>(mMasks, i)->SetDepth(depth);
}

void CImageLayer::SetDirty(bool dirty) {
  CChannelGroup::SetDirty(dirty);
  const CFIndex count = CFArrayGetCount(mMasks);
  for (CFIndex i = 0; i < count; ++i) At<CImageMask>(mMasks, i)->SetDirty(dirty);
}

int32_t CImageLayer::UpdateImage() {
  if (!mImage) return CreateImage();
  const auto channels = static_cast<int32_t>(CFArrayGetCount(mChannels));
  // Planes are added but not removed. With five channels, a four-plane image lacks one and a
  // three-plane destination image lacks two; each gets its own count.
  const int32_t missing = channels - ZRImageGetNumPlanes(mImage);
  if (missing <= 0) return 0;
  // Both copies are made before either is stored, so a failure leaves the layer as it was.
  docref::ScopedImage image;
  int32_t result = ZRImageCreateCopyAddingChannels(mImage, missing, image.out());
  if (result != 0) return result;
  docref::ScopedImage dstImage;
  if (mDstImage) {
    const int32_t dstMissing = channels - ZRImageGetNumPlanes(mDstImage);
    if (dstMissing > 0 && (result = ZRImageCreateCopyAddingChannels(mDstImage, dstMissing, dstImage.out())) != 0)
      return result;
  }
  SetImage(image.get());
  if (dstImage) SetDstImage(dstImage.get());
  return 0;
}

// Prepares one row in memory, zeros plus opaque alpha samples, and writes that same row to each
// line of the image. A failing write returns at once, with the rows above it already cleared.
int32_t CImageLayer::ResetImage() {
  if (!mImage) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  const ZRRect bounds = ZRImageGetBounds(mImage);
  const int64_t rowBytes = ZRImageGetRowBytes(mImage);
  const int64_t colBytes = ZRImageGetColBytes(mImage);
  const int32_t planeBytes = ZRImageGetPlaneBytes(mImage);
  // The write call takes the row size as a 32-bit integer, so a larger value must be refused
  // before the cast below.
  if (rowBytes <= 0 || rowBytes > INT32_MAX) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The trailing parentheses zero the buffer, which is what clears the planes other than alpha.
  std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(rowBytes)]());
  if (!row) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  CImageChannel* transparency = GetTransparency();
  // The alpha sample is written only where the channel's plane lies inside the pixel: a
  // channel index from a record must not steer a write past the row.
  if (transparency && colBytes > 0 && planeBytes > 0 && transparency->GetIndex() >= 0 &&
      (static_cast<int64_t>(transparency->GetIndex()) + 1) * planeBytes <= colBytes) {
    uint8_t opaque[4] = {255, 255, 255, 255};
    // Float samples are opaque at 1.0; all bits set would be a NaN.
    if (planeBytes == 4) {
      const float one = 1.0f;
      std::memcpy(opaque, &one, sizeof(one));
    }
    // With one-byte planes, four-byte pixels and channel index 3, the check above gives (3 + 1) *
    // 1 <= 4 and the offset is 3, so bytes 3, 7, 11 and so on are set. Index 4 would give 5 > 4
    // and leave the row all zero.
    const int64_t offset = static_cast<int64_t>(transparency->GetIndex()) * planeBytes;
    // The loop condition admits whole pixels: ten row bytes with four-byte pixels stop after the
    // pixel at 4, because 8 + 4 passes the end. The copy is capped at four bytes, the size of the
    // opaque pattern.
    for (int64_t pixel = 0; pixel + colBytes <= rowBytes; pixel += colBytes)
      std::memcpy(row.get() + pixel + offset, opaque, static_cast<size_t>(planeBytes > 4 ? 4 : planeBytes));
  }
  // Each row at the image's own origin: the image's coordinates, not the layer's place
  // in the document, are where its pixels are.
  for (int32_t y = 0; y < bounds.height; ++y) {
    const int32_t result = ZRImageWrite2(mImage, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, -1, row.get(),
                                         static_cast<int32_t>(rowBytes), 0);
    if (result != 0) return result;
  }
  return 0;
}

// Stops at the first failure without undoing earlier steps, so the layer and some masks may
// already have the new bounds.
int32_t CImageLayer::AdjustBoundsWithMasks(ZRRect bounds) {
  int32_t result = AdjustBounds(bounds);
  if (result != 0) return result;
  const CFIndex count = CFArrayGetCount(mMasks);
  for (CFIndex i = 0; i < count; ++i)
    if ((result = At<CImageMask>(mMasks, i)->AdjustBounds(bounds)) != 0) return result;
  return 0;
}

int32_t CImageLayer::CreateCopy(CImageLayer*& out, bool shallow) {
  out = nullptr;
  // The smart state is copied before the new layer exists, so a failure up to this point leaves
  // `out` null. The shallow flag decides here whether image and items are shared or duplicated.
  docref::ScopedCore<CImageLayerSmartInfo> info(GetSmartInfoCopy());
  if (!info) return kZRAllocationErr;
  CImageLayerSmartInfo* infoCopy = nullptr;
  int32_t result = info->createCopy(infoCopy, shallow);
  if (result != 0) return result;
  docref::ScopedCore<CImageLayerSmartInfo> smartCopy(infoCopy);

  out = new (std::nothrow) CImageLayer();
  if (!out || !out->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  if ((result = Copy(out, shallow)) != 0) return result;
  // These assignments follow Copy so that the source's values win, above all the background flag,
  // which adding a transparency channel sets to 0.
  out->mTarget = mTarget;
  out->mVisible = mVisible;
  out->mOpacity = mOpacity;
  out->mBackground = mBackground;
  out->mPSLayerID = mPSLayerID;
  out->mCreateEmpty = mCreateEmpty;
  out->mLayerType = mLayerType;
  out->mBlend = mBlend;
  out->SetMaskBugSelectorDict(mMaskBugSelector);
  const CFIndex count = CFArrayGetCount(mMasks);
  for (CFIndex i = 0; i < count; ++i) {
    CImageMask* mask = nullptr;
    result = At<CImageMask>(mMasks, i)->CreateCopy(mask, shallow);
    // The holder takes the mask before the result is tested, so a mask handed back along with an
    // error is released too. On success the list has its own reference and the holder drops this
    // one.
    docref::ScopedCore<CImageMask> maskCopy(mask);
    if (result != 0) return result;
    CFArrayAppendValue(out->mMasks, mask);
  }
  // The new layer shares the image and items of the private copy made above and becomes their
  // holder once that copy goes away.
  out->SetSmartInfo(smartCopy.get());
  return 0;
}

CImageChannel* CImageLayer::GetTransparency() {
  return CFArrayGetCount(mTransparencyChannels) > 0 ? At<CImageChannel>(mTransparencyChannels, 0) : nullptr;
}

void CImageLayer::AddMask(CImageMask* mask) { CFArrayAppendValue(mMasks, mask); }

CImageMask* CImageLayer::AddMask(ZRRect bounds) {
  const auto number = static_cast<int32_t>(CFArrayGetCount(mMasks));
  CImageMask* mask = CImageMask::Create(bounds, mDepth, mID, number);
  if (!mask) return nullptr;
  CFArrayAppendValue(mMasks, mask);
  mask->Release();  // the mask list owns it now
  return mask;
}

// Scans in list order, so with several masks of type 1 the earliest added one wins. Masks of other
// types are passed over.
CImageMask* CImageLayer::GetLayerMask() {
  const CFIndex count = CFArrayGetCount(mMasks);
  for (CFIndex i = 0; i < count; ++i) {
    CImageMask* mask = At<CImageMask>(mMasks, i);
    if (mask->GetMaskType() == 1) return mask;
  }
  return nullptr;
}

int32_t CImageLayer::CreateLayerMask(__ZRImage* image) {
  // An existing layer mask counts as success, and the given image is then ignored.
  if (GetLayerMask()) return 0;
  docref::ScopedCore<CImageMask> mask(CImageMask::Create(mBounds, mDepth, mPSLayerID, mID));
  if (!mask) return kZRAllocationErr;
  mask->SetMaskType(1);
  if (image) {
    mask->SetImage(image);
  } else {
    const int32_t result = mask->CreateImage();
    if (result != 0) return result;
  }
  // The mask joins the list after its image is in place, so a failed image creation leaves the
  // layer without a new mask.
  CFArrayAppendValue(mMasks, mask.get());
  return 0;
}

void CImageLayer::RemoveLayerMask() {
  CImageMask* mask = GetLayerMask();
  // If a further mask of type 1 remains in the list, GetLayerMask finds that one from now on.
  if (mask) ZRUtilsCFArrayRemoveValue(mMasks, mask);
}

int32_t CImageLayer::CreateLayerMips() {
  // A layer without an image is no error, and its layer mask still gets its mips.
  if (mImage) {
    const int32_t result = CreateMips();
    if (result != 0) return result;
  }
  CImageMask* mask = GetLayerMask();
  return mask ? mask->CreateMips() : 0;
}

void CImageLayer::ClearLayerMips() {
  ClearMips();
  if (CImageMask* mask = GetLayerMask()) mask->ClearMips();
}

int32_t CImageLayer::SetSmart(int32_t state) {
  if (state == mSmart) return 0;
  // The copy comes before the state change, so if it fails the old state stands. A smart image
  // already present is kept, not refreshed from the current pixels.
  if (!mSmartImage && mImage) {
    const int32_t result = ZRImageCreateCopy(mImage, &mSmartImage);
    if (result != 0) return result;
  }
  mSmart = state;
  return 0;
}

void CImageLayer::InsertSmartItem(CImageLayerSmartItem* item, int32_t index) {
  const CFIndex count = CFArrayGetCount(mSmartItems);
  // With three items, index 1 moves the old second item to third place, while 3 or -1 appends.
  if (index < 0 || index >= count)
    CFArrayAppendValue(mSmartItems, item);
  else
    CFArrayInsertValueAtIndex(mSmartItems, index, item);
}

void CImageLayer::RemoveSmartItemAtIndex(int32_t index) {
  if (index >= 0 && index < CFArrayGetCount(mSmartItems)) CFArrayRemoveValueAtIndex(mSmartItems, index);
}

void CImageLayer::SetSmartImage(__ZRImage* image) { docref::AssignImage(mSmartImage, image); }

int32_t CImageLayer::ResetWithSmartImage() {
  const ZRRect bounds = ZRImageGetBounds(mImage);
  // The same rectangle, taken from the layer's image, serves as source and destination, so the
  // copy does not scale.
  return ZRImageBlit(mSmartImage, bounds, mImage, bounds, kZRBlitModeBilinear);
}

CImageLayerSmartInfo* CImageLayer::GetSmartInfoCopy() {
  auto* info = new (std::nothrow) CImageLayerSmartInfo();
  if (!info || !info->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    if (info) info->Release();
    return nullptr;
  }
  // The record takes its own references to the image and items. Its item list is separate, so
  // inserting or removing items in the layer later does not alter the record, but a change inside
  // an item shows in both.
  info->setState(mSmart);
  info->setImage(mSmartImage);
  info->addItems(mSmartItems);
  return info;
}

void CImageLayer::SetSmartInfo(CImageLayerSmartInfo* info) {
  if (!info) {
    mSmart = 0;
    docref::ClearImage(mSmartImage);
    CFArrayRemoveAllValues(mSmartItems);
    return;
  }
  mSmart = info->getState();
  SetSmartImage(info->getImage());
  // The record's items may be this layer's own (a record taken from it): keep them alive
  // while the list is rebuilt.
  ZRCFRef<CFArrayRef> items(CFArrayCreateCopy(nullptr, info->getItems()));
  CFArrayRemoveAllValues(mSmartItems);
  if (items) CFArrayAppendArray(mSmartItems, items.get(), CFRangeMake(0, CFArrayGetCount(items.get())));
}

void CImageLayer::DumpSmartItems() {
  const CFIndex count = CFArrayGetCount(mSmartItems);
  for (CFIndex i = 0; i < count; ++i) At<CImageLayerSmartItem>(mSmartItems, i)->Dump();
}

void CImageLayer::SetThumbnail(__ZRImage* image) { docref::AssignImage(mThumbnail, image); }

void CImageLayer::SetMaskBugSelectorDict(CFDictionaryRef settings) { docref::Assign(mMaskBugSelector, settings); }

// Adds row bytes times height for each image: a layer image of 400 by 50 and a mask image of 100
// by 50 give 20000 + 5000 = 25000. The smart image, thumbnail and destination image are not
// counted.
int64_t CImageLayer::GetUncompressedSize() {
  int64_t size = mImage ? ZRImageGetRowBytes(mImage) * ZRImageGetHeight(mImage) : 0;
  const CFIndex count = CFArrayGetCount(mMasks);
  for (CFIndex i = 0; i < count; ++i) {
    __ZRImage* image = At<CImageMask>(mMasks, i)->GetImage();
    if (image) size += ZRImageGetRowBytes(image) * ZRImageGetHeight(image);
  }
  return size;
}
