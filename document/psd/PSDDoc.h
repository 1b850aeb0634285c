// The program's own reader and writer of PSD (version 1) and PSB (version 2) documents:
// file header, colour mode data, image resources, layer and mask information, composite
// image data. Layer records are PSDLayerRec, channel data PSDPixelStorage.
//
// Reading treats the file as outside input: the header is held to the format's limits
// (56 channels, 30,000 pixels a side for PSD and 300,000 for PSB, 8, 16 or 32 bits), and
// every section, resource, count and length is checked against what holds it and the
// bytes the stream has before anything is allocated (1006). A file with content the
// document model cannot hold (a clipping path, extra alpha channels, layers of kinds or
// blend modes it does not know) opens as its composite with status 1.
//
// A PSDDoc lives for one read or write and takes no locks. The document, progress and
// options are borrowed and retained; streams are borrowed.
#pragma once

#include "PSDLayerRec.h"
#include "PSDTypes.h"

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CBaseStream.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>
#include <vector>

class PSDDoc : public CBaseCore {
 public:
  PSDDoc();
  ~PSDDoc() override;

  void SetDoc(__ZRDoc* doc);
  void SetProgress(__ZRProgress* progress);
  void SetOptions(__ZRImageFormatOptions* options);
  __ZRDoc* GetDoc() const { return mDoc; }
  void SetSkipLayers(bool skip) { mSkipLayers = skip; }

  // Reads a whole file into the document; with `reconcile` the metadata is reconciled after
  // the resources.
  int32_t Read(__ZRStream* stream, bool reconcile);
  // Writes the document: PSB for type 7, PSD otherwise.
  int32_t Write(__ZRStream* stream, ZRImageFormatType type);

  // Image resources. Length 0: the section length is read first. Otherwise the blocks
  // start at the position and run for `length` bytes, and a document is made when there is
  // none.
  int32_t ReadResourceBlocks(__ZRStream* stream, uint64_t length);
  int32_t WriteResourceThumbnail(__ZRStream* stream);
  // The metadata resources the mask selects; the first failing step's result.
  int32_t WriteResourceMetaData(__ZRStream* stream, uint32_t mask);

  void AddLayer(PSDLayerRec* record);  // the PSDDoc takes a reference
  // The composite's channels that the document holds (colour and transparency).
  int32_t CalcBaseImageChannels(bool& hasTransparency) const;
  PSDLayerRec* GetLayerWithUniqueID(CFStringRef uniqueID) const;
  bool GetHasTransparency() const;

 private:
  int32_t ReadHeader(__ZRStream* stream);
  int32_t ReadResource(__ZRStream* stream, int16_t id, uint32_t length);
  int32_t ReadResolution(__ZRStream* stream);
  int32_t ReadThumbnail(__ZRStream* stream, uint32_t length);
  int32_t ReadICCProfile(__ZRStream* stream, uint32_t length);
  int32_t ReadAlphaNames(__ZRStream* stream, uint32_t length);
  int32_t ReadSmartResource(__ZRStream* stream, uint32_t length);
  int32_t ReadLayerAndMaskInfo(__ZRStream* stream);
  int32_t ReadLayerInfo(__ZRStream* stream, uint64_t length);
  int32_t AddDocumentLayer(PSDLayerRec* record, int32_t fileIndex);
  // The channel data of every record, which starts at `dataStart`.
  int32_t ReadLayerPixels(__ZRStream* stream, int64_t dataStart);
  int32_t ReadSmartPixels(__ZRStream* stream, uint64_t length);
  static int32_t HandleDocTag(__ZRStream* stream, uint32_t key, uint64_t length, void* context);
  int32_t ReadComposite(__ZRStream* stream);
  void SetDefaultProfile();

  int32_t PrepareWrite(ZRImageFormatType type);
  int32_t WriteHeader(__ZRStream* stream);
  int32_t WriteResources(__ZRStream* stream);
  int32_t WriteResolution(__ZRStream* stream);
  int32_t WriteICCProfile(__ZRStream* stream);
  int32_t WriteSmartResource(__ZRStream* stream);
  int32_t WriteTargetLayer(__ZRStream* stream);
  int32_t WriteLayerAndMaskInfo(__ZRStream* stream);
  int32_t WriteLayerInfo(__ZRStream* stream);
  // The channel data of every record whose channels compress apart, compressed side by
  // side and written in order; `counter` counts the channels written for the progress.
  int32_t WriteLayerPixelsApart(__ZRStream* stream, int32_t& counter);
  int32_t WriteComposite(__ZRStream* stream);
  bool SkipMetaData() const;

  uint32_t mSignature = psd::kTagSignature;
  psd::PSDVersionType mVersion = psd::kVersionPSD;
  int32_t mChannelCount = 0;
  ZRRect mRect{0, 0, 0, 0};
  int32_t mDepth = 0;         // bits per channel in the file
  int32_t mWorkingDepth = 0;  // bits per channel of the document's images
  int32_t mColorMode = psd::kModeRGB;
  int32_t mTargetLayerIndex = -1;
  std::vector<PSDLayerRec*> mLayers;  // owned, file order (bottom first)
  psd::PSDCompressionType mCompositeCompression = psd::kCompressionRaw;
  __ZRDoc* mDoc = nullptr;                    // owned
  __ZRProgress* mProgress = nullptr;          // owned, may be null
  __ZRImageFormatOptions* mOptions = nullptr;  // owned, may be null
  double mDensityX = 72.0;
  double mDensityY = 72.0;
  int32_t mDensityUnit = 1;
  int16_t mWidthUnit = 1;
  int16_t mHeightUnit = 1;
  bool mSkipLayers = false;
  bool mCompositeOnly = false;
  bool mPromote = false;
  bool mLayerCountNegative = false;
  // The version information resource's word on the image data: false when the file says
  // it holds no real merged picture (its writer kept only the layers).
  bool mMergedImageHeld = true;
  __ZRImage* mCompositeImage = nullptr;  // owned: the image written as image data
  CFMutableArrayRef mAlphaNames = nullptr;  // owned, of CFString
  // The end of the stream's data: every length read is held to it.
  int64_t mStreamLength = 0;
};
