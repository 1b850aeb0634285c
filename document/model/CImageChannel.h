// One plane of a channel group: what kind of plane it is, how the host names and tiles it,
// and where it lies. The pixels themselves live in the group's image (plane i belongs to
// the group's channel i).
//
// Channels travel as channel-info records (see GetInfoCopy for the keys). Strings passed
// to the setters are borrowed and retained; getters lend.
#pragma once

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class CImageChannel : public CBaseCore {
 public:
  // The tile size of every channel a layer, alpha group or mask creates itself.
  static constexpr int32_t kDefaultTileSize = 512;

  CImageChannel() = default;
  ~CImageChannel() override;

  // Fills the channel from a channel-info record (borrowed). The host channel type and the
  // channel type both come from "type". A record with bounds or a depth no record may
  // carry is refused with kZRInvalidDataErr and leaves the channel as it was.
  int32_t Load(CFDictionaryRef record);
  // +1: the channel-info record; null when it cannot be made.
  CFDictionaryRef GetInfoCopy() const;
  // A new channel (+1 in `out`) with every field copied and the strings shared.
  int32_t CreateCopy(CImageChannel*& out) const;

  // The display name of a host channel type (lent): "Red", "Green" ... "Untitled".
  static CFStringRef GetPSNameFromPSType(int32_t psType);

  ZRRect GetBounds() const { return mBounds; }
  void SetBounds(ZRRect bounds) { mBounds = bounds; }
  ZRPoint GetTileOrigin() const { return mTileOrigin; }
  void SetTileOrigin(ZRPoint origin) { mTileOrigin = origin; }
  ZRSize GetTileSize() const { return mTileSize; }
  void SetTileSize(ZRSize size) { mTileSize = size; }
  int32_t GetPSType() const { return mPSType; }
  void SetPSType(int32_t psType) { mPSType = psType; }
  int32_t GetTarget() const { return mTarget; }
  void SetTarget(int32_t target) { mTarget = target; }
  int32_t GetDepth() const { return mDepth; }
  void SetDepth(int32_t depth) { mDepth = depth; }
  int32_t GetIndex() const { return mIndex; }
  void SetIndex(int32_t index) { mIndex = index; }
  int32_t GetWriteChannel() const { return mWriteChannel; }
  void SetWriteChannel(int32_t writeChannel) { mWriteChannel = writeChannel; }
  // Set and cleared only by callers and records: the model never marks a channel itself.
  bool GetDirty() const { return mDirty; }
  void SetDirty(bool dirty) { mDirty = dirty; }
  ZRChannelType GetType() const { return mType; }
  void SetType(ZRChannelType type) { mType = type; }
  CFStringRef GetExternalID() const { return mExternalID; }
  void SetExternalID(CFStringRef externalID);
  CFStringRef GetName() const { return mName; }
  void SetName(CFStringRef name);

 private:
  ZRRect mBounds{0, 0, 0, 0};
  ZRPoint mTileOrigin{0, 0};
  ZRSize mTileSize{0, 0};
  int32_t mPSType = 0;
  int32_t mTarget = 0;
  int32_t mDepth = 0;
  int32_t mIndex = 0;
  int32_t mWriteChannel = 0;
  bool mDirty = false;
  ZRChannelType mType = 0;
  CFStringRef mExternalID = nullptr;  // owned
  CFStringRef mName = nullptr;        // owned
};
