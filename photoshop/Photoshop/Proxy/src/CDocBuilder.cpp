/*
 * Carries pixels and properties between the host's filter or selection record and a __ZRDoc.
 * CreateDocument goes first: it sets the bounds, tile sizes, selection and selection-document flag
 * that CreateLayer later reads back from the document. The Apply methods take the opposite path
 * and send the host just the channels marked dirty. Both directions move one plane at a time
 * through a scratch tile and the channel-ports suite, and rely on entry i of a description list
 * standing for plane i of the image. Host descriptors are borrowed throughout; status results are
 * 0 on success.
 */
#include <PSProxy/CDocBuilder.h>

#include <PSHostAPI/PIChannelPorts.h>
#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/PSSuiteHolder.h>

#include <ResizeEngine/MavrelErrors.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRTile.h>
#include <ZRDocument/ZRAlpha.h>
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>

#include <CoreFoundation/CFData.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

PSSuiteHolder<PSChannelPortsSuite1> gPorts(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1);
PSSuiteHolder<PSHandleSuite2> gHandleSuite(kPSHandleSuite, kPSHandleSuiteVersion2);

// Also returned when a needed suite, record or port is absent, not just for a wrong parameter.
constexpr int32_t kBadArgument = 1005;
constexpr int32_t kCannotCreate = 1002;
constexpr int32_t kNoMemory = -108;

// Replaces the three chains together, so that a fallback cannot mix one layer's colour with
// another layer's mask.
void SetLists(PSChannels& lists, ReadChannelDesc* composite, ReadChannelDesc* transparency, ReadChannelDesc* mask) {
  lists.mCompositeChannels = composite;
  lists.mTransparency = transparency;
  lists.mLayerMask = mask;
}

// Null callbacks make the array hold bare pointers without retaining or releasing them. The
// entries are host descriptors, so a list must not be used after the host's chain is gone.
CFMutableArrayRef NewPointerArray() { return CFArrayCreateMutable(kCFAllocatorDefault, 0, nullptr); }

// Bytes of `count` samples of `depth` bits, in 64 bits.
int64_t SampleBytes(int64_t count, int32_t depth) { return count * (depth / 8); }

// Counts 16-bit units, not characters: a surrogate pair counts as 2. The text must end with a zero
// unit.
size_t Utf16Length(const uint16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The caller owns the one reference returned. The format must take exactly one int, the index:
// "Alpha-%d" with index 2 gives the external ID "Alpha-2".
CImageChannel* MakeChannel(ZRChannelType type, int32_t psType, int32_t depth, int32_t target, int32_t index,
                           const char* idFormat, CFStringRef name, ZRRect bounds, ZRSize tileSize) {
  CImageChannel* channel = ZRChannelCreate();
  if (!channel) return nullptr;
  ZRChannelSetType(channel, type);
  ZRChannelSetPSType(channel, psType);
  ZRChannelSetDepth(channel, depth);
  ZRChannelSetTarget(channel, target);
  ZRChannelSetIndex(channel, index);
  ZRChannelSetTileSize(channel, tileSize);
  ZRChannelSetBounds(channel, bounds);
  // The longest prefix here has 13 characters; with 11 for the lowest int and the final zero that
  // makes 25 bytes, so no ID is cut.
  char id[48];
  std::snprintf(id, sizeof(id), idFormat, index);
  CFStringRef external = CFStringCreateWithCString(kCFAllocatorDefault, id, kCFStringEncodingUTF8);
  if (external) {
    ZRChannelSetExternalID(channel, external);
    CFRelease(external);
  }
  if (name) ZRChannelSetName(channel, name);
  return channel;
}

// Type 5 is the document's existing selection; any type not listed, such as the 6 used by
// CreateNewSelection, takes the new-selection format.
const char* IDFormatOf(ZRChannelType type) {
  switch (type) {
    case kZRChannelTypeColor: return "Image-%d";
    case kZRChannelTypeAlpha: return "Alpha-%d";
    case kZRChannelTypeTransparency: return "Transparency-%d";
    case 5: return "Selection-%d";
    default: return "NewSelection-%d";
  }
}

}  // namespace

// The filter record wins when both records are set; null when there is neither.
ReadImageDocumentDesc* CDocBuilder::GetDocInfo() const {
  if (mFilterRecord) return mFilterRecord->documentInfo;
  if (mSelectRecord) return mSelectRecord->documentInfo;
  return nullptr;
}

PropertyProcs* CDocBuilder::Properties() const {
  if (mFilterRecord) return mFilterRecord->propertyProcs;
  if (mSelectRecord) return mSelectRecord->propertyProcs;
  return nullptr;
}

// Tests the records in the same order as Properties, so a handle obtained from a record's property
// procs is locked and disposed by that same record's handle procs.
HandleProcs* CDocBuilder::Handles() const {
  if (mFilterRecord) return mFilterRecord->handleProcs;
  if (mSelectRecord) return mSelectRecord->handleProcs;
  return nullptr;
}

// ---- plain helpers ------------------------------------------------------------------------------

CFArrayRef CDocBuilder::GetChannelsCopy(ReadChannelDesc* chain) {
  // The caller releases the list. A null chain gives an empty list; null means that the array
  // could not be created.
  CFMutableArrayRef list = NewPointerArray();
  for (ReadChannelDesc* desc = chain; list && desc; desc = desc->next) CFArrayAppendValue(list, desc);
  return list;
}

CFArrayRef CDocBuilder::GetWriteChannelsCopy(WriteChannelDesc* chain) {
  CFMutableArrayRef list = NewPointerArray();
  for (WriteChannelDesc* desc = chain; list && desc; desc = desc->next) CFArrayAppendValue(list, desc);
  return list;
}

void CDocBuilder::GetLayerChannelsCopy(const PSChannels& channels, CFArrayRef& layerList, CFArrayRef& maskList) {
  // Transparency follows the colour channels because list position is plane number: three colour
  // channels and one transparency give planes 0 to 2 and 3. The mask gets its own list since it
  // has its own image. The caller releases both lists.
  CFMutableArrayRef layer = NewPointerArray();
  for (ReadChannelDesc* desc = channels.mCompositeChannels; layer && desc; desc = desc->next) CFArrayAppendValue(layer, desc);
  for (ReadChannelDesc* desc = channels.mTransparency; layer && desc; desc = desc->next) CFArrayAppendValue(layer, desc);
  layerList = layer;
  maskList = GetChannelsCopy(channels.mLayerMask);
}

int32_t CDocBuilder::GetChannelCount(ReadChannelDesc* chain) {
  int32_t n = 0;
  for (ReadChannelDesc* desc = chain; desc; desc = desc->next) ++n;
  return n;
}

CFStringRef CDocBuilder::CreatePSUnicodeName(const uint16_t* text) {
  // Null text gives null, but text of length zero gives an empty string; a string returned is the
  // caller's to release.
  if (!text) return nullptr;
  return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text),
                                      static_cast<CFIndex>(Utf16Length(text)));
}

int32_t CDocBuilder::ImagePlanesFromPSMode(int32_t mode) {
  // Modes not listed count as three planes. plugInModeGray16 therefore gives 3 when passed
  // directly, and 1 when To8BitPSImageMode has turned it into plugInModeGrayScale first.
  switch (mode) {
    case plugInModeGrayScale:
    case plugInModeDuotone: return 1;
    case plugInModeCMYKColor:
    case plugInModeCMYK64: return 4;
    default: return 3;
  }
}

int32_t CDocBuilder::To8BitPSImageMode(int32_t mode) {
  // The mapping cannot be reversed: RGB48 and RGB96 both become plugInModeRGBColor. A mode without
  // a deep form listed here comes back unchanged.
  switch (mode) {
    case plugInModeGray16: return plugInModeGrayScale;
    case plugInModeRGB48: return plugInModeRGBColor;
    case plugInModeLab48: return plugInModeLabColor;
    case plugInModeCMYK64: return plugInModeCMYKColor;
    case plugInModeDuotone16: return plugInModeDuotone;
    case plugInModeRGB96: return plugInModeRGBColor;
    case plugInModeGray32: return plugInModeGrayScale;
    default: return mode;
  }
}

// ---- names, identifier, profile -----------------------------------------------------------------

CFStringRef CDocBuilder::GetDocumentNameCopy() const {
  // The title arrives as a handle of UTF-16 units, so both the property and the handle procs are
  // needed. The caller releases the string; null stands for any failure.
  PropertyProcs* properties = Properties();
  HandleProcs* handles = Handles();
  if (!properties || !properties->getPropertyProc || !handles) return nullptr;
  Handle handle = nullptr;
  intptr_t simple = 0;
  if (properties->getPropertyProc(kPhotoshopSignature, propUnicodeName, 0, &simple, &handle) != noErr || !handle)
    return nullptr;
  CFStringRef name = nullptr;
  const int32_t size = handles->getSizeProc(handle);
  if (size > 0) {
    Ptr bytes = handles->lockProc(handle, false);
    if (bytes) {
      // The handle size is in bytes: 14 bytes make 7 units, and an odd last byte is dropped.
      // Copying to a vector also gives the units the alignment that the byte pointer does not
      // promise.
      std::vector<UniChar> units(static_cast<size_t>(size) / 2);
      std::memcpy(units.data(), bytes, units.size() * 2);
      name = CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(), static_cast<CFIndex>(units.size()));
    }
    handles->unlockProc(handle);
  }
  // Once the property call has delivered a handle it is ours, so every path from there on ends
  // here, including an empty or unlockable handle.
  handles->disposeProc(handle);
  return name;
}

void CDocBuilder::GetDocumentID(std::string& id) const {
  // Cleared first, so every early return leaves an empty ID. This reads the filter record alone;
  // with just a selection record the ID stays empty.
  id.clear();
  if (!mFilterRecord || !mFilterRecord->propertyProcs || !mFilterRecord->propertyProcs->getPropertyProc ||
      !mFilterRecord->handleProcs)
    return;
  HandleProcs* handles = mFilterRecord->handleProcs;
  Handle handle = nullptr;
  intptr_t simple = 0;
  if (mFilterRecord->propertyProcs->getPropertyProc(kPhotoshopSignature, propXMP, 0, &simple, &handle) != noErr || !handle)
    return;
  const int32_t size = handles->getSizeProc(handle);
  Ptr bytes = size > 0 ? handles->lockProc(handle, false) : nullptr;
  if (bytes) {
    // The packet need not end with a zero byte: every search stays inside the handle.
    const std::string_view packet(bytes, static_cast<size_t>(size));
    static constexpr std::string_view kOpen = "<xmpMM:DocumentID>";
    static constexpr std::string_view kClose = "</xmpMM:DocumentID>";
    // Both tags must be found, the closing one after the opening one; a packet cut off in between
    // gives no ID rather than a partial one.
    const size_t open = packet.find(kOpen);
    if (open != std::string_view::npos) {
      const size_t start = open + kOpen.size();
      const size_t close = packet.find(kClose, start);
      if (close != std::string_view::npos) {
        std::string_view value = packet.substr(start, close - start);
        // Keeps what follows the last colon, dropping any prefixes: "xmp.did:1234" becomes "1234",
        // and a value without a colon is kept whole.
        const size_t colon = value.rfind(':');
        if (colon != std::string_view::npos) value = value.substr(colon + 1);
        // The view points into the locked handle, so the text has to be copied into the string
        // before the unlock and dispose below.
        id.assign(value);
      }
    }
    handles->unlockProc(handle);
  }
  handles->disposeProc(handle);
}

int32_t CDocBuilder::CreateRGBColorProfile(__ZRColorProfile** profile) const {
  *profile = nullptr;
  // A filter record is required here even though GetDocInfo can also answer from a selection
  // record; a run with just the latter gets kBadArgument and a null profile.
  ReadImageDocumentDesc* info = GetDocInfo();
  if (!mFilterRecord || !info || !mFilterRecord->displayPixels || !mFilterRecord->sSPBasic) {
    MavrelErrors::WriteErrorLogEntry(kBadArgument, __FILE__, __LINE__);
    return kBadArgument;
  }
  __ZRColorProfile* made = ZRColorProfileCreate();
  if (!made) {
    MavrelErrors::WriteErrorLogEntry(kCannotCreate, __FILE__, __LINE__);
    return kCannotCreate;
  }
  // Missing ICC data is not a failure: the log gets a line, and the caller still receives a
  // profile object, which it must release, with no ICC data set on it.
  CFDataRef data = nullptr;
  if (info->iCCprofileData && info->iCCprofileSize > 0)
    data = CFDataCreate(kCFAllocatorDefault, static_cast<const UInt8*>(info->iCCprofileData), info->iCCprofileSize);
  if (data) {
    ZRColorProfileSetICCData(made, data);
    CFRelease(data);
  } else {
    ZRLogUTF8("ERROR: Hit the fallback position in CDocBuilder::CreateRGBColorProfile.\n");
  }
  *profile = made;
  return 0;
}

ReadLayerDesc* CDocBuilder::FindLayerWithName(CFStringRef name) const {
  ReadImageDocumentDesc* info = GetDocInfo();
  if (!info || !name) return nullptr;
  // The first match in chain order wins when several layers share the name. The comparison is
  // exact, case included, and the descriptor returned still belongs to the host.
  for (ReadLayerDesc* layer = info->layersDescriptor; layer; layer = layer->next) {
    CFStringRef layerName = CreatePSUnicodeName(reinterpret_cast<const uint16_t*>(layer->unicodeName));
    const bool equal = layerName && CFStringCompare(layerName, name, 0) == kCFCompareEqualTo;
    if (layerName) CFRelease(layerName);
    if (equal) return layer;
  }
  return nullptr;
}

// ---- channels -----------------------------------------------------------------------------------

CFArrayRef CDocBuilder::CreateDocChannels(__ZRDoc* doc, ReadChannelDesc* chain, ZRChannelType type, bool useDocBounds,
                                          int32_t* counter) const {
  CFMutableArrayRef channels = CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
  if (!channels) return nullptr;
  // A shared counter lets numbering run on over several calls: after colour channels 0 to 2, the
  // transparency channel made by the next call gets index 3 and the ID "Transparency-3". Without a
  // counter, numbering starts at 0.
  int32_t index = counter ? *counter : 0;
  const ZRSize tile{ZRDocGetInTileWidth(doc), ZRDocGetInTileHeight(doc)};
  for (ReadChannelDesc* desc = chain; desc; desc = desc->next) {
    CFStringRef name = CreatePSUnicodeName(reinterpret_cast<const uint16_t*>(desc->unicodeName));
    // In a selection document the channels take the document's frame, which starts at 0,0, instead
    // of the position the host gives them.
    const ZRRect bounds = useDocBounds ? ZRDocGetBounds(doc) : ToZRRect(desc->bounds);
    CImageChannel* channel =
        MakeChannel(type, desc->channelType, desc->depth, desc->target, index, IDFormatOf(type), name, bounds, tile);
    if (name) CFRelease(name);
    if (!channel) continue;
    CFArrayAppendValue(channels, channel);
    // Gives up the reference from MakeChannel; from here on the array is what keeps the channel.
    ZRChannelRelease(channel);
    ++index;
  }
  if (counter) *counter = index;
  return channels;
}

CFArrayRef CDocBuilder::CreateNewSelection(__ZRDoc* doc) const {
  CFMutableArrayRef channels = CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
  if (!channels) return nullptr;
  // The result channel is one 8-bit plane covering the whole document. It has no host descriptor
  // behind it, so its index and target are simply 0.
  CImageChannel* channel = MakeChannel(6, ctSelectionMask, 8, 0, 0, "NewSelection-%d", CFSTR("New Selection"),
                                       ZRDocGetBounds(doc), ZRSize{ZRDocGetInTileWidth(doc), ZRDocGetInTileHeight(doc)});
  if (channel) {
    CFArrayAppendValue(channels, channel);
    ZRChannelRelease(channel);
  }
  return channels;
}

int32_t CDocBuilder::ReadChannelPixels(__ZRImage* image, CFArrayRef descriptions, const VRect& rect) const {
  // Descriptor i fills plane i of the image. An empty list succeeds and leaves the image
  // untouched, which is what a layer with no mask descriptors relies on.
  const CFIndex n = descriptions ? CFArrayGetCount(descriptions) : 0;
  if (!image) return kBadArgument;
  if (n == 0) return 0;
  // Only the sizes have to agree; the positions may differ. In a selection document a host
  // rectangle of 200 by 100 at 40,30 is read into an image of the same size at 0,0.
  const ZRRect bounds = ZRImageGetBounds(image);
  const ZRRect wanted = ToZRRect(rect);
  // The host delivers the rectangle at the start of the scratch plane, which is the
  // image's size: anything else would shift or overrun it.
  if (wanted.width != bounds.width || wanted.height != bounds.height || n > ZRImageGetNumPlanes(image))
    return kBadArgument;
  const PSChannelPortsSuite1* ports = gPorts.get();
  if (!ports) return kBadArgument;
  const int32_t depth = ZRImageGetDepth(image);
  ZRHeld<__ZRTile, ZRTileRelease> scratch(
      ZRTileCreateWithParams(bounds.x, bounds.y, bounds.width, bounds.height, 1, depth, true));
  if (!scratch.get()) return kNoMemory;
  // Worked out in 64 bits because the suite takes the row length in bits as an int32: 30000
  // samples of 16 bits are 60000 bytes, or 480000 bits. A row whose bit count does not fit is
  // refused below.
  const int64_t planeRowBytes = SampleBytes(bounds.width, depth);
  if (planeRowBytes * 8 > INT32_MAX) return kBadArgument;
  // The column step equals the depth, since the scratch holds a single plane with its samples
  // packed side by side. This description is reused for every channel, each read overwriting the
  // last.
  PixelMemoryDesc memory{ZRTileGetDataPtr(scratch.get()), static_cast<int32_t>(planeRowBytes * 8), depth, 0, depth};
  for (CFIndex i = 0; i < n; ++i) {
    auto* desc = static_cast<ReadChannelDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(descriptions, i)));
    // The suite takes a pointer it may write through, so every channel starts from a fresh copy of
    // the rectangle.
    VRect area = rect;
    const SPErr read = ports->ReadPixelsFromLevel(desc->port, 0, &area, &memory);
    if (read != 0) return read;
    const int32_t written = ZRImageWrite2(image, bounds, static_cast<int32_t>(i), static_cast<int32_t>(i),
                                          memory.data, static_cast<int32_t>(planeRowBytes), 0);
    // A plane that cannot be stored leaves the image incomplete: stop here.
    if (written != 0) return written;
  }
  return 0;
}

int32_t CDocBuilder::WriteChannelPixels(__ZRImage* image, CFArrayRef channels, CFArrayRef descriptions,
                                        const VRect& rect, bool writeDescriptions) const {
  // Channel i, descriptor i and image plane i must belong together. `writeDescriptions` tells
  // which struct the untyped list entries are; a wrong value would read the port from the wrong
  // type.
  if (!image) return kBadArgument;
  const CFIndex n = descriptions ? CFArrayGetCount(descriptions) : 0;
  const CFIndex available = channels ? CFArrayGetCount(channels) : 0;
  if (n == 0) return 0;
  const PSChannelPortsSuite1* ports = gPorts.get();
  if (!ports) return kBadArgument;
  const ZRRect area = ToZRRect(rect);
  // An empty area is a success with nothing written, and the dirty flags stay set.
  if (area.width <= 0 || area.height <= 0) return 0;
  const int32_t depth = ZRImageGetDepth(image);
  ZRHeld<__ZRTile, ZRTileRelease> scratch(
      ZRTileCreateWithParams(area.x, area.y, area.width, area.height, 1, depth, true));
  if (!scratch.get()) return kNoMemory;
  const int64_t planeRowBytes = SampleBytes(area.width, depth);
  if (planeRowBytes * 8 > INT32_MAX) return kBadArgument;
  PixelMemoryDesc memory{ZRTileGetDataPtr(scratch.get()), static_cast<int32_t>(planeRowBytes * 8), depth, 0, depth};
  // The shorter list ends the loop. The opaque plane CreateLayer adds to a layer without
  // transparency has no host descriptor: with 4 channels and 3 descriptors, plane 3 is never sent.
  for (CFIndex i = 0; i < n && i < available; ++i) {
    auto* channel = static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, i)));
    // Unchanged channels are skipped but keep their index, so later planes still meet their own
    // descriptors.
    if (!ZRChannelGetDirty(channel)) continue;
    const int32_t read = ZRImageRead2(image, area, static_cast<int32_t>(i), static_cast<int32_t>(i), memory.data, 0, 0);
    // Never hand the host a plane that was not read: the scratch still holds the last one.
    if (read != 0) return read;
    const void* desc = CFArrayGetValueAtIndex(descriptions, i);
    PIChannelPort port = writeDescriptions ? static_cast<const WriteChannelDesc*>(desc)->port
                                           : static_cast<const ReadChannelDesc*>(desc)->writePort;
    if (!port) return kBadArgument;
    VRect target = rect;
    const SPErr wrote = ports->WritePixelsToBaseLevel(port, &target, &memory);
    if (wrote != 0) return wrote;
    // Cleared only after the host took the plane. If a later plane fails, those already written
    // are clean and the failed one is still dirty, so another call would continue from there.
    ZRChannelSetDirty(channel, false);
  }
  return 0;
}

int32_t CDocBuilder::MultiplySelection(__ZRDoc* doc, __ZRImage* layerImage) const {
  // Scales the layer's last plane by the selection, in place. CreateLayer makes sure that this
  // plane is transparency before it calls.
  CImageSelection* selection = ZRDocGetSelection(doc);
  __ZRImage* selectionImage = selection ? ZRSelectionGetImage(selection) : nullptr;
  if (!selectionImage || !layerImage) return -1;
  const ZRRect sb = ZRImageGetBounds(selectionImage);
  const ZRRect lb = ZRImageGetBounds(layerImage);
  // Origins must match as well as sizes, because one row rectangle addresses both images.
  if (sb.x != lb.x || sb.y != lb.y || sb.width != lb.width || sb.height != lb.height) return -1;
  const int32_t depth = ZRImageGetDepth(layerImage);
  const int32_t last = ZRImageGetNumPlanes(layerImage) - 1;
  if (last < 0) return -1;
  std::vector<uint8_t> selectionRow(static_cast<size_t>(sb.width));
  std::vector<uint8_t> layerRow(static_cast<size_t>(SampleBytes(lb.width, depth)));
  for (int32_t y = 0; y < lb.height; ++y) {
    const ZRRect row{sb.x, sb.y + y, sb.width, 1};
    int32_t result = ZRImageRead2(selectionImage, row, 0, 0, selectionRow.data(), 0, 0);
    if (result == 0) result = ZRImageRead2(layerImage, row, last, last, layerRow.data(), 0, 0);
    if (result != 0) return result;
    for (int32_t x = 0; x < lb.width; ++x) {
      // 255 keeps a sample, 0 clears it, and values between are cut down, not rounded: selection
      // 128 turns an 8-bit 200 into 100 (100.39) and a 16-bit 32768 into 16448.
      const float factor = static_cast<float>(selectionRow[static_cast<size_t>(x)]) / 255.0f;
      if (depth == 16) {
        uint16_t sample;
        // The row is a byte buffer, so 16-bit samples are moved with memcpy instead of through a
        // cast pointer.
        std::memcpy(&sample, layerRow.data() + 2 * x, 2);
        sample = static_cast<uint16_t>(factor * static_cast<float>(sample));
        std::memcpy(layerRow.data() + 2 * x, &sample, 2);
      } else {
        layerRow[static_cast<size_t>(x)] = static_cast<uint8_t>(factor * static_cast<float>(layerRow[static_cast<size_t>(x)]));
      }
    }
    result = ZRImageWrite2(layerImage, row, last, last, layerRow.data(), 0, 0);
    if (result != 0) return result;
  }
  return 0;
}

// ---- the document -------------------------------------------------------------------------------

int32_t CDocBuilder::CreateDocument(__ZRDoc* doc, int32_t pluginType, int32_t selectionDoc) {
  ReadImageDocumentDesc* info = GetDocInfo();
  // The target composite chain is required because the tile size is taken from its first channel.
  if (!doc || !info || !info->targetCompositeChannels) return kBadArgument;
  ZRCFRef<> name(GetDocumentNameCopy());
  ZRDocSetImageMode(doc, static_cast<int16_t>(info->imageMode));
  // A selection document is only as large as the selection and starts at 0,0: a selection from
  // 40,30 to 240,130 gives bounds 0,0,200,100. If there is no selection, the request is ignored
  // and the full document bounds are used.
  if (selectionDoc && info->selection) {
    const ZRRect s = ToZRRect(info->selection->bounds);
    ZRDocSetBounds(doc, ZRRect{0, 0, s.width, s.height});
    ZRDocSetSelectionDoc(doc, 1);
  } else {
    ZRDocSetBounds(doc, ToZRRect(info->bounds));
  }
  ZRDocSetDensityUnit(doc, 1);
  // Host resolutions are 16.16 fixed point: 4718592 / 65536 is 72.
  ZRDocSetDensityX(doc, info->hResolution / 65536.0);
  ZRDocSetDensityY(doc, info->vResolution / 65536.0);
  const VPoint tile = info->targetCompositeChannels->tileSize;
  // Must be set before any channel is made, as CreateDocChannels copies the in-tile size from the
  // document into each channel.
  ZRDocSetInTileWidth(doc, tile.h);
  ZRDocSetInTileHeight(doc, tile.v);
  ZRDocSetOutTileWidth(doc, tile.h);
  ZRDocSetOutTileHeight(doc, tile.v);
  if (name.get()) ZRDocSetName(doc, static_cast<CFStringRef>(name.get()));

  if (info->alphaChannels) {
    ZRCFRef<> channels(CreateDocChannels(doc, info->alphaChannels, kZRChannelTypeAlpha, false, nullptr));
    CImageAlpha* alpha = ZRAlphaCreate();
    if (!alpha || !channels.get()) {
      if (alpha) ZRAlphaRelease(alpha);
      return kNoMemory;
    }
    ZRAlphaAddChannels(alpha, static_cast<CFArrayRef>(channels.get()));
    ZRDocSetAlphaGroup(doc, alpha);
    int32_t result = ZRAlphaCreateImage(alpha);
    if (result == 0) {
      ZRCFRef<> descriptions(GetChannelsCopy(info->alphaChannels));
      result = ReadChannelPixels(ZRAlphaGetImage(alpha), static_cast<CFArrayRef>(descriptions.get()),
                                 ToVRect(ZRAlphaGetBounds(alpha)));
    }
    // Our own reference is dropped before the result is tested, so success and failure release it
    // alike.
    ZRAlphaRelease(alpha);
    if (result != 0) return result;
  }
  // Read for every document that has a selection, not just selection documents: CreateLayer
  // multiplies by its pixels and ApplyLayerImage uses its bounds.
  if (info->selection) {
    ZRCFRef<> channels(CreateDocChannels(doc, info->selection, 5, false, nullptr));
    CImageSelection* selection = ZRSelectionCreate();
    if (!selection || !channels.get()) {
      if (selection) ZRSelectionRelease(selection);
      return kNoMemory;
    }
    ZRSelectionAddChannels(selection, static_cast<CFArrayRef>(channels.get()));
    ZRDocSetSelection(doc, selection);
    int32_t result = ZRSelectionCreateImage(selection);
    if (result == 0) {
      ZRCFRef<> descriptions(GetChannelsCopy(info->selection));
      result = ReadChannelPixels(ZRSelectionGetImage(selection), static_cast<CFArrayRef>(descriptions.get()),
                                 ToVRect(ZRSelectionGetBounds(selection)));
    }
    ZRSelectionRelease(selection);
    if (result != 0) return result;
  }
  if ((pluginType == kProxyPluginFilter || pluginType == kProxyPluginAutomation) && mFilterRecord) {
    const Rect& r = mFilterRecord->filterRect;
    // The host gives edges and the document wants a size: left 10 and right 110 become x 10 and
    // width 100.
    ZRDocSetFilterRect(doc, ZRRect{r.left, r.top, r.right - r.left, r.bottom - r.top});
    ZRDocSetHaveMask(doc, mFilterRecord->haveMask);
  } else if (pluginType == kProxyPluginSelection) {
    // The new selection gets an image but no pixels are read from the host for it;
    // ApplyNewSelection later writes it out.
    ZRCFRef<> channels(CreateNewSelection(doc));
    CImageSelection* selection = ZRSelectionCreate();
    if (!selection || !channels.get()) {
      if (selection) ZRSelectionRelease(selection);
      return kNoMemory;
    }
    ZRSelectionAddChannels(selection, static_cast<CFArrayRef>(channels.get()));
    ZRDocSetNewSelection(doc, selection);
    const int32_t result = ZRSelectionCreateImage(selection);
    ZRSelectionRelease(selection);
    if (result != 0) return result;
  }
  __ZRColorProfile* profile = nullptr;
  // The result is deliberately not passed on: without a profile the document is still usable, and
  // it is given null.
  CreateRGBColorProfile(&profile);
  ZRDocSetColorProfile(doc, profile);
  if (profile) ZRColorProfileRelease(profile);
  return 0;
}

int32_t CDocBuilder::CreateLayer(__ZRDoc* doc, CFStringRef name, int32_t psLayerID, int32_t layerType, int32_t target,
                                 FilterAPIFindLayer findLayer, int32_t index) {
  ReadImageDocumentDesc* info = GetDocInfo();
  if (!doc || !info) return kBadArgument;
  __ZRLayer* layer = ZRLayerCreate();
  if (!layer) return kNoMemory;
  // Read back from the document, so CreateDocument must have run. It decides the channel frame,
  // the layer bounds and whether the selection is multiplied in.
  const bool selectionDoc = ZRDocGetSelectionDoc(doc) != 0;

  PSChannels lists;
  ReadLayerDesc* found = nullptr;
  // A search that yields no composite chain falls through to the target layer's lists below, all
  // three replaced at once. This covers a name that is not found as well as a missing merged
  // composite.
  if (findLayer == kFindLayerMergedComposite) {
    lists.mCompositeChannels = info->mergedCompositeChannels;
    lists.mTransparency = info->mergedTransparency;
  } else if (findLayer == kFindLayerByName) {
    found = FindLayerWithName(name);
    if (found) SetLists(lists, found->compositeChannelsList, found->transparency, found->layerMask);
  }
  if (!lists.mCompositeChannels)
    SetLists(lists, info->targetCompositeChannels, info->targetTransparency, info->targetLayerMask);

  int32_t counter = 0;
  ZRCFRef<> composite(CreateDocChannels(doc, lists.mCompositeChannels, kZRChannelTypeColor, selectionDoc, &counter));
  ZRCFRef<> transparency(
      CreateDocChannels(doc, lists.mTransparency, kZRChannelTypeTransparency, selectionDoc, &counter));
  if (!composite.get() || !transparency.get()) {
    ZRLayerRelease(layer);
    return kNoMemory;
  }
  ZRLayerSetName(layer, name ? name : CFSTR("untitled"));
  int32_t storedID = psLayerID;
  // The host's layer ID is stored only for a target layer that was really found by name. After the
  // fallback `found` is still null, so the layer keeps kPSLayerIDFindByName.
  if (psLayerID == kPSLayerIDFindByName) storedID = (target && found) ? found->layerID : kPSLayerIDFindByName;
  ZRLayerSetPSLayerID(layer, storedID);
  ZRLayerSetLayerType(layer, layerType);
  ZRLayerSetTarget(layer, target);
  ZRLayerAddChannels(layer, static_cast<CFArrayRef>(composite.get()));
  ZRLayerAddChannels(layer, static_cast<CFArrayRef>(transparency.get()));
  if (selectionDoc) ZRLayerSetBounds(layer, ZRDocGetBounds(doc));
  // The layer has to be in the document, and its mask created, before CreateLayerImage runs,
  // because that method looks the layer up by ID and takes the mask from it.
  ZRDocAddLayer(doc, layer, index, false);
  if (lists.mLayerMask) ZRLayerCreateLayerMask(layer);
  const int32_t layerID = ZRLayerGetID(layer);
  int32_t result = CreateLayerImage(doc, layerID, lists);
  // Has to happen before the selection is multiplied in: MultiplySelection scales the last plane,
  // which without this step would be a colour plane.
  if (result == 0 && CFArrayGetCount(static_cast<CFArrayRef>(transparency.get())) == 0) {
    // A layer without transparency (a background) gets an opaque plane, so that the
    // application always sees colour planes followed by transparency.
    ZRLayerAddChannelParams(layer, kZRChannelTypeTransparency, ctTransparency);
    result = ZRLayerUpdateImage(layer);
    if (result == 0) ZRImageSetTransparency(ZRLayerGetImage(layer), 1);
  }
  // A target layer that could not be cut to the selection would hand the application
  // pixels outside it: that is a failure, not a detail.
  if (result == 0 && selectionDoc && ZRLayerGetTarget(layer)) result = MultiplySelection(doc, ZRLayerGetImage(layer));
  // Drops only the local reference. After a failure in the image steps the layer has already been
  // added to the document and is not removed here.
  ZRLayerRelease(layer);
  return result;
}

int32_t CDocBuilder::CreateLayerImage(__ZRDoc* doc, int32_t layerID, const PSChannels& channels) {
  __ZRLayer* layer = ZRDocGetLayerWithID(doc, layerID);
  if (!layer) return kBadArgument;
  __ZRMask* mask = ZRLayerGetLayerMask(layer);
  CFArrayRef layerList = nullptr, maskList = nullptr;
  GetLayerChannelsCopy(channels, layerList, maskList);
  // Hands both lists to holders at once, so every return below releases them.
  ZRCFRef<> holdLayer(layerList), holdMask(maskList);
  int32_t result = ZRLayerCreateImage(layer);
  if (result != 0) return result;
  CImageSelection* selection = ZRDocGetSelection(doc);
  // This is where the host's pixels lie, not where the image lies. A selection document's layer
  // starts at 0,0, so the selection's own position must be used to fetch the right area.
  const ZRRect rect = ZRDocGetSelectionDoc(doc) && selection ? ZRSelectionGetBounds(selection) : ZRLayerGetBounds(layer);
  result = ReadChannelPixels(ZRLayerGetImage(layer), layerList, ToVRect(rect));
  // The mask is read with the layer's rectangle, so its image must have the same size or
  // ReadChannelPixels refuses it.
  if (result == 0 && mask) result = ReadChannelPixels(ZRMaskGetImage(mask), maskList, ToVRect(rect));
  return result;
}

int32_t CDocBuilder::ApplyLayerImage(__ZRDoc* doc, int32_t layerID, bool useMask) {
  // The pixels come from the layer with this ID but go to the host's current target layer,
  // whichever descriptors the layer was read from.
  ReadImageDocumentDesc* info = GetDocInfo();
  __ZRLayer* layer = doc ? ZRDocGetLayerWithID(doc, layerID) : nullptr;
  if (!info || !layer) return kBadArgument;
  __ZRMask* mask = ZRLayerGetLayerMask(layer);
  if (useMask && !mask) return kBadArgument;
  __ZRImage* image = useMask ? ZRMaskGetImage(mask) : ZRLayerGetImage(layer);
  CFArrayRef channels = useMask ? ZRMaskGetChannels(mask) : ZRLayerGetChannels(layer);
  if (!image) return kBadArgument;
  const ZRRect saved = ZRImageGetBounds(image);
  const int32_t lo = ZRImageGetLoPlane(image), hi = ZRImageGetHiPlane(image);
  CFArrayRef descriptions = nullptr;
  if (useMask) {
    descriptions = GetChannelsCopy(info->targetLayerMask);
  } else {
    CFArrayRef maskList = nullptr;
    PSChannels target;
    SetLists(target, info->targetCompositeChannels, info->targetTransparency, nullptr);
    GetLayerChannelsCopy(target, descriptions, maskList);
    if (maskList) CFRelease(maskList);
  }
  ZRCFRef<> holdDescriptions(descriptions);
  CImageSelection* selection = ZRDocGetSelection(doc);
  // `frame` is where the image sits in host coordinates, `area` the part to write. In a selection
  // document both are the selection. Otherwise a layer of 1000 by 800 at 0,0 with a selection of
  // 200 by 100 at 40,30 keeps its frame, and just those 200 by 100 pixels are written.
  ZRRect frame = ZRLayerGetBounds(layer), area = frame;
  if (ZRDocGetSelectionDoc(doc) && selection) frame = area = ZRSelectionGetBounds(selection);
  else if (selection) area = ZRSelectionGetBounds(selection);
  // Moved to host coordinates first, since WriteChannelPixels uses one rectangle both to read the
  // image and to address the host.
  int32_t result = ZRImageAdjustBounds(image, frame, lo, hi);
  if (result == 0) result = WriteChannelPixels(image, channels, descriptions, ToVRect(area), false);
  // The image goes back to the application's coordinates whatever happened.
  const int32_t restored = ZRImageAdjustBounds(image, saved, lo, hi);
  // The write error takes precedence; a failed restore is reported only when the write itself
  // succeeded.
  return result != 0 ? result : restored;
}

int32_t CDocBuilder::ApplyAlpha(__ZRDoc* doc) {
  ReadImageDocumentDesc* info = GetDocInfo();
  CImageAlpha* alpha = doc ? ZRDocGetAlphaGroup(doc) : nullptr;
  if (!info || !alpha) return kBadArgument;
  // Alpha channels keep their host bounds when they are created, so the image needs no move to
  // other coordinates before writing.
  ZRCFRef<> descriptions(GetChannelsCopy(info->alphaChannels));
  return WriteChannelPixels(ZRAlphaGetImage(alpha), ZRAlphaGetChannels(alpha),
                            static_cast<CFArrayRef>(descriptions.get()), ToVRect(ZRAlphaGetBounds(alpha)), false);
}

int32_t CDocBuilder::ApplyNewSelection(__ZRDoc* doc) {
  CImageSelection* selection = doc ? ZRDocGetNewSelection(doc) : nullptr;
  if (!mSelectRecord || !selection) return kBadArgument;
  // The new-selection chain consists of WriteChannelDesc entries, hence the true passed below.
  ZRCFRef<> descriptions(GetWriteChannelsCopy(mSelectRecord->newSelection));
  return WriteChannelPixels(ZRSelectionGetImage(selection), ZRSelectionGetChannels(selection),
                            static_cast<CFArrayRef>(descriptions.get()), ToVRect(ZRSelectionGetBounds(selection)),
                            true);
}

int32_t CDocBuilder::ApplySelectionPath(__ZRDoc* doc) {
  CFDataRef path = doc ? ZRDocGetSelectionPath(doc) : nullptr;
  if (!mSelectRecord || !path) return kBadArgument;
  const PSHandleSuite2* handles = gHandleSuite.get();
  if (!handles) return kBadArgument;
  const CFIndex length = CFDataGetLength(path);
  // The handle suite takes a 32-bit size, so a longer path is refused before the cast could
  // shorten it.
  if (length > INT32_MAX) return kBadArgument;
  Handle handle = handles->New(static_cast<int32_t>(length));
  if (!handle) return kNoMemory;
  // The record gets the handle before it is filled, so the returns that follow do not lose it.
  mSelectRecord->newPath = handle;
  Ptr address = nullptr;
  Boolean oldLock = false;
  handles->SetLock(handle, true, &address, &oldLock);
  if (!address) return -1;
  std::memcpy(address, CFDataGetBytePtr(path), static_cast<size_t>(length));
  // Unlocked only after the copy, because `address` is valid just while the handle is locked.
  handles->SetLock(handle, false, &address, &oldLock);
  mSelectRecord->treatment = static_cast<int16_t>(ZRDocGetSelectionPathTreatment(doc));
  return 0;
}
