// One layer record of a PSD or PSB file: bounds, channel entries, blend key, opacity,
// flags, layer mask, name and the additional information in tagged blocks, including the
// program's own "mvSo" block with a layer's smart items. Its channel image data follows all
// records and is read and written by ReadPixels and WritePixels; a smart layer's source
// pixels live in a document-level "mvSp" block linked by the record's unique id.
//
// Reading treats every count as outside input: bounds, channel counts, lengths and item
// counts are checked against the bytes that hold them (1006) before anything is made.
// A record takes no locks; one thread reads or writes it.
#pragma once

#include "PSDChannelRec.h"
#include "PSDPixelStorage.h"
#include "PSDTypes.h"

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CBaseStream.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>
#include <vector>

class PSDLayerRec : public CBaseCore {
 public:
  explicit PSDLayerRec(psd::PSDVersionType version) : mVersion(version) {}
  ~PSDLayerRec() override;

  // Reads one record; `limit` is the bytes the layer information has left for it.
  int32_t Read(__ZRStream* stream, uint64_t limit);
  int32_t Write(__ZRStream* stream);

  // The record's channel data, which starts at `start`, read into its document layer (or
  // passed over when it has none). Readers of other records may share the stream from
  // other threads. `channelsRead` counts the channels for the progress stage.
  int32_t ReadPixels(const PSDSharedStream& stream, int64_t start, const ZRRect& docBounds, int32_t& channelsRead);
  int32_t WritePixels(__ZRStream* stream, __ZRProgress* progress, int32_t& counter);
  // For writers that compress the channels of every record side by side, in pieces of
  // rows: whether the record's channels are ZIP data, and the image and plane that channel
  // `index` is made of (false when it has no pixels: its data is the compression word
  // alone). The record's images are only read, from any thread.
  bool EncodesChannelsApart() const;
  bool ChannelSource(size_t index, __ZRImage*& image, int32_t& plane) const;
  int32_t UpdateChannelDataLengths(__ZRStream* stream);
  // The sum of the channels' data lengths.
  uint64_t GetChannelDataLength() const;

  // Fills the record from a document layer (borrowed) for writing.
  int32_t SetFromLayer(__ZRLayer* layer, psd::PSDCompressionType compression, ZRColorSpaceType colorSpace,
                       int32_t depth);

  // The "mvSp" content after its unique id: the smart source pixels of the layer.
  int32_t ReadSmartItemsPixels(__ZRStream* stream, __ZRProgress* progress, uint64_t limit);
  int32_t WriteSmartItemsPixels(__ZRStream* stream, __ZRProgress* progress);
  // Written records: the record has smart source pixels for an "mvSp" block.
  bool HasSmartPixels() const;

  int32_t NormalizeLayerMask();
  int32_t FixUpEmptyLayer(const ZRRect& docBounds);

  bool IsValidLayer() const;
  bool GetVisible() const { return (mFlags & psd::kLayerFlagHidden) == 0; }
  void SetVisible(bool visible);
  bool GetPixelDataIrrelevantToAppearanceOfDoc() const { return (mFlags & psd::kLayerFlagIrrelevant) != 0; }
  void SetName(CFStringRef name);  // borrowed, retained
  CFStringRef GetName() const { return mName; }
  void AddChannel(const PSDChannelRec& channel);
  void SetSmartItems(CFArrayRef items);  // borrowed, retained
  CFStringRef GetUniqueID() const { return mUniqueID; }

  static ZRBlendMode PSBlendToZRBlend(const char key[4]);
  static void ZRBlendToPSBlend(ZRBlendMode blend, char key[5]);
  static bool IsSupportedBlend(uint32_t key);

  // Fields the document-level reader and writer set and read.
  bool mNormalizeMask = false;
  bool mPromote = false;
  // Set by the pixel read when a channel could not be decoded (unknown compression).
  bool mChannelNotRead = false;
  int32_t mColorMode = psd::kModeRGB;
  int32_t mDepth = 8;
  ZRRect mBounds{0, 0, 0, 0};
  psd::PSDVersionType mVersion;
  std::vector<PSDChannelRec> mChannels;
  uint32_t mBlendKey = psd::kBlendNormal;
  uint8_t mOpacity = 255;
  uint8_t mClipping = 0;
  uint8_t mFlags = psd::kLayerFlagBit4Valid;
  uint8_t mFiller = 0;
  int32_t mTransparencyChannels = 0;
  __ZRLayer* mLayer = nullptr;  // borrowed: owned by the document
  psd::PSDCompressionType mCompression = psd::kCompressionRaw;
  int32_t mMaskChannels = 0;
  ZRRect mMaskBounds{0, 0, 0, 0};
  uint8_t mMaskDefaultColor = 255;
  bool mMaskEnabled = true;
  bool mMaskInverted = false;
  bool mMaskRelative = false;
  std::vector<uint32_t> mUninterpretedTags;
  CFArrayRef mSmartItems = nullptr;  // owned, of __ZRLayerSmartItem
  CFStringRef mUniqueID = nullptr;   // owned

 private:
  static int32_t HandleTag(__ZRStream* stream, uint32_t key, uint64_t length, void* context);
  int32_t ReadSmartItems(__ZRStream* stream, uint64_t length);
  int32_t WriteSmartItems(__ZRStream* stream);
  // Reads a channel's header; the mask's pixels at once, the layer image's plane as a source
  // for the joint read of the layer's planes (its row table kept in `counts`).
  int32_t ReadChannel(const PSDSharedStream& stream, int64_t position, PSDChannelRec& channel,
                      PSDPixelStorage& storage, std::vector<PSDPixelStorage::PlaneSource>& sources,
                      std::vector<std::vector<uint32_t>>& counts);

  CFStringRef mName = nullptr;        // owned
  // What WritePixels writes: the layer's image (or its copy brought to the record's
  // geometry), the mask's image and the smart source image; all owned.
  __ZRImage* mWriteImage = nullptr;
  __ZRImage* mWriteMaskImage = nullptr;
  __ZRImage* mWriteSmartImage = nullptr;
};
