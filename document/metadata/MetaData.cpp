/*
 * Holds one record's values in a CF dictionary per namespace and keeps the Global one in step with
 * the others. Values come in through Load or Merge. Load refreshes the Global fields its keys
 * feed, while Merge copies Global like any other namespace. Reconcile then chooses again among all
 * sources of each field, so it belongs after the blocks, the stored IPTC digest and the sidecar
 * marks are in place, because its ranking reads all three. Conversions come from the metafields
 * table, and a source that cannot be converted gives way to the next.
 */
#include "MetaData.h"

#include "DocRefs.h"
#include "MetaDataFields.h"
#include "SmartRSRC.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// Guards the indexing of mFields: a namespace value is used directly as the array index, so a
// negative one or one at or past the count must be turned away first.
bool Known(ZRMetaDataNameSpace nameSpace) { return nameSpace >= 0 && nameSpace < kZRMetaDataNameSpaceCount; }

struct MergeContext {
  CFMutableDictionaryRef target;
};

// Setting replaces a value already held under the key, which is what lets the incoming side win in
// both Load and Merge.
void MergeEntry(const void* key, const void* value, void* context) {
  CFDictionarySetValue(static_cast<MergeContext*>(context)->target, key, value);
}

// Adds a key to a dictionary used as a set of keys (each held with a true value).
void AddKey(const void* key, const void*, void* keys) {
  CFDictionarySetValue(static_cast<CFMutableDictionaryRef>(keys), key, kCFBooleanTrue);
}

bool IsIptc(ZRMetaDataNameSpace nameSpace) {
  return nameSpace == kZRMetaDataNameSpaceIPTCIIM || nameSpace == kZRMetaDataNameSpaceIPTC;
}

}  // namespace

// A dictionary that could not be made stays null here, as a constructor has no result to report it
// with. Constructed must therefore be asked before the record is used, since the other methods
// pass these dictionaries to CF unchecked.
MetaData::MetaData() {
  for (CFMutableDictionaryRef& fields : mFields) fields = ZRUtilsCFDictionaryCreateMutable2();
}

MetaData::~MetaData() {
  for (CFMutableDictionaryRef& fields : mFields) docref::Clear(fields);
  docref::Clear(mRawXMP);
  docref::Clear(mRawIptc);
  docref::ClearImage(mThumbnail);
  docref::ClearCore(mSmartRSRC);
  docref::Clear(mStoredIptcDigest);
  docref::Clear(mSidecarKeys);
}

bool MetaData::Constructed() const {
  for (CFMutableDictionaryRef fields : mFields)
    if (!fields) return false;
  return true;
}

// The value belongs to the dictionary, so a caller that keeps it beyond a later change to the same
// key must retain it.
CFTypeRef MetaData::GetValue(ZRMetaDataNameSpace nameSpace, CFStringRef key) const {
  if (!Known(nameSpace) || !key) return nullptr;
  return CFDictionaryGetValue(mFields[nameSpace], key);
}

void MetaData::SetValue(ZRMetaDataNameSpace nameSpace, CFStringRef key, CFTypeRef value) {
  if (!Known(nameSpace) || !key) return;
  if (value)
    CFDictionarySetValue(mFields[nameSpace], key, value);
  else
    CFDictionaryRemoveValue(mFields[nameSpace], key);
}

// SetValue takes its own reference, so the caller's is dropped here even when the namespace or key
// was refused. True means the value was stored, and the source loops stop on it.
bool MetaData::TakeValue(ZRMetaDataNameSpace nameSpace, CFStringRef key, CFTypeRef value) {
  if (!value) return false;
  SetValue(nameSpace, key, value);
  CFRelease(value);
  return Known(nameSpace) && key;
}

void MetaData::Load(ZRMetaDataNameSpace nameSpace, CFDictionaryRef loaded) {
  if (!Known(nameSpace) || !loaded || CFDictionaryGetCount(loaded) == 0) return;
  MergeContext context{mFields[nameSpace]};
  CFDictionaryApplyFunction(loaded, MergeEntry, &context);
  for (const metafields::GlobalField* field = metafields::Begin(); field != metafields::End(); ++field) {
    for (const metafields::Source& source : field->sources) {
      if (!source.key) break;
      // The test is on `loaded`, not on the namespace, so a field whose sources were not part of
      // this load keeps its Global value.
      if (source.nameSpace != nameSpace || !CFDictionaryGetValue(loaded, metafields::Key(source.key))) continue;
      // A value that does not convert leaves Global untouched and lets the next source in the
      // table try. With both DateTimeOriginal and DateTimeDigitized loaded into EXIF, the first
      // gives DateTime if it is a readable date, otherwise the second does.
      if (TakeValue(kZRMetaDataNameSpaceGlobal, metafields::Key(field->key), CreateSourceValue(*field, source)))
        break;
    }
  }
}

CFTypeRef MetaData::CreateSourceValue(const metafields::GlobalField& field, const metafields::Source& source) const {
  CFTypeRef value = GetValue(source.nameSpace, metafields::Key(source.key));
  if (!value) return nullptr;
  if (field.kind == metafields::Kind::Date && IsIptc(source.nameSpace)) {
    // IPTC keeps the day and the time of day in two datasets.
    const char* time = metafields::IptcTimeOf(source.key);
    return metafields::CreateIptcDate(value, time ? GetValue(source.nameSpace, metafields::Key(time)) : nullptr);
  }
  return metafields::CreateFieldValue(field, source.nameSpace, value);
}

CFDictionaryRef MetaData::GetFields(ZRMetaDataNameSpace nameSpace) const {
  return Known(nameSpace) ? mFields[nameSpace] : nullptr;
}

bool MetaData::HasNameSpaceTags(ZRMetaDataNameSpace nameSpace) const {
  return Known(nameSpace) && CFDictionaryGetCount(mFields[nameSpace]) > 0;
}

int32_t MetaData::CreateCopy(MetaData*& out) const {
  out = nullptr;
  // The scoped holder releases the half-filled copy on each early return; only release() at the
  // end hands it to the caller.
  docref::ScopedCore<MetaData> copy(new (std::nothrow) MetaData());
  if (!copy || !copy->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  for (int32_t i = 0; i < kZRMetaDataNameSpaceCount; ++i) {
    CFMutableDictionaryRef fields = CFDictionaryCreateMutableCopy(nullptr, 0, mFields[i]);
    if (!fields) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    // The constructor already made an empty dictionary for this slot, which would leak if it were
    // simply overwritten.
    docref::Clear(copy->mFields[i]);
    copy->mFields[i] = fields;
  }
  // The blocks are immutable data: sharing them is a copy.
  copy->SetRawXMP(mRawXMP);
  copy->SetRawIptc(mRawIptc);
  copy->SetStoredIptcDigest(mStoredIptcDigest);
  if (mSidecarKeys) {
    copy->mSidecarKeys = CFDictionaryCreateMutableCopy(nullptr, 0, mSidecarKeys);
    if (!copy->mSidecarKeys) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
  }
  copy->mHoldsIptcFields = mHoldsIptcFields;
  out = copy.release();
  return 0;
}

int32_t MetaData::Merge(const MetaData& source) {
  // Merging a record into itself would change dictionaries while they are being walked, which CF
  // does not allow.
  if (&source == this) return 0;
  for (int32_t i = 0; i < kZRMetaDataNameSpaceCount; ++i) {
    MergeContext context{mFields[i]};
    CFDictionaryApplyFunction(source.mFields[i], MergeEntry, &context);
  }
  if (!mRawXMP) SetRawXMP(source.mRawXMP);
  // The digest travels with its block: it only has meaning against the bytes it was stored for, so
  // a record that keeps its own block keeps its own digest too.
  if (!mRawIptc) {
    SetRawIptc(source.mRawIptc);
    SetStoredIptcDigest(source.mStoredIptcDigest);
  }
  if (!mThumbnail) SetThumbnail(source.mThumbnail);
  if (source.mSidecarKeys) {
    if (!mSidecarKeys) mSidecarKeys = ZRUtilsCFDictionaryCreateMutable2();
    if (!mSidecarKeys) return kZRAllocationErr;
    CFDictionaryApplyFunction(source.mSidecarKeys, AddKey, mSidecarKeys);
  }
  mHoldsIptcFields = mHoldsIptcFields || source.mHoldsIptcFields;
  return 0;
}

int32_t MetaData::Reconcile() {
  // Worked out once, since the answer concerns the whole IPTC block and not a single field.
  const bool iptcFirst = IptcChangedSinceXmp();
  // The rank of a source (lower first); sources of one rank keep the table's order.
  const auto rank = [&](const metafields::Source& source) {
    int tier;
    if (source.nameSpace == kZRMetaDataNameSpaceXMP && mSidecarKeys &&
        CFDictionaryContainsKey(mSidecarKeys, metafields::Key(source.key)))
      tier = 0;
    else if (source.nameSpace == kZRMetaDataNameSpaceEXIF || source.nameSpace == kZRMetaDataNameSpaceTIFF)
      tier = 1;
    else if (IsIptc(source.nameSpace))
      tier = iptcFirst ? 2 : 4;
    else
      tier = 3;
    // Tiers run from 0 to 4, so adding 10 puts each fallback behind all ordinary sources. For
    // DateTime, EXIF DateTimeOriginal ranks 1, XMP 3, IPTC DateCreated 4 (2 if the block changed),
    // and EXIF DateTimeDigitized 11.
    return (source.fallback ? 10 : 0) + tier;
  };
  for (const metafields::GlobalField* field = metafields::Begin(); field != metafields::End(); ++field) {
    const metafields::Source* order[std::size(field->sources)];
    size_t count = 0;
    for (const metafields::Source& source : field->sources) {
      if (!source.key) break;
      order[count++] = &source;
    }
    // The sort has to be stable: exif:DateTimeOriginal and photoshop:DateCreated can share a rank,
    // and the table's order then decides between them.
    std::stable_sort(order, order + count,
                     [&](const metafields::Source* a, const metafields::Source* b) { return rank(*a) < rank(*b); });
    // The first source that converts overwrites the Global value, including one set by an edit.
    // When none converts, the old Global value stays.
    for (size_t i = 0; i < count; ++i)
      if (TakeValue(kZRMetaDataNameSpaceGlobal, metafields::Key(field->key), CreateSourceValue(*field, *order[i])))
        break;
  }
  return 0;
}

bool MetaData::HoldsOnlyAFallback(const metafields::GlobalField& field) const {
  CFTypeRef value = GetValue(kZRMetaDataNameSpaceGlobal, metafields::Key(field.key));
  if (!value) return false;
  bool fallbackGivesIt = false;
  for (const metafields::Source& source : field.sources) {
    if (!source.key) break;
    if (!source.fallback) {
      // The mere presence of an own source settles it, whether or not its value converts.
      if (GetValue(source.nameSpace, metafields::Key(source.key))) return false;
      continue;
    }
    // Both sides are compared in the field's converted form. A DateTime edited after it was filled
    // from DateTimeDigitized no longer equals the fallback, so it counts as a real value.
    const ZRCFRef<CFTypeRef> given(CreateSourceValue(field, source));
    fallbackGivesIt = fallbackGivesIt || (given && CFEqual(given.get(), value));
  }
  return fallbackGivesIt;
}

void MetaData::SetStoredIptcDigest(CFDataRef digest) { docref::Assign(mStoredIptcDigest, digest); }

bool MetaData::IptcChangedSinceXmp() const {
  // Without a digest or a block nothing can be compared, and the answer is that IPTC did not
  // change, which leaves XMP ahead of it. A failed MD5 gives the same answer.
  if (!mStoredIptcDigest || !mRawIptc || CFDataGetLength(mRawIptc) == 0) return false;
  uint8_t digest[16];
  if (ZRUtilsCalculateMD5(mRawIptc, digest) != 0) return false;
  // A stored digest that is not 16 bytes long counts as a mismatch, and testing the length first
  // keeps memcmp inside its bytes.
  return CFDataGetLength(mStoredIptcDigest) != 16 || std::memcmp(CFDataGetBytePtr(mStoredIptcDigest), digest, 16) != 0;
}

// Marks add up over several calls. If the set cannot be made, the keys go unmarked and Reconcile
// ranks them as ordinary XMP.
void MetaData::MarkSidecarKeys(CFDictionaryRef loaded) {
  if (!loaded) return;
  if (!mSidecarKeys) mSidecarKeys = ZRUtilsCFDictionaryCreateMutable2();
  if (mSidecarKeys) CFDictionaryApplyFunction(loaded, AddKey, mSidecarKeys);
}

void MetaData::SetRawXMP(CFDataRef packet) { docref::Assign(mRawXMP, packet); }
void MetaData::SetRawIptc(CFDataRef block) { docref::Assign(mRawIptc, block); }
void MetaData::SetThumbnail(__ZRImage* image) { docref::AssignImage(mThumbnail, image); }
void MetaData::SetSmartRSRC(SmartRSRC* resource) { docref::AssignCore(mSmartRSRC, resource); }

// Read as clockwise turns (1 is 0, 6 is 90, 3 is 180 and 8 is 270 degrees), the result is the turn
// of `orientation` less that of `camera`. For camera 8 and orientation 6, 90 - 270 is -180, the
// same as 180, hence 3.
int32_t MetaData::AdjustOrientation90(int32_t camera, int32_t orientation) {
  struct Row {
    int32_t camera, orientation, result;
  };
  static const Row kTable[] = {
      {8, 8, 1}, {8, 6, 3}, {8, 3, 8}, {8, 1, 6}, {6, 8, 3}, {6, 6, 1}, {6, 3, 6}, {6, 1, 8},
      {3, 6, 8}, {3, 3, 1}, {3, 1, 3}, {3, 8, 6}, {1, 6, 6}, {1, 3, 3}, {1, 1, 1}, {1, 8, 8},
  };
  for (const Row& row : kTable)
    if (row.camera == camera && row.orientation == orientation) return row.result;
  return camera;
}

bool MetaData::CheckOrientationValid(int32_t orientation) {
  return orientation == 1 || orientation == 3 || orientation == 6 || orientation == 8;
}
