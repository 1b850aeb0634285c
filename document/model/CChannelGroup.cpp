/*
 * Builds a channel group from a record, writes it back to one, and keeps its channels, image,
 * destination image and mip chain in step. Channels come first: their count, bounds and depth
 * decide the size and planes of the image that CreateImage makes. Copy can leave two groups
 * holding the same images and mip array, with both flagged not mutable. MakeMutable ends that
 * sharing for one group, and AdjustBounds calls it before changing anything. Methods that can fail
 * return 0 on success and pass on the error code of the step that failed.
 */
#include "CChannelGroup.h"

#include "DocRecord.h"
#include "DocRefs.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <new>

// The arrays need the library's own callbacks because their elements are C++ channels and images,
// not Core Foundation objects. Either allocation can fail without an exception, hence Constructed.
CChannelGroup::CChannelGroup()
    : mChannels(CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks())),
      mMips(CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks())) {}

CChannelGroup::~CChannelGroup() {
  docref::Clear(mChannels);
  docref::ClearImage(mImage);
  docref::ClearImage(mDstImage);
  docref::Clear(mName);
  docref::Clear(mMips);
}

bool CChannelGroup::Constructed() const { return mChannels && mMips; }

int32_t CChannelGroup::Load(CFDictionaryRef record) {
  using namespace docrecord;
  // GetRecordArray reports through this variable, so a failure can be told from a null array,
  // which counts as zero channels below.
  int32_t result = 0;
  CFArrayRef channels = GetRecordArray(record, CFSTR("channels"), result);
  if (result != 0) return result;
  const ZRRect bounds = GetRect(record);
  const int32_t depth = GetInt(record, CFSTR("depth"));
  const CFIndex count = channels ? CFArrayGetCount(channels) : 0;
  // Checked before any member is written, so a bad rectangle, depth or channel count leaves the
  // group as it was. A later failure in the channel loop does not: the channels already added
  // stay.
  if (!IsValidRect(bounds) || !IsValidDepth(depth) || count > kMaxChannels) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  mID = GetInt(record, CFSTR("layer_id"));
  SetName(ZRUtilsCFDictionaryGetValueCFStringRef(record, CFSTR("layer_name")));
  mDepth = depth;
  mBounds = bounds;
  for (CFIndex i = 0; i < count; ++i) {
    auto* channel = new (std::nothrow) CImageChannel();
    if (!channel) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    result = channel->Load(static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(channels, i)));
    if (result == 0) AddChannel(channel);
    // Drops the reference from `new` on both paths. After a successful load the array's own
    // reference keeps the channel alive; after a failed one nothing else holds it, so it is
    // destroyed here.
    channel->Release();
    if (result != 0) return result;
  }
  return 0;
}

// The last channel added wins: adding a 100 by 100 channel to a 300 by 200 group makes the group
// 100 by 100. An image the group already has is not resized.
void CChannelGroup::AddChannel(CImageChannel* channel) {
  CFArrayAppendValue(mChannels, channel);
  mBounds = channel->GetBounds();
  mDepth = channel->GetDepth();
}

void CChannelGroup::AddChannels(CFArrayRef channels) {
  if (!channels) return;
  const CFIndex count = CFArrayGetCount(channels);
  for (CFIndex i = 0; i < count; ++i)
    AddChannel(static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, i))));
}

// Writes the keys that Load reads. If one channel cannot give its record the whole result is null,
// never a record with channels left out. A group without a name gets no "layer_name" key.
CFDictionaryRef CChannelGroup::GetInfoCopy() {
  using namespace docrecord;
  ZRCFRef<CFMutableDictionaryRef> record(CreateRecord());
  // These elements are dictionaries, so the standard callbacks fit here: the array retains each
  // one, and the loop's own reference can go at the end of each pass.
  ZRCFRef<CFMutableArrayRef> channels(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  if (!record || !channels) return nullptr;
  const CFIndex count = CFArrayGetCount(mChannels);
  for (CFIndex i = 0; i < count; ++i) {
    auto* channel = static_cast<const CImageChannel*>(CFArrayGetValueAtIndex(mChannels, i));
    ZRCFRef<CFDictionaryRef> channelRecord(channel->GetInfoCopy());
    if (!channelRecord) return nullptr;
    CFArrayAppendValue(channels.get(), channelRecord.get());
  }
  SetInt(record.get(), CFSTR("layer_id"), mID);
  CFDictionarySetValue(record.get(), CFSTR("channels"), channels.get());
  SetInt(record.get(), CFSTR("depth"), mDepth);
  SetRect(record.get(), mBounds);
  if (mName) ZRUtilsCFDictionarySetValueCFStringRef(record.get(), CFSTR("layer_name"), mName);
  return record.release();
}

int64_t CChannelGroup::GetImageBytes() {
  const int64_t planes = CFArrayGetCount(mChannels);
  // Depths up to 8 count as one byte. At depth 16, a 100 by 50 group with 4 channels gives 100 *
  // 50 * 4 * 2 = 40000 bytes.
  const int64_t sample = mDepth > 8 ? mDepth / 8 : 1;
  // Widening the first factor makes the whole product 64-bit; in 32 bits a large group would
  // overflow.
  return int64_t{mBounds.width} * mBounds.height * planes * sample;
}

// Add the channels and set the colour space before calling this: the plane count and transparency
// are read from the channel list now. An image already present is kept and counts as success.
int32_t CChannelGroup::CreateImage() {
  if (mImage) return 0;
  const auto planes = static_cast<int32_t>(CFArrayGetCount(mChannels));
  return ZRImageCreateWithParams2(ZRRect{0, 0, mBounds.width, mBounds.height}, mDepth, planes, mColorSpaceType,
                                  HasTransparency() ? 1 : 0, kZRImageDataSourceTiledDefault, &mImage);
}

// Null just drops the current image. The stamps are written to the image passed in, not to a copy,
// so its other holders see them too.
void CChannelGroup::SetImage(__ZRImage* image) {
  docref::AssignImage(mImage, image);
  if (!mImage) return;
  ZRImageSetColorSpaceType(mImage, mColorSpaceType);
  // The image's own flag is kept as well as the channels' answer, because Copy calls this before
  // it has added the destination's channels.
  ZRImageSetTransparency(mImage, (HasTransparency() || ZRImageGetTransparency(mImage) != 0) ? 1 : 0);
}

int32_t CChannelGroup::CreateDstImage() {
  docref::ScopedImage copy;
  // Copied into a local first, so a failed copy leaves the previous destination image in place.
  const int32_t result = ZRImageCreateCopy(mImage, copy.out());
  if (result != 0) return result;
  ZRImageSetID(copy.get(), mID);
  docref::ClearImage(mDstImage);
  mDstImage = copy.release();
  return 0;
}

void CChannelGroup::SetDstImage(__ZRImage* image) { docref::AssignImage(mDstImage, image); }

void CChannelGroup::SetDepth(int32_t depth) {
  if (depth == mDepth) return;
  mDepth = depth;
  const CFIndex count = CFArrayGetCount(mChannels);
  for (CFIndex i = 0; i < count; ++i)
    static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(mChannels, i)))->SetDepth(depth);
}

int32_t CChannelGroup::SetBounds(ZRRect bounds) { return AdjustBounds(bounds); }

// The group has no flag of its own: it is dirty when at least one channel is, so a group without
// channels is never dirty.
bool CChannelGroup::GetDirty() {
  const CFIndex count = CFArrayGetCount(mChannels);
  for (CFIndex i = 0; i < count; ++i)
    if (static_cast<const CImageChannel*>(CFArrayGetValueAtIndex(mChannels, i))->GetDirty()) return true;
  return false;
}

void CChannelGroup::SetDirty(bool dirty) {
  const CFIndex count = CFArrayGetCount(mChannels);
  for (CFIndex i = 0; i < count; ++i)
    static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(mChannels, i)))->SetDirty(dirty);
}

void CChannelGroup::SetName(CFStringRef name) { docref::Assign(mName, name); }

int32_t CChannelGroup::GetTileInfo(int32_t tileWidth, int32_t tileHeight, int32_t& columns, int32_t& rows) {
  columns = 0;
  rows = 0;
  // A tile size of 0 would divide by zero; no tiling covers nothing.
  if (tileWidth < 1 || tileHeight < 1) return rows;
  // Rounds up, so a partly covered tile counts: with tiles 256 wide, width 1024 gives 1279 / 256 =
  // 4 and width 1025 gives 1280 / 256 = 5. The sum is 64-bit because adding the tile size could
  // overflow 32 bits.
  columns = static_cast<int32_t>((static_cast<int64_t>(mBounds.width) + tileWidth - 1) / tileWidth);
  rows = static_cast<int32_t>((static_cast<int64_t>(mBounds.height) + tileHeight - 1) / tileHeight);
  return rows;
}

int32_t CChannelGroup::CompareByID(CChannelGroup* other) {
  // Compared rather than subtracted, since the difference of two ids may not fit in 32 bits.
  const int32_t otherID = other->GetID();
  return mID < otherID ? -1 : (mID > otherID ? 1 : 0);
}

int32_t CChannelGroup::Copy(CChannelGroup* destination, bool shallow) {
  destination->SetID(mID);
  destination->SetName(mName);
  // Must come before the mutable flag is cleared below: this goes through MakeMutable, which would
  // set the flag again.
  int32_t result = destination->SetBounds(mBounds);
  if (result != 0) return result;
  destination->SetDepth(mDepth);
  destination->mImageType = mImageType;
  // Set ahead of SetImage, which stamps this value on the image.
  destination->mColorSpaceType = mColorSpaceType;
  // The two groups will share images: whichever changes first must copy them.
  destination->mMutable = !shallow;
  if (shallow) mMutable = false;

  if (shallow) {
    destination->SetImage(mImage);
    destination->SetDstImage(mDstImage);
  } else {
    docref::ScopedImage image;
    if (mImage && (result = ZRImageCreateCopy(mImage, image.out())) != 0) return result;
    destination->SetImage(image.get());
    docref::ScopedImage dstImage;
    if (mDstImage && (result = ZRImageCreateCopy(mDstImage, dstImage.out())) != 0) return result;
    destination->SetDstImage(dstImage.get());
  }

  // Channels are copied one by one even in a shallow copy; only images and mips are shared. They
  // are appended to whatever channels the destination already has.
  const CFIndex count = CFArrayGetCount(mChannels);
  for (CFIndex i = 0; i < count; ++i) {
    CImageChannel* copy = nullptr;
    result = static_cast<const CImageChannel*>(CFArrayGetValueAtIndex(mChannels, i))->CreateCopy(copy);
    if (result != 0) return result;
    destination->AddChannel(copy);
    copy->Release();
  }
  if (shallow) docref::Assign(destination->mMips, mMips);
  return 0;
}

// Every copy is made before a member changes, so a failure leaves the group intact and still
// sharing. Only this group's flag is set: the other group stays not mutable and makes its own
// copies when it first changes.
int32_t CChannelGroup::MakeMutable() {
  if (mMutable) return 0;
  __ZRImage* const sharedImage = mImage;
  docref::ScopedImage image;
  int32_t result = 0;
  if (mImage && (result = ZRImageCreateCopy(mImage, image.out())) != 0) return result;
  docref::ScopedImage dstImage;
  if (mDstImage && (result = ZRImageCreateCopy(mDstImage, dstImage.out())) != 0) return result;
  ZRCFRef<CFMutableArrayRef> mips(CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks()));
  if (!mips) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const CFIndex count = CFArrayGetCount(mMips);
  for (CFIndex i = 0; i < count; ++i) {
    auto* level = static_cast<__ZRImage*>(const_cast<void*>(CFArrayGetValueAtIndex(mMips, i)));
    // The chain begins with the image itself: it must go on doing so with the private
    // image, or work done through the mips (colour conversion) would miss the image.
    if (level == sharedImage && image) {
      CFArrayAppendValue(mips.get(), image.get());
      continue;
    }
    docref::ScopedImage levelCopy;
    if ((result = ZRImageCreateCopy(level, levelCopy.out())) != 0) return result;
    CFArrayAppendValue(mips.get(), levelCopy.get());
  }
  docref::AssignImage(mImage, image.get());
  docref::AssignImage(mDstImage, dstImage.get());
  docref::Assign(mMips, static_cast<CFMutableArrayRef>(mips.get()));
  mMutable = true;
  return 0;
}

int32_t CChannelGroup::AdjustBounds(ZRRect bounds) {
  int32_t result = MakeMutable();
  if (result != 0) return result;
  mBounds = bounds;
  const CFIndex count = CFArrayGetCount(mChannels);
  for (CFIndex i = 0; i < count; ++i)
    static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(mChannels, i)))->SetBounds(bounds);
  if (!mImage) return 0;
  // The channels take the bounds with their position, the image only the size. The last two
  // arguments name the first and last plane, so all planes are adjusted.
  return ZRImageAdjustBounds(mImage, ZRRect{0, 0, bounds.width, bounds.height}, 0, ZRImageGetNumPlanes(mImage) - 1);
}

int32_t CChannelGroup::CreateMips() {
  CFArrayRef levels = nullptr;
  const int32_t result = ZRImageCreateMips(mImage, &levels);
  if (result == 0 && levels) {
    // Releases only this group's reference, so a group sharing the old array keeps it. The new
    // array arrives already owned and is stored without another retain. When no new chain is made,
    // the old one stays.
    docref::Clear(mMips);
    mMips = const_cast<CFMutableArrayRef>(levels);
    return 0;
  }
  if (levels) CFRelease(levels);
  return result;
}

void CChannelGroup::ClearMips() {
  // A new empty array rather than emptying this one: after a shallow copy the array is
  // shared, and the other group's mips must stay.
  CFMutableArrayRef empty = CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks());
  // On failure the old chain stays, so mMips is never left null.
  if (!empty) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return;
  }
  docref::Clear(mMips);
  mMips = empty;
}

int32_t CChannelGroup::PurgeMips() {
  int32_t first = 0;
  const CFIndex count = CFArrayGetCount(mMips);
  for (CFIndex i = 0; i < count; ++i) {
    const int32_t result = ZRImagePurge(static_cast<__ZRImage*>(const_cast<void*>(CFArrayGetValueAtIndex(mMips, i))));
    // Keeps going after a failure so that every level is tried, and reports the first error:
    // results 0, 5, 7 return 5.
    if (result != 0 && first == 0) first = result;
  }
  return first;
}

bool CChannelGroup::HasTransparency() {
  const CFIndex count = CFArrayGetCount(mChannels);
  for (CFIndex i = 0; i < count; ++i)
    if (static_cast<const CImageChannel*>(CFArrayGetValueAtIndex(mChannels, i))->GetType() ==
        kZRChannelTypeTransparency)
      return true;
  return false;
}
