// The document-info record: the dictionary form of a whole document in which documents
// cross between the Photoshop plug-in and the application. It carries the mode, size,
// densities, tile sizes, filter rectangle, the layers (each with its own target flag), the
// alpha group and the selections; no pixels, profile, metadata or composite.
#include "CImageDoc.h"

#include "DocModes.h"
#include "DocRecord.h"
#include "DocRefs.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <ZRCore/ZRImage.h>

#include <algorithm>
#include <new>

namespace {

// A location a record may name: an absolute path made of plain components (no "." or ".."
// component, no NUL). Anything else could resolve somewhere the sender did not say.
bool IsPlainAbsolutePath(CFStringRef path) {
  // Components are tested when the slash after them is met. The loop runs one step past the end
  // and pretends a slash there, so the last component is tested too: in "/a/.." the step at index
  // 5 sees a component starting at 3 with size 2 and refuses it.
  const CFIndex length = CFStringGetLength(path);
  // The length is tested first because reading character 0 of an empty string is out of range.
  if (length < 1 || CFStringGetCharacterAtIndex(path, 0) != '/') return false;
  CFIndex start = 1;
  for (CFIndex i = 1; i <= length; ++i) {
    const UniChar unit = i < length ? CFStringGetCharacterAtIndex(path, i) : '/';
    if (unit == 0) return false;
    if (unit != '/') continue;
    // An empty component has size 0 and passes, so "/", doubled slashes and a trailing slash are
    // accepted. Longer names that merely begin with dots, such as "...", pass as well.
    const CFIndex size = i - start;
    const bool dot = size == 1 && CFStringGetCharacterAtIndex(path, start) == '.';
    const bool dotDot = size == 2 && CFStringGetCharacterAtIndex(path, start) == '.' &&
                        CFStringGetCharacterAtIndex(path, start + 1) == '.';
    if (dot || dotDot) return false;
    start = i + 1;
  }
  return true;
}

// Logs and returns the same code, so that a refusal can be written as one return statement.
int32_t Refuse() {
  ZR_LOG_EVENT(kZRInvalidDataErr);
  return kZRInvalidDataErr;
}

// Loads a group record of the kind into a new group (+1 in `out`).
template <typename Group>
int32_t LoadGroup(CFDictionaryRef record, Group*& out) {
  // `out` is set even when loading fails, so callers must put it in a holder before they look at
  // the result, or the half-loaded group leaks.
  out = new (std::nothrow) Group();
  if (!out || !out->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return out->Load(record);
}

}  // namespace

// The type is checked before anything is read, since dictionary calls on another kind of object
// are undefined. Loading may fail halfway; the holder then drops the partly filled document and
// `out` stays null.
int32_t CImageDoc::CreateWithInfo(CFDictionaryRef record, CImageDoc*& out) {
  out = nullptr;
  if (!record || CFGetTypeID(record) != CFDictionaryGetTypeID()) return Refuse();
  docref::ScopedCore<CImageDoc> doc(new (std::nothrow) CImageDoc());
  if (!doc || !doc->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result = doc->LoadInfo(record);
  if (result != 0) return result;
  out = doc.release();
  return 0;
}

// Mode, size and path are checked before the document is touched. Later failures leave it partly
// filled, so it must be run on a fresh document that is thrown away on error, as CreateWithInfo
// does.
int32_t CImageDoc::LoadInfo(CFDictionaryRef record) {
  using namespace docrecord;
  const int32_t mode = GetInt(record, CFSTR("mode"));
  const ZRRect bounds{0, 0, GetInt(record, CFSTR("width")), GetInt(record, CFSTR("height"))};
  // The range is tested on the full 32-bit value, before the cast to int16_t further down: 65539
  // cast directly would turn into 3 and look like another mode.
  if (mode < docmodes::kLowestMode || mode > docmodes::kHighestMode || !IsValidRect(bounds)) return Refuse();
  CFTypeRef path = CFDictionaryGetValue(record, CFSTR("doc_path"));
  // A missing path is fine and leaves the document without a location, but a path that is present
  // and unfit refuses the whole record. The type test must come first, because IsPlainAbsolutePath
  // calls string functions on it.
  if (path && (CFGetTypeID(path) != CFStringGetTypeID() || !IsPlainAbsolutePath(static_cast<CFStringRef>(path))))
    return Refuse();

  SetName(ZRUtilsCFDictionaryGetValueCFStringRef(record, CFSTR("doc_name")));
  if (path) {
    ZRCFRef<CFURLRef> location(ZRFileMgrCreateFileSystemRepresentation(static_cast<CFStringRef>(path), false));
    if (!location) return Refuse();
    SetPath(location.get());
  }
  SetOptions(GetInt(record, CFSTR("doc_15_bit")));
  SetImageMode(static_cast<int16_t>(mode));
  mBounds = bounds;
  mDensityUnit = GetInt(record, CFSTR("density_unit"));
  mDensityX = ZRUtilsCFDictionaryGetValueDouble(record, CFSTR("density_x"));
  mDensityY = ZRUtilsCFDictionaryGetValueDouble(record, CFSTR("density_y"));
  mInTileWidth = GetInt(record, CFSTR("tile_width"));
  mInTileHeight = GetInt(record, CFSTR("tile_height"));
  mOutTileWidth = GetInt(record, CFSTR("out_tile_width"));
  mOutTileHeight = GetInt(record, CFSTR("out_tile_height"));
  mHaveMask = static_cast<int16_t>(GetInt(record, CFSTR("have_mask")));
  mFilterRect = ZRRect{GetInt(record, CFSTR("filter_rect_x")), GetInt(record, CFSTR("filter_rect_y")),
                       GetInt(record, CFSTR("filter_rect_width")), GetInt(record, CFSTR("filter_rect_height"))};

  int32_t result = 0;
  // No array and no error means a document without layers, so a null array counts as zero entries.
  CFArrayRef layers = GetRecordArray(record, CFSTR("layers"), result);
  if (result != 0) return result;
  const CFIndex count = layers ? CFArrayGetCount(layers) : 0;
  for (CFIndex i = 0; i < count; ++i) {
    CImageLayer* layer = nullptr;
    result = LoadGroup(static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(layers, i)), layer);
    docref::ScopedCore<CImageLayer> holder(layer);
    if (result != 0) return result;
    // The last argument is true, as for a shallow copy: the layer keeps the identity it was loaded
    // with instead of being numbered anew.
    AddLayer(layer, -1, true);
  }

  CFDictionaryRef alphaRecord = GetRecordDictionary(record, CFSTR("alpha"), result);
  CFDictionaryRef selectionRecord = GetRecordDictionary(record, CFSTR("selection"), result);
  CFDictionaryRef newSelectionRecord = GetRecordDictionary(record, CFSTR("new_selection"), result);
  // One test covers the three lookups above, so none of these groups is created when one of their
  // entries is bad.
  if (result != 0) return result;
  if (alphaRecord) {
    CImageAlpha* alpha = nullptr;
    result = LoadGroup(alphaRecord, alpha);
    docref::ScopedCore<CImageAlpha> holder(alpha);
    if (result != 0) return result;
    SetAlphaGroup(alpha);
  }
  // Both selections are loaded by the same steps and differ only in the member function that
  // stores them. A record without the entry leaves that selection unset.
  for (auto [groupRecord, setter] : {std::pair{selectionRecord, &CImageDoc::SetSelection},
                                     std::pair{newSelectionRecord, &CImageDoc::SetNewSelection}}) {
    if (!groupRecord) continue;
    CImageSelection* selection = nullptr;
    result = LoadGroup(groupRecord, selection);
    docref::ScopedCore<CImageSelection> holder(selection);
    if (result != 0) return result;
    (this->*setter)(selection);
  }
  // This comes last because the sum is taken over the groups themselves, which exist only now.
  return RefuseBeyondStore();
}

// Adds up the image bytes that the layers, alpha group and both selections report and compares the
// total with the store's capacity. A total equal to the capacity is still accepted.
int32_t CImageDoc::RefuseBeyondStore() {
  // The images are made as their pixels arrive, tile after tile, long after this record: a
  // document the image store could never hold, in memory and its cache folder together, is
  // refused now, before any of it is made.
  int64_t bytes = 0;
  // The running sum is capped at half of INT64_MAX, which leaves the same amount free for the next
  // group. A huge document's total thus stays huge instead of wrapping below zero and passing the
  // test.
  const auto add = [&bytes](CChannelGroup* group) {
    if (group) bytes = std::min<int64_t>(bytes + group->GetImageBytes(), INT64_MAX / 2);
  };
  for (CFIndex i = 0; i < CFArrayGetCount(mLayers); ++i)
    add(static_cast<CImageLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(mLayers, i))));
  add(mAlpha);
  add(mSelection);
  add(mNewSelection);
  if (bytes <= ZRImageGetStoreCapacity()) return 0;
  ZRLogWithParams(1, CFSTR("ZRDocument"), kZRNoMemoryErr,
                  CFSTR("Document of %d x %d with %d layers is more than the image store can hold"), mBounds.width,
                  mBounds.height, static_cast<int32_t>(CFArrayGetCount(mLayers)));
  return kZRNoMemoryErr;
}

// Writes the keys that LoadInfo reads, so a key or its type must be changed in both. The caller
// owns the returned dictionary; null means that it could not be built.
CFDictionaryRef CImageDoc::GetInfoCopy() {
  using namespace docrecord;
  ZRCFRef<CFMutableDictionaryRef> record(CreateRecord());
  ZRCFRef<CFMutableArrayRef> layers(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  if (!record || !layers) return nullptr;
  if (mName) ZRUtilsCFDictionarySetValueCFStringRef(record.get(), CFSTR("doc_name"), mName);
  if (mLocation) {
    ZRCFRef<CFStringRef> path(ZRFileMgrGetFileSystemRepresentationCopy(mLocation));
    // A location that cannot be turned into a path is left out, and the record is still made.
    if (path) ZRUtilsCFDictionarySetValueCFStringRef(record.get(), CFSTR("doc_path"), path.get());
  }
  SetInt(record.get(), CFSTR("doc_15_bit"), mOptions);
  SetInt(record.get(), CFSTR("mode"), mImageMode);
  // Only the size is written; LoadInfo puts the origin at 0, 0.
  SetInt(record.get(), CFSTR("width"), mBounds.width);
  SetInt(record.get(), CFSTR("height"), mBounds.height);
  SetInt(record.get(), CFSTR("density_unit"), mDensityUnit);
  ZRUtilsCFDictionarySetValueDouble(record.get(), CFSTR("density_x"), mDensityX);
  ZRUtilsCFDictionarySetValueDouble(record.get(), CFSTR("density_y"), mDensityY);
  SetInt(record.get(), CFSTR("tile_width"), mInTileWidth);
  SetInt(record.get(), CFSTR("tile_height"), mInTileHeight);
  SetInt(record.get(), CFSTR("out_tile_width"), mOutTileWidth);
  SetInt(record.get(), CFSTR("out_tile_height"), mOutTileHeight);
  SetInt(record.get(), CFSTR("have_mask"), mHaveMask);
  SetInt(record.get(), CFSTR("filter_rect_x"), mFilterRect.x);
  SetInt(record.get(), CFSTR("filter_rect_y"), mFilterRect.y);
  SetInt(record.get(), CFSTR("filter_rect_width"), mFilterRect.width);
  SetInt(record.get(), CFSTR("filter_rect_height"), mFilterRect.height);
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) {
    ZRCFRef<CFDictionaryRef> layerRecord(GetLayerAtIndex(i)->GetInfoCopy());
    // One failed layer gives up the whole record: with a layer left out, the receiver would load a
    // different document without noticing. The groups below are treated alike.
    if (!layerRecord) return nullptr;
    CFArrayAppendValue(layers.get(), layerRecord.get());
  }
  // The array is stored even when it is empty.
  CFDictionarySetValue(record.get(), CFSTR("layers"), layers.get());
  const std::pair<CChannelGroup*, CFStringRef> groups[] = {
      {mAlpha, CFSTR("alpha")}, {mSelection, CFSTR("selection")}, {mNewSelection, CFSTR("new_selection")}};
  for (const auto& [group, key] : groups) {
    // A group the document lacks gets no key at all, which LoadInfo takes as its absence.
    if (!group) continue;
    ZRCFRef<CFDictionaryRef> groupRecord(group->GetInfoCopy());
    if (!groupRecord) return nullptr;
    CFDictionarySetValue(record.get(), key, groupRecord.get());
  }
  return record.release();
}
