// One layer of a document: a channel group (image type 1) whose channels are also indexed
// by kind (colour, transparency, layer mask), with the host's layer attributes, the layer's
// masks (the one of mask type 1 is its layer mask), the settings of the application's
// masking-bug tool (opaque here), the smart state (a smart source image and the smart
// items, CImageLayerSmartInfo.h) and a thumbnail.
//
// Layers travel as layer-info records: the group's record plus "target", "ps_layer_id",
// "layer_type", "blend", "layer_create_empty", "mask_bug_selector" (when set) and "masks".
// Visibility, opacity, the background flag, the smart state, the thumbnail and the pixels
// do not travel.
//
// Layers take no locks; they follow their document's one-thread discipline. Objects passed
// in are borrowed; what the layer keeps it retains; getters lend.
#pragma once

#include "CChannelGroup.h"
#include "CImageLayerSmartInfo.h"
#include "CImageMask.h"

#include <ZRDocument/ZRDocTypes.h>

class CImageLayer : public CChannelGroup {
 public:
  // The host layer id of a layer the host has not numbered.
  static constexpr int32_t kNoPSLayerID = 16777215;
  // The layer type a new layer has (carried for the host, unchanged here).
  static constexpr int32_t kDefaultLayerType = 3;

  CImageLayer();
  ~CImageLayer() override;

  bool Constructed() const;

  // +1: a layer with its colour channels (by colour space: grey one, RGB three, CMYK four,
  // Lab three, others none), then `transparencies` transparency channels and `masks`
  // layer-mask channels; no image. Null without memory.
  static CImageLayer* CreateWithParams(CFStringRef name, ZRColorSpaceType colorSpace, int32_t depth, ZRRect bounds,
                                       int32_t transparencies, int32_t masks);

  int32_t Load(CFDictionaryRef record) override;
  using CChannelGroup::AddChannel;
  // Also indexes the channel by kind; a transparency channel clears the background flag,
  // and a channel without a name takes its host type's name.
  void AddChannel(CImageChannel* channel) override;
  void AddChannels(CFArrayRef channels) override;
  CFDictionaryRef GetInfoCopy() override;
  // The group's image and then the image of every mask that lacks one.
  int32_t CreateImage() override;
  void SetDepth(int32_t depth) override;
  void SetDirty(bool dirty) override;
  // Adds a new channel of the kind, named and numbered by the layer; lent.
  virtual CImageChannel* AddChannel(ZRChannelType type, int32_t hostType);

  // Brings the image (and the destination image) up to the channel count.
  int32_t UpdateImage();
  // Clears every row of the image, any transparency plane fully opaque.
  int32_t ResetImage();
  // New bounds for the layer and then each of its masks.
  int32_t AdjustBoundsWithMasks(ZRRect bounds);
  // A new layer (+1 in `out`), shallow or deep. On failure `out` may hold the incomplete
  // copy, which the caller releases.
  int32_t CreateCopy(CImageLayer*& out, bool shallow);

  CFArrayRef GetImageChannels() { return mColorChannels; }
  CFArrayRef GetTransparencies() { return mTransparencyChannels; }
  CFArrayRef GetLayerMaskChannels() { return mLayerMaskChannels; }
  // The first transparency channel, or null.
  CImageChannel* GetTransparency();

  CFArrayRef GetMasks() { return mMasks; }
  // Appends the mask (borrowed; the layer takes a reference).
  void AddMask(CImageMask* mask);
  // A new mask over the rectangle (lent), numbered after the layer's masks; null without
  // memory.
  CImageMask* AddMask(ZRRect bounds);
  // The first mask of mask type 1, or null.
  CImageMask* GetLayerMask();
  // Makes a layer mask when there is none: on the image when one is given, else on a new
  // fully revealing image.
  int32_t CreateLayerMask(__ZRImage* image);
  void RemoveLayerMask();
  // Mips of the image and of the layer mask's image.
  int32_t CreateLayerMips();
  void ClearLayerMips();

  int32_t GetSmart() const { return mSmart; }
  // Sets the smart state; a layer becoming smart without a smart source image keeps a
  // copy of its image as one.
  int32_t SetSmart(int32_t state);
  // -1 or an index beyond the end appends (the layer takes a reference).
  void InsertSmartItem(CImageLayerSmartItem* item, int32_t index);
  // An index outside the list changes nothing.
  void RemoveSmartItemAtIndex(int32_t index);
  CFArrayRef GetSmartItems() { return mSmartItems; }
  __ZRImage* GetSmartImage() { return mSmartImage; }
  void SetSmartImage(__ZRImage* image);
  // Copies the smart source image over the layer's image.
  int32_t ResetWithSmartImage();
  // +1: a record sharing the smart state, image and items; null without memory.
  CImageLayerSmartInfo* GetSmartInfoCopy();
  // Null clears the smart state; a record replaces it, sharing its image and items.
  void SetSmartInfo(CImageLayerSmartInfo* info);
  void DumpSmartItems();

  __ZRImage* GetThumbnail() { return mThumbnail; }
  void SetThumbnail(__ZRImage* image);
  CFDictionaryRef GetMaskBugSelectorDict() { return mMaskBugSelector; }
  void SetMaskBugSelectorDict(CFDictionaryRef settings);

  // Bytes of the image and of the masks' images, in 64 bits.
  int64_t GetUncompressedSize();

  int32_t GetTarget() const { return mTarget; }
  void SetTarget(int32_t target) { mTarget = target; }
  int32_t GetVisible() const { return mVisible; }
  void SetVisible(int32_t visible) { mVisible = visible; }
  int32_t GetOpacity() const { return mOpacity; }
  void SetOpacity(int32_t opacity) { mOpacity = opacity; }
  int32_t GetBackground() const { return mBackground; }
  void SetBackground(int32_t background) { mBackground = background; }
  int32_t GetPSLayerID() const { return mPSLayerID; }
  void SetPSLayerID(int32_t id) { mPSLayerID = id; }
  int32_t GetCreateEmpty() const { return mCreateEmpty; }
  void SetCreateEmpty(int32_t createEmpty) { mCreateEmpty = createEmpty; }
  int32_t GetLayerType() const { return mLayerType; }
  void SetLayerType(int32_t layerType) { mLayerType = layerType; }
  ZRBlendMode GetBlend() const { return mBlend; }
  void SetBlend(ZRBlendMode blend) { mBlend = blend; }

 private:
  void IndexChannel(CImageChannel* channel);

  int32_t mTarget = 0;
  int32_t mVisible = 1;
  int32_t mOpacity = 255;   // 0 transparent .. 255 opaque
  int32_t mBackground = 1;  // cleared when a transparency channel is added
  int32_t mPSLayerID = kNoPSLayerID;
  int32_t mCreateEmpty = 0;
  int32_t mLayerType = kDefaultLayerType;
  ZRBlendMode mBlend = kZRBlendModeNormal;
  CFMutableArrayRef mTransparencyChannels = nullptr;  // of CImageChannel, owning
  CFMutableArrayRef mLayerMaskChannels = nullptr;     // of CImageChannel, owning
  CFMutableArrayRef mColorChannels = nullptr;         // of CImageChannel, owning
  CFMutableArrayRef mMasks = nullptr;                 // of CImageMask, owning
  CFDictionaryRef mMaskBugSelector = nullptr;         // owned
  int32_t mSmart = 0;
  __ZRImage* mSmartImage = nullptr;      // owned
  CFMutableArrayRef mSmartItems = nullptr;  // of CImageLayerSmartItem, owning
  __ZRImage* mThumbnail = nullptr;       // owned
};
