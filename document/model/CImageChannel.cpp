/*
 * Holds the description of one channel and moves it between three forms: a live object, a
 * dictionary record and a second object. GetInfoCopy writes the keys that Load reads, and
 * CreateCopy copies field by field, so a new field has to be added in all three. Both strings pass
 * through setters that keep a reference, which the destructor gives back.
 */
#include "CImageChannel.h"

#include "DocRecord.h"
#include "DocRefs.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <new>

CImageChannel::~CImageChannel() {
  docref::Clear(mExternalID);
  docref::Clear(mName);
}

void CImageChannel::SetExternalID(CFStringRef externalID) { docref::Assign(mExternalID, externalID); }

void CImageChannel::SetName(CFStringRef name) { docref::Assign(mName, name); }

// Types without a case, such as 11 to 15 or the 19 that alpha channels get, come out as
// "Untitled". The strings are constants, so callers don't release them.
CFStringRef CImageChannel::GetPSNameFromPSType(int32_t psType) {
  switch (psType) {
    case 1: return CFSTR("Red");
    case 2: return CFSTR("Green");
    case 3: return CFSTR("Blue");
    case 4: return CFSTR("Cyan");
    case 5: return CFSTR("Magenta");
    case 6: return CFSTR("Yellow");
    case 7: return CFSTR("Black");
    case 8: return CFSTR("L");
    case 9: return CFSTR("A");
    case 10: return CFSTR("B");
    case 16: return CFSTR("Transparency");
    case 17: return CFSTR("Mask");
    default: return CFSTR("Untitled");
  }
}

int32_t CImageChannel::Load(CFDictionaryRef record) {
  using namespace docrecord;
  const ZRRect bounds = GetRect(record);
  const int32_t depth = GetInt(record, CFSTR("depth"));
  const ZRSize tileSize{GetInt(record, CFSTR("tile_width")), GetInt(record, CFSTR("tile_height"))};
  // All checks run before the first field is written, which is what keeps a refused channel
  // unchanged. A tile size of 0 passes; only negative ones are refused.
  if (!IsValidRect(bounds) || !IsValidDepth(depth) || tileSize.width < 0 || tileSize.height < 0) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  SetName(ZRUtilsCFDictionaryGetValueCFStringRef(record, CFSTR("doc_name")));
  // The record carries one "type": the writer puts the host channel type there first and
  // then overwrites it with the channel type, so both are read back from it.
  mPSType = GetInt(record, CFSTR("type"));
  mType = mPSType;
  mDepth = depth;
  SetExternalID(ZRUtilsCFDictionaryGetValueCFStringRef(record, CFSTR("channel_id")));
  mIndex = GetInt(record, CFSTR("channel_index"));
  mWriteChannel = GetInt(record, CFSTR("write_channel"));
  // Anything above 0 counts as set; GetInfoCopy writes 1 or 0.
  mDirty = GetInt(record, CFSTR("dirty")) > 0;
  mTarget = GetInt(record, CFSTR("target"));
  mBounds = bounds;
  mTileOrigin = ZRPoint{GetInt(record, CFSTR("tile_x")), GetInt(record, CFSTR("tile_y"))};
  mTileSize = tileSize;
  return 0;
}

CFDictionaryRef CImageChannel::GetInfoCopy() const {
  using namespace docrecord;
  CFMutableDictionaryRef record = CreateRecord();
  if (!record) return nullptr;
  // A missing string leaves its key out, since a null is not a CFString that the record could
  // hold.
  if (mName) ZRUtilsCFDictionarySetValueCFStringRef(record, CFSTR("doc_name"), mName);
  SetInt(record, CFSTR("type"), mPSType);
  SetInt(record, CFSTR("type"), mType);
  SetInt(record, CFSTR("depth"), mDepth);
  if (mExternalID) ZRUtilsCFDictionarySetValueCFStringRef(record, CFSTR("channel_id"), mExternalID);
  SetInt(record, CFSTR("channel_index"), mIndex);
  SetInt(record, CFSTR("write_channel"), mWriteChannel);
  SetInt(record, CFSTR("dirty"), mDirty ? 1 : 0);
  SetInt(record, CFSTR("target"), mTarget);
  SetRect(record, mBounds);
  SetInt(record, CFSTR("tile_x"), mTileOrigin.x);
  SetInt(record, CFSTR("tile_y"), mTileOrigin.y);
  SetInt(record, CFSTR("tile_width"), mTileSize.width);
  SetInt(record, CFSTR("tile_height"), mTileSize.height);
  return record;
}

int32_t CImageChannel::CreateCopy(CImageChannel*& out) const {
  out = new (std::nothrow) CImageChannel();
  if (!out) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  out->mBounds = mBounds;
  out->mTileOrigin = mTileOrigin;
  out->mTileSize = mTileSize;
  out->mPSType = mPSType;
  out->mTarget = mTarget;
  out->mDepth = mDepth;
  out->mIndex = mIndex;
  out->mWriteChannel = mWriteChannel;
  out->mDirty = mDirty;
  out->mType = mType;
  // The setters retain the strings for the copy; plain pointer copies would be released twice,
  // once by each destructor.
  out->SetExternalID(mExternalID);
  out->SetName(mName);
  return 0;
}
