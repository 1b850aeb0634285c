// A channel group: the layer, alpha group, mask or selection that keeps one image holding
// all its planes, with one CImageChannel describing each plane (plane i belongs to channel
// i), and the group's bounds, depth, colour space, name and id.
//
// The group's image has its own bounds at 0, 0 and the group's size; the group's bounds
// place it in the document. A group may also hold a destination image (the result that
// goes back to the host) and a chain of mip images (element 0 is the image itself).
//
// Copy on write: a shallow copy shares the images and the mip array between two groups
// and marks both not mutable; the first change through AdjustBounds, or an explicit
// MakeMutable, gives that group private copies. Groups take no locks; they follow their
// document's one-thread discipline (only the reference counts are atomic, so a group
// shared by two documents may be released from both).
//
// Images, strings and channels passed in are borrowed; a group that keeps one retains it.
// Getters lend.
#pragma once

#include "CImageChannel.h"

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class CChannelGroup : public CBaseCore {
 public:
  CChannelGroup();
  ~CChannelGroup() override;

  // False when the group's arrays could not be made (no memory): creators release it.
  bool Constructed() const;

  // Fills the group from a channel-group-info record (borrowed): id, name, depth and
  // bounds, then every channel added with AddChannel (so a group with channels ends with
  // the last channel's bounds and depth). A record that fails the checks of DocRecord.h is
  // refused with kZRInvalidDataErr; the group may then hold part of it.
  virtual int32_t Load(CFDictionaryRef record);
  // Appends the channel (borrowed; the group takes a reference) and takes its bounds and
  // depth.
  virtual void AddChannel(CImageChannel* channel);
  // AddChannel for every element of the array (borrowed), in order.
  virtual void AddChannels(CFArrayRef channels);
  // +1: the channel-group-info record; null when it cannot be made.
  virtual CFDictionaryRef GetInfoCopy();
  // Creates a tiled image of the group's size, depth, colour space and channel count when
  // the group has none.
  virtual int32_t CreateImage();
  // Stores the image (retained) and stamps the group's colour space and transparency on it.
  virtual void SetImage(__ZRImage* image);
  virtual __ZRImage* GetImage() { return mImage; }
  // The destination image becomes a copy of the image carrying the group's id.
  virtual int32_t CreateDstImage();
  virtual void SetDstImage(__ZRImage* image);
  virtual __ZRImage* GetDstImage() { return mDstImage; }
  virtual CFArrayRef GetChannels() { return mChannels; }
  // Sets the declared depth of the group and its channels; pixels are not converted.
  virtual void SetDepth(int32_t depth);
  virtual int32_t GetDepth() { return mDepth; }
  virtual int32_t SetBounds(ZRRect bounds);
  virtual ZRRect GetBounds() { return mBounds; }
  // The bytes the group's image takes once made: its bounds, one plane a channel, at its
  // depth (at least a byte a sample).
  int64_t GetImageBytes();
  virtual bool GetDirty();
  virtual void SetDirty(bool dirty);
  virtual void SetName(CFStringRef name);
  virtual CFStringRef GetName() { return mName; }
  virtual void SetID(int32_t id) { mID = id; }
  virtual int32_t GetID() { return mID; }
  // Tile columns and rows covering the group's size; returns the rows. Tile sizes below 1
  // cover nothing (0 and 0).
  virtual int32_t GetTileInfo(int32_t tileWidth, int32_t tileHeight, int32_t& columns, int32_t& rows);
  // -1, 0 or 1 as this group's id is smaller than, equal to or larger than the other's.
  virtual int32_t CompareByID(CChannelGroup* other);
  // Copies this group into `destination` (borrowed), sharing the images when shallow.
  virtual int32_t Copy(CChannelGroup* destination, bool shallow);
  // Gives a group that shares its images private copies of them.
  virtual int32_t MakeMutable();

  // New bounds for the group, its channels and its image (at 0, 0); makes the group
  // mutable first.
  int32_t AdjustBounds(ZRRect bounds);
  int32_t CreateMips();
  void ClearMips();
  int32_t PurgeMips();
  CFArrayRef GetMips() { return mMips; }
  bool HasTransparency();
  bool IsMutable() const { return mMutable; }

  ZRImageType GetImageType() const { return mImageType; }
  ZRColorSpaceType GetColorSpaceType() const { return mColorSpaceType; }
  void SetColorSpaceType(ZRColorSpaceType colorSpace) { mColorSpaceType = colorSpace; }

 protected:
  int32_t mID = 0;
  CFStringRef mName = nullptr;  // owned
  ZRRect mBounds{0, 0, 0, 0};
  int32_t mDepth = 0;
  CFMutableArrayRef mChannels = nullptr;  // of CImageChannel, owning
  __ZRImage* mImage = nullptr;            // owned
  __ZRImage* mDstImage = nullptr;         // owned
  ZRImageType mImageType = 0;
  ZRColorSpaceType mColorSpaceType = 0;
  CFMutableArrayRef mMips = nullptr;  // of __ZRImage, owning; shared after a shallow copy
  bool mMutable = true;
};
