/*
 * Converts one layer between its record in the file and the document's layer objects. Read parses
 * the fields in order within a byte limit, and tagged blocks come back to it through HandleTag.
 * For writing, SetFromLayer must run first: it gathers bounds, channels, mask and images at the
 * target depth, and Write then puts out the record and patches its length; the pixels held in the
 * write images are not part of that. AddChannel keeps the mask count in step with the channel
 * list, and Write relies on that count to decide whether mask data is written.
 */
#include "PSDLayerRec.h"

#include "PSDSupport.h"
#include "PSDTagBlock.h"

#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRMask.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRUtils.h>

#include <algorithm>
#include <new>

namespace {

// The blend keys the document model supports. Linear light is "llit" here: the published
// key with an upper-case second letter is not among them.
constexpr uint32_t kSupportedBlends[] = {
    psd::FourCC("norm"), psd::FourCC("dark"), psd::FourCC("lite"), psd::FourCC("hue "), psd::FourCC("sat "),
    psd::FourCC("colr"), psd::FourCC("lum "), psd::FourCC("mul "), psd::FourCC("scrn"), psd::FourCC("over"),
    psd::FourCC("sLit"), psd::FourCC("hLit"), psd::FourCC("vLit"), psd::FourCC("llit"), psd::FourCC("pLit"),
    psd::FourCC("hMix"), psd::FourCC("diff"), psd::FourCC("smud"), psd::FourCC("div "), psd::FourCC("idiv"),
    psd::FourCC("lbrn"), psd::FourCC("lddg"), psd::FourCC("dkCl"), psd::FourCC("lgCl")};

// Tagged blocks of text, effects, adjustment, fill and placed layers and annotations: a
// layer that has one is beyond what the document model holds.
constexpr uint32_t kInvalidLayerTags[] = {
    psd::FourCC("TySh"), psd::FourCC("tySh"), psd::FourCC("lrFX"), psd::FourCC("levl"), psd::FourCC("curv"),
    psd::FourCC("brit"), psd::FourCC("blnc"), psd::FourCC("hue "), psd::FourCC("hue2"), psd::FourCC("selc"),
    psd::FourCC("thrs"), psd::FourCC("nvrt"), psd::FourCC("post"), psd::FourCC("Patt"), psd::FourCC("Pat2"),
    psd::FourCC("lfx2"), psd::FourCC("vstk"), psd::FourCC("SoLd"), psd::FourCC("Anno")};

// The smallest "mvSo" item: an empty module id (its count), visibility and two lengths.
constexpr uint64_t kMinSmartItemBytes = 16;

// A rectangle of the format (top, left, bottom, right) within the format's limits: its
// sides, and its edges within the positions a document can hold.
int32_t ReadRect(__ZRStream* stream, ZRRect& rect) {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  int32_t result = ZRStreamReadInt32(stream, top);
  if (result == 0) result = ZRStreamReadInt32(stream, left);
  if (result == 0) result = ZRStreamReadInt32(stream, bottom);
  if (result == 0) result = ZRStreamReadInt32(stream, right);
  if (result != 0) return result;
  // Widened before subtracting: a left edge of -2000000000 and a right edge of 2000000000 give a
  // width that 32 bits cannot hold.
  const int64_t width = int64_t{right} - left;
  const int64_t height = int64_t{bottom} - top;
  // Zero sides pass, since a layer without pixels has an empty rectangle. The larger PSB limit
  // applies to both versions, because the version is not known here.
  if (width < 0 || height < 0 || width > psd::kMaxPSBDimension || height > psd::kMaxPSBDimension) return PSDSupport::Invalid();
  // The edges need their own test, as a small rectangle can still lie far outside the document.
  for (const int32_t edge : {top, left, bottom, right})
    if (edge < -psd::kMaxPosition || edge > psd::kMaxPosition) return PSDSupport::Invalid();
  // Set only after every check has passed. Edges 10, 20, 110, 220 become x 20, y 10, width 200,
  // height 100.
  rect = ZRRect{left, top, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  return 0;
}

// The inverse of ReadRect: x 20, y 10, 200 wide and 100 high goes out as 10, 20, 110, 220.
int32_t WriteRect(__ZRStream* stream, const ZRRect& rect) {
  int32_t result = ZRStreamWriteInt32(stream, rect.y);
  if (result == 0) result = ZRStreamWriteInt32(stream, rect.x);
  if (result == 0) result = ZRStreamWriteInt32(stream, rect.y + rect.height);
  if (result == 0) result = ZRStreamWriteInt32(stream, rect.x + rect.width);
  return result;
}

// The image at the depth: itself (retained), or a converted copy (+1).
int32_t ImageAtDepth(__ZRImage* image, int32_t depth, __ZRImage*& out) {
  out = nullptr;
  if (ZRImageGetDepth(image) == depth) {
    // The caller owns one reference on either path, so it can release the result without knowing
    // whether a conversion took place.
    out = ZRImageRetain(image);
    return 0;
  }
  const int32_t result = ZRImageConvertToDepth(image, depth, &out);
  // An image left behind by a failed conversion is released here, so callers that return at once
  // on an error leak nothing.
  if (result != 0 && out) {
    ZRImageRelease(out);
    out = nullptr;
  }
  return result;
}

// Takes over the caller's reference without a retain of its own, unlike SetName and SetSmartItems.
// Null just empties the field, which is how the destructor uses it.
void Hold(__ZRImage*& field, __ZRImage* image) {
  if (field) ZRImageRelease(field);
  field = image;
}

}  // namespace

PSDLayerRec::~PSDLayerRec() {
  if (mName) CFRelease(mName);
  if (mSmartItems) CFRelease(mSmartItems);
  if (mUniqueID) CFRelease(mUniqueID);
  Hold(mWriteImage, nullptr);
  Hold(mWriteMaskImage, nullptr);
  Hold(mWriteSmartImage, nullptr);
}

// Depends on the tags HandleTag collected during Read; a single match in the list rules the layer
// out. The "hue " compared here is a block tag, not the blend key of the same spelling.
bool PSDLayerRec::IsValidLayer() const {
  if (GetPixelDataIrrelevantToAppearanceOfDoc()) return false;
  for (uint32_t tag : mUninterpretedTags)
    for (uint32_t invalid : kInvalidLayerTags)
      if (tag == invalid) return false;
  return true;
}

// The stored bit means hidden, so it is cleared for a visible layer; the other flag bits stay as
// they are.
void PSDLayerRec::SetVisible(bool visible) {
  if (visible)
    mFlags = static_cast<uint8_t>(mFlags & ~psd::kLayerFlagHidden);
  else
    mFlags = static_cast<uint8_t>(mFlags | psd::kLayerFlagHidden);
}

void PSDLayerRec::SetName(CFStringRef name) {
  // Retain comes before release so that setting the name already held does not destroy it. Null
  // clears the name.
  if (name) CFRetain(name);
  if (mName) CFRelease(mName);
  mName = name;
}

// Channels must be added through here, or the two counters no longer match the list. Id -2 is the
// user mask and -1 the transparency.
void PSDLayerRec::AddChannel(const PSDChannelRec& channel) {
  mChannels.push_back(channel);
  if (channel.mID == -2) ++mMaskChannels;
  if (channel.mID == -1) ++mTransparencyChannels;
}

void PSDLayerRec::SetSmartItems(CFArrayRef items) {
  // Same order as in SetName; the array is shared rather than copied, and null drops the items.
  if (items) CFRetain(items);
  if (mSmartItems) CFRelease(mSmartItems);
  mSmartItems = items;
}

// The first character lands in the highest byte, so "norm" becomes 0x6E6F726D. Going through
// uint8_t stops characters above 0x7F from spreading their sign bit over the others.
ZRBlendMode PSDLayerRec::PSBlendToZRBlend(const char key[4]) {
  return static_cast<ZRBlendMode>((uint32_t{static_cast<uint8_t>(key[0])} << 24) |
                                  (uint32_t{static_cast<uint8_t>(key[1])} << 16) |
                                  (uint32_t{static_cast<uint8_t>(key[2])} << 8) | static_cast<uint8_t>(key[3]));
}

// The inverse of PSBlendToZRBlend. The buffer needs five bytes, the last for the terminator.
void PSDLayerRec::ZRBlendToPSBlend(ZRBlendMode blend, char key[5]) {
  const auto value = static_cast<uint32_t>(blend);
  key[0] = static_cast<char>(value >> 24);
  key[1] = static_cast<char>(value >> 16);
  key[2] = static_cast<char>(value >> 8);
  key[3] = static_cast<char>(value);
  key[4] = '\0';
}

bool PSDLayerRec::IsSupportedBlend(uint32_t key) {
  // The whole key must match, including letter case and the padding space in keys such as "mul ".
  return std::find(std::begin(kSupportedBlends), std::end(kSupportedBlends), key) != std::end(kSupportedBlends);
}

int32_t PSDLayerRec::Read(__ZRStream* stream, uint64_t limit) {
  // The limit is counted from here, so the position is kept to work out how much the record has
  // used.
  int64_t start = 0;
  int32_t result = ZRStreamGetPos2(stream, start);
  if (result != 0) return result;
  if (limit < static_cast<uint64_t>(psd::kMinLayerRecordBytes)) return PSDSupport::Invalid();
  if ((result = ReadRect(stream, mBounds)) != 0) return result;

  int16_t channels = 0;
  if ((result = ZRStreamReadInt16(stream, channels)) != 0) return result;
  if (channels > psd::kMaxChannels) {
    ZR_LOG_EVENT(-1);
    return -1;
  }
  // Exists only to ask how long a channel entry is in this version. The whole channel table plus
  // the smallest record must fit the limit before any entry is read.
  PSDChannelRec probe;
  probe.mVersion = mVersion;
  if (channels > 0 && static_cast<uint64_t>(channels) * probe.GetLength() + psd::kMinLayerRecordBytes > limit)
    return PSDSupport::Invalid();
  for (int16_t i = 0; i < channels; ++i) {
    PSDChannelRec channel;
    channel.mVersion = mVersion;
    if ((result = channel.Read(stream)) != 0) return result;
    // Colour and alpha planes by id; transparency after the colour planes; the user mask
    // goes to the mask. Other ids (-3, the real user mask) have no plane and are skipped.
    channel.mPlane = channel.mID >= 0 ? channel.mID : -1;
    AddChannel(channel);
  }

  uint32_t signature = 0, key = 0;
  if ((result = ZRStreamReadUInt32(stream, signature)) != 0) return result;
  // A mismatch means the stream is not where the blend fields should be, so nothing after this
  // point could be read sensibly.
  if (signature != psd::kTagBlockSignature) {
    ZR_LOG_EVENT(-1);
    return -1;
  }
  if ((result = ZRStreamReadUInt32(stream, key)) != 0) return result;
  // Kept as read, supported or not; IsSupportedBlend answers that question separately.
  mBlendKey = key;
  uint8_t bytes[4];
  size_t got = 0;
  if ((result = ZRStreamRead(stream, bytes, 4, &got)) != 0) return result;
  if (got != 4) return kZRStreamEndOfDataErr;
  mOpacity = bytes[0];
  mClipping = bytes[1];
  mFlags = bytes[2];
  mFiller = bytes[3];

  uint32_t extraLength = 0;
  if ((result = ZRStreamReadUInt32(stream, extraLength)) != 0) return result;
  int64_t extraStart = 0;
  if ((result = ZRStreamGetPos2(stream, extraStart)) != 0) return result;
  // The bytes used so far plus the extra data must stay within the limit: 60 used and 200 extra
  // need a limit of at least 260.
  if (static_cast<uint64_t>(extraStart - start) + extraLength > limit) return PSDSupport::Invalid();
  // A record may end here; mask, name and tag fields then keep the values they had.
  if (extraLength == 0) return 0;
  // The common bound for the mask data, blending ranges, name and tagged blocks that follow.
  const int64_t extraEnd = extraStart + extraLength;

  // Layer mask data: the mask's own rectangle, default colour and flags; the rest (mask
  // parameters, the real user mask) is passed over.
  uint32_t maskLength = 0;
  if ((result = ZRStreamReadUInt32(stream, maskLength)) != 0) return result;
  int64_t maskStart = 0;
  if ((result = ZRStreamGetPos2(stream, maskStart)) != 0) return result;
  if (maskStart + int64_t{maskLength} > extraEnd) return PSDSupport::Invalid();
  // The rectangle takes 16 bytes, the default colour and flags one each. A shorter block,
  // including the empty one of a layer without a mask, leaves the mask fields untouched.
  if (maskLength >= 18) {
    if ((result = ReadRect(stream, mMaskBounds)) != 0) return result;
    uint8_t mask[2];
    if ((result = ZRStreamRead(stream, mask, 2, &got)) != 0) return result;
    if (got != 2) return kZRStreamEndOfDataErr;
    mMaskDefaultColor = mask[0];
    // Bit 0 means relative to the layer, bit 1 disabled and bit 2 inverted, so 0x05 is a relative,
    // enabled, inverted mask.
    mMaskRelative = (mask[1] & 0x01) != 0;
    mMaskEnabled = (mask[1] & 0x02) == 0;
    mMaskInverted = (mask[1] & 0x04) != 0;
  }
  // Goes by the announced length, not by what was parsed, so short and long mask blocks both leave
  // the stream at the blending ranges.
  if ((result = ZRStreamSetPos2(stream, maskStart + maskLength)) != 0) return result;

  // The blending ranges are skipped by their length and not kept; Write puts out an empty block
  // for them.
  uint32_t rangesLength = 0;
  if ((result = ZRStreamReadUInt32(stream, rangesLength)) != 0) return result;
  int64_t rangesStart = 0;
  if ((result = ZRStreamGetPos2(stream, rangesStart)) != 0) return result;
  if (rangesStart + int64_t{rangesLength} > extraEnd) return PSDSupport::Invalid();
  if ((result = ZRStreamSetPos2(stream, rangesStart + rangesLength)) != 0) return result;

  // The Pascal name is padded to 4 bytes, matching Write. It is provisional: a Unicode name among
  // the tagged blocks replaces it later. SetName holds its own reference, so the copy is released.
  CFStringRef name = nullptr;
  if ((result = PSDSupport::ReadPascalStringCopy(stream, name, 4)) != 0) return result;
  SetName(name);
  CFRelease(name);

  int64_t tagsStart = 0;
  if ((result = ZRStreamGetPos2(stream, tagsStart)) != 0) return result;
  // The name's length is not checked beforehand, so its end is checked here; otherwise the size
  // passed to ReadTagBlocks could come from a negative difference.
  if (tagsStart > extraEnd) return PSDSupport::Invalid();
  result = PSDSupport::ReadTagBlocks(stream, mVersion, &PSDLayerRec::HandleTag, this,
                                     static_cast<uint64_t>(extraEnd - tagsStart));
  if (result != 0) return result;
  // Ends exactly at the announced length, wherever the tag reading stopped, so that the next
  // record is found.
  return ZRStreamSetPos2(stream, extraEnd);
}

// Gets the record through the context pointer that Read passes. A Unicode name replaces the Pascal
// one and smart items are parsed; for other blocks only the key is noted, which is what
// IsValidLayer looks at.
int32_t PSDLayerRec::HandleTag(__ZRStream* stream, uint32_t key, uint64_t length, void* context) {
  auto* record = static_cast<PSDLayerRec*>(context);
  if (key == psd::kTagUnicodeString) {
    CFStringRef name = nullptr;
    const int32_t result = PSDSupport::ReadUnicodeStringCopy(stream, true, name);
    if (result != 0) return result;
    record->SetName(name);
    CFRelease(name);
    return 0;
  }
  if (key == psd::kTagSmartItems) {
    // A damaged smart-item block costs the layer its smart items, nothing more.
    if (record->ReadSmartItems(stream, length) != 0) {
      // ReadSmartItems may have stored the new ID before it failed, so ID and items are cleared
      // together and the record does not keep half a block.
      record->SetSmartItems(nullptr);
      if (record->mUniqueID) CFRelease(record->mUniqueID);
      record->mUniqueID = nullptr;
    }
    return 0;
  }
  try {
    // Running out of memory becomes an error code here, so the exception does not travel through
    // the code that made the callback.
    record->mUninterpretedTags.push_back(key);
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  return 0;
}

// The block holds a unique ID and a count, then for each item a module ID, a visibility word, and
// data and extended data, each with its length in front.
int32_t PSDLayerRec::ReadSmartItems(__ZRStream* stream, uint64_t length) {
  int64_t start = 0;
  int32_t result = ZRStreamGetPos2(stream, start);
  if (result != 0) return result;
  const int64_t end = start + static_cast<int64_t>(length);
  CFStringRef uniqueID = nullptr;
  if ((result = PSDSupport::ReadUnicodeStringCopy(stream, true, uniqueID)) != 0) return result;
  if (mUniqueID) CFRelease(mUniqueID);
  // The field takes over the reference from the copy, which is why uniqueID is not released in
  // this method.
  mUniqueID = uniqueID;
  uint32_t count = 0;
  if ((result = ZRStreamReadUInt32(stream, count)) != 0) return result;
  int64_t position = 0;
  if ((result = ZRStreamGetPos2(stream, position)) != 0) return result;
  // Bounds the count before the loop: with 100 bytes left, 6 items of at least 16 bytes are
  // possible and 7 are refused. The product is 64-bit and cannot wrap.
  if (position > end || uint64_t{count} * kMinSmartItemBytes > static_cast<uint64_t>(end - position)) return PSDSupport::Invalid();

  CFMutableArrayRef items = CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks());
  if (!items) return kZRAllocationErr;
  for (uint32_t i = 0; i < count && result == 0; ++i) {
    // The references start as null and each step runs only if the one before succeeded, so the
    // releases at the end of the loop body fit every point of failure.
    CFStringRef moduleID = nullptr;
    uint32_t visible = 0;
    CFDataRef data = nullptr;
    CFDataRef extended = nullptr;
    uint32_t dataLength = 0;
    result = PSDSupport::ReadUnicodeStringCopy(stream, true, moduleID);
    if (result == 0) result = ZRStreamReadUInt32(stream, visible);
    if (result == 0) result = ZRStreamReadUInt32(stream, dataLength);
    // The length is compared with what is left of the block before data of that size is read. If
    // the position is already past the end, the difference is negative and even a length of 0 is
    // refused.
    if (result == 0 && (result = ZRStreamGetPos2(stream, position)) == 0 && dataLength > end - position) result = PSDSupport::Invalid();
    if (result == 0) result = ZRStreamReadDataCopy(stream, dataLength, data);
    // The same variable now holds the length of the extended data.
    if (result == 0) result = ZRStreamReadUInt32(stream, dataLength);
    if (result == 0 && (result = ZRStreamGetPos2(stream, position)) == 0 && dataLength > end - position) result = PSDSupport::Invalid();
    // Empty extended data stays null, so the item is created without any.
    if (result == 0 && dataLength > 0) result = ZRStreamReadDataCopy(stream, dataLength, extended);
    __ZRLayerSmartItem* item = result == 0 ? ZRLayerSmartItemCreate() : nullptr;
    if (result == 0 && !item) result = kZRAllocationErr;
    if (item) {
      ZRLayerSmartItemSetPluginID(item, moduleID);
      ZRLayerSmartItemSetData(item, data);
      if (extended) ZRLayerSmartItemSetDataExtended(item, extended);
      ZRLayerSmartItemSetVisible(item, visible != 0);
      CFArrayAppendValue(items, item);
      // The array has to hold its own reference through its callbacks, because the creation
      // reference ends here.
      ZRLayerSmartItemRelease(item);
    }
    if (moduleID) CFRelease(moduleID);
    if (data) CFRelease(data);
    if (extended) CFRelease(extended);
  }
  // The items are replaced only when the whole list was read; after a failure the partly filled
  // array is dropped. SetSmartItems retains, so the local reference goes in both cases.
  if (result == 0) SetSmartItems(items);
  CFRelease(items);
  return result;
}

// Expects a record with its version already set, since each channel entry copies it, and with no
// channels yet, since AddChannel only appends.
int32_t PSDLayerRec::SetFromLayer(__ZRLayer* layer, psd::PSDCompressionType compression, ZRColorSpaceType colorSpace,
                                  int32_t depth) {
  // Kept without a retain; Write asks the layer whether it is smart, so it must still exist then.
  mLayer = layer;
  mCompression = compression;
  SetName(ZRLayerGetName(layer));
  SetVisible(ZRLayerGetVisible(layer) > 0);
  // Clamped before narrowing: 300 becomes 255 instead of wrapping to 44.
  mOpacity = static_cast<uint8_t>(std::clamp(ZRLayerGetOpacity(layer), 0, 255));
  const ZRRect layerBounds = ZRLayerGetBounds(layer);
  int32_t result = 0;

  __ZRImage* image = ZRLayerGetImage(layer);
  int32_t planes = 0;
  if (image) {
    __ZRImage* converted = nullptr;
    if ((result = ImageAtDepth(image, depth, converted)) != 0) return result;
    Hold(mWriteImage, converted);
    planes = ZRImageGetNumPlanes(converted);
    // The record's size is the image's: the rows written must be the rows announced.
    mBounds = ZRRect{layerBounds.x, layerBounds.y, ZRImageGetWidth(converted), ZRImageGetHeight(converted)};
  } else {
    // A layer without an image keeps its position but gets an empty rectangle. Its channels are
    // still listed below, as the plane check applies only when there is an image.
    mBounds = ZRRect{layerBounds.x, layerBounds.y, 0, 0};
  }

  CFArrayRef channels = ZRLayerGetChannels(layer);
  const CFIndex count = channels ? CFArrayGetCount(channels) : 0;
  // Colour spaces other than grey and CMYK count as three colour planes.
  const int32_t colorPlanes = colorSpace == kZRColorSpaceGray ? 1 : colorSpace == kZRColorSpaceCMYK ? 4 : 3;
  for (CFIndex i = 0; i < count; ++i) {
    auto* channel = static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, i)));
    const int32_t hostType = ZRChannelGetPSType(channel);
    // Layer-mask planes go out through the layer's mask; planes the image lacks have no data.
    if (hostType == 17 || (image && i >= planes)) continue;
    PSDChannelRec record;
    record.mVersion = mVersion;
    record.SetChannelIDFromPSDType(hostType);
    // A grey layer's one colour channel is plane 0, whatever host type names it.
    if (record.mID >= colorPlanes) record.mID = static_cast<int16_t>(colorPlanes == 1 ? 0 : record.mID);
    // The plane is the index in the layer's own channel list, so skipped channels do not shift it:
    // if channel 1 is left out, channel 2 still refers to plane 2.
    record.mPlane = static_cast<int32_t>(i);
    AddChannel(record);
  }
  // A layer without channels leaves the record's blend key as it was.
  if (count > 0) {
    char key[5];
    ZRBlendToPSBlend(ZRLayerGetBlend(layer), key);
    mBlendKey = static_cast<uint32_t>(PSBlendToZRBlend(key));
  }

  __ZRMask* mask = ZRLayerGetLayerMask(layer);
  CFArrayRef masks = ZRLayerGetMasks(layer);
  // The record has room for one mask, so without a layer mask the first entry of the mask list is
  // used.
  if (!mask && masks && CFArrayGetCount(masks) > 0)
    mask = static_cast<__ZRMask*>(const_cast<void*>(CFArrayGetValueAtIndex(masks, 0)));
  // A mask without an image counts as no mask: it gets no channel, and Write then puts out an
  // empty mask block.
  if (mask && ZRMaskGetImage(mask)) {
    __ZRImage* maskImage = nullptr;
    if ((result = ImageAtDepth(ZRMaskGetImage(mask), depth, maskImage)) != 0) return result;
    Hold(mWriteMaskImage, maskImage);
    const ZRRect maskBounds = ZRMaskGetBounds(mask);
    // As with the layer bounds, the size comes from the image that will be written and only the
    // position from the mask.
    mMaskBounds = ZRRect{maskBounds.x, maskBounds.y, ZRImageGetWidth(maskImage), ZRImageGetHeight(maskImage)};
    mMaskEnabled = ZRMaskGetEnabled(mask);
    mMaskInverted = ZRMaskGetInverted(mask);
    mMaskRelative = ZRMaskGetPositionRelativeToLayer(mask);
    mMaskDefaultColor = ZRMaskGetDefaultColor(mask);
    PSDChannelRec record;
    record.mVersion = mVersion;
    record.mID = -2;
    // Refers to the mask image, not to the layer image that the colour channels index.
    record.mPlane = 0;
    AddChannel(record);
  }

  if (ZRLayerGetSmart(layer) != 0) {
    SetSmartItems(ZRLayerGetSmartItems(layer));
    __ZRImage* source = ZRLayerGetSmartImage(layer);
    // Source pixels are kept only if the layer has an image with the same number of planes.
    // Otherwise the smart items go without them, which is not an error.
    if (source && mWriteImage && ZRImageGetNumPlanes(source) == planes) {
      __ZRImage* converted = nullptr;
      if ((result = ImageAtDepth(source, depth, converted)) != 0) return result;
      // The source pixels are read back at the layer image's size.
      if (ZRImageGetWidth(converted) != mBounds.width || ZRImageGetHeight(converted) != mBounds.height) {
        __ZRImage* fitted = nullptr;
        const ZRRect origin = ZRImageGetBounds(converted);
        // Crops from the source's own origin and does not scale: an 800 by 600 source for a 400 by
        // 300 layer keeps a 400 by 300 part.
        result = ZRImageCreateCrop(converted, ZRRect{origin.x, origin.y, mBounds.width, mBounds.height}, &fitted);
        // Released before the result is looked at, so the uncropped image is given up on success
        // and failure alike.
        ZRImageRelease(converted);
        if (result != 0) {
          if (fitted) ZRImageRelease(fitted);
          return result;
        }
        converted = fitted;
      }
      Hold(mWriteSmartImage, converted);
    }
  }
  return 0;
}

// Puts the fields out in the order Read expects. After the first error the remaining steps are
// skipped and that error is returned.
int32_t PSDLayerRec::Write(__ZRStream* stream) {
  int32_t result = WriteRect(stream, mBounds);
  if (result == 0) result = ZRStreamWriteInt16(stream, static_cast<int16_t>(mChannels.size()));
  for (PSDChannelRec& channel : mChannels)
    if (result == 0) result = channel.Write(stream);
  if (result == 0) result = ZRStreamWriteUInt32(stream, psd::kTagBlockSignature);
  if (result == 0) result = ZRStreamWriteUInt32(stream, mBlendKey);
  // The flags are built afresh: only visibility is taken over from mFlags, while clipping and
  // filler are written as zero.
  const uint8_t flags = static_cast<uint8_t>(psd::kLayerFlagBit4Valid | (GetVisible() ? 0 : psd::kLayerFlagHidden));
  const uint8_t bytes[4] = {mOpacity, 0, flags, 0};
  if (result == 0) result = ZRStreamWrite(stream, bytes, 4);
  int64_t extraPosition = 0;
  if (result == 0) result = ZRStreamGetPos2(stream, extraPosition);
  // Placeholder for the extra data's length, which is known only once the name and tagged blocks
  // are out.
  if (result == 0) result = ZRStreamWriteUInt32(stream, 0);

  if (result == 0 && mMaskChannels == 0) result = ZRStreamWriteUInt32(stream, 0);
  if (result == 0 && mMaskChannels > 0) {
    // 16 bytes of rectangle, the default colour, the flags and two bytes of padding.
    result = ZRStreamWriteUInt32(stream, 20);
    if (result == 0) result = WriteRect(stream, mMaskBounds);
    // The bits Read tests, with the enabled one reversed: an enabled, inverted mask that is not
    // relative gives 0x04, and disabling it gives 0x06.
    const uint8_t maskFlags = static_cast<uint8_t>((mMaskEnabled ? 0 : 0x02) | (mMaskInverted ? 0x04 : 0) |
                                                   (mMaskRelative ? 0x01 : 0));
    const uint8_t mask[4] = {mMaskDefaultColor, maskFlags, 0, 0};
    if (result == 0) result = ZRStreamWrite(stream, mask, 4);
  }
  if (result == 0) result = ZRStreamWriteUInt32(stream, 0);  // blending ranges
  if (result == 0) result = PSDSupport::WritePascalString(stream, mName, 4);
  // The name goes out twice; on reading, this Unicode form comes later and wins over the Pascal
  // one.
  if (result == 0) result = PSDSupport::WriteUnicodeStringTag(stream, mName);
  // Decided by the layer, not by the item list, so a smart layer without items still gets a block
  // with a count of 0.
  if (result == 0 && mLayer && ZRLayerGetSmart(mLayer) != 0) result = WriteSmartItems(stream);
  int64_t end = 0;
  if (result == 0) result = ZRStreamGetPos2(stream, end);
  // The length does not include its own 4 bytes: a field at 100 and an end at 160 give 56.
  if (result == 0) result = PSDSupport::UpdateUInt32(stream, extraPosition, static_cast<uint32_t>(end - extraPosition - 4));
  return result;
}

// Each write makes a new unique ID, which replaces one read earlier and stays in the record
// afterwards.
int32_t PSDLayerRec::WriteSmartItems(__ZRStream* stream) {
  CFStringRef uniqueID = ZRUtilsCreateUniqueIDString();
  if (!uniqueID) return kZRAllocationErr;
  if (mUniqueID) CFRelease(mUniqueID);
  mUniqueID = uniqueID;
  PSDTagBlock block(stream, psd::kTagSmartItems);
  int32_t result = block.Begin(true);
  if (result == 0) result = PSDSupport::WriteUnicodeString(stream, mUniqueID);
  const CFIndex count = mSmartItems ? CFArrayGetCount(mSmartItems) : 0;
  if (result == 0) result = ZRStreamWriteUInt32(stream, static_cast<uint32_t>(count));
  for (CFIndex i = 0; i < count && result == 0; ++i) {
    auto* item = static_cast<__ZRLayerSmartItem*>(const_cast<void*>(CFArrayGetValueAtIndex(mSmartItems, i)));
    CFDataRef data = ZRLayerSmartItemGetData(item);
    // Missing data stops the write, while empty data is accepted and goes out as a length of 0
    // with no bytes.
    if (!data) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return kZRBadArgumentErr;
    }
    CFDataRef extended = ZRLayerSmartItemGetDataExtended(item);
    result = PSDSupport::WriteUnicodeString(stream, ZRLayerSmartItemGetPluginID(item));
    if (result == 0) result = ZRStreamWriteUInt32(stream, ZRLayerSmartItemGetVisible(item) ? 1 : 0);
    if (result == 0) result = ZRStreamWriteUInt32(stream, static_cast<uint32_t>(CFDataGetLength(data)));
    if (result == 0 && CFDataGetLength(data) > 0)
      result = ZRStreamWrite(stream, CFDataGetBytePtr(data), static_cast<size_t>(CFDataGetLength(data)));
    // Missing extended data is written as length 0, which ReadSmartItems turns back into none.
    const CFIndex extendedLength = extended ? CFDataGetLength(extended) : 0;
    if (result == 0) result = ZRStreamWriteUInt32(stream, static_cast<uint32_t>(extendedLength));
    if (result == 0 && extendedLength > 0)
      result = ZRStreamWrite(stream, CFDataGetBytePtr(extended), static_cast<size_t>(extendedLength));
  }
  // The block is closed only when every item was written; after an error the result goes back
  // without it.
  if (result == 0) result = block.End();
  return result;
}
