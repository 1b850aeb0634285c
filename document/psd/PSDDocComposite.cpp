// The composite image data of PSD and PSB files, and the preparation of a write: the
// records of the layers and the composite brought to the document's geometry.
#include "PSDDoc.h"

#include "PSDImage.h"
#include "PSDPixelStorage.h"
#include "PSDStrings.h"
#include "PSDSupport.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

ZRColorSpaceType CompositeColorSpace(int32_t mode) {
  switch (mode) {
    case psd::kModeGrayscale: return kZRColorSpaceGray;
    case psd::kModeCMYK: return kZRColorSpaceCMYK;
    case psd::kModeRGB: return kZRColorSpaceRGB;
    case psd::kModeLab: return 8;
    default: return 0;
  }
}

// The composite written for the document: its own composite, else its top layer's image,
// else a transparent image; always of the document's size and depth, so the rows and
// planes written are the ones the header announces. +1 in `out`.
int32_t MakeComposite(__ZRDoc* doc, int32_t depth, __ZRImage*& out) {
  out = nullptr;
  const ZRRect docBounds = ZRDocGetBounds(doc);
  const ZRRect size{0, 0, docBounds.width, docBounds.height};
  __ZRImage* source = ZRDocGetCompositeImage(doc);
  ZRPoint offset{0, 0};
  if (!source) {
    __ZRLayer* top = ZRDocGetLayerAtIndex(doc, 0);
    source = top ? ZRLayerGetImage(top) : nullptr;
    if (source) {
      const ZRRect layerBounds = ZRLayerGetBounds(top);
      offset = ZRPoint{layerBounds.x - docBounds.x, layerBounds.y - docBounds.y};
    }
  }
  int32_t result = 0;
  __ZRImage* atDepth = nullptr;
  if (source) {
    if (ZRImageGetDepth(source) == depth) {
      atDepth = ZRImageRetain(source);
    } else if ((result = ZRImageConvertToDepth(source, depth, &atDepth)) != 0) {
      if (atDepth) ZRImageRelease(atDepth);
      return result;
    }
    if (ZRImageGetWidth(atDepth) == size.width && ZRImageGetHeight(atDepth) == size.height && offset.x == 0 &&
        offset.y == 0) {
      out = atDepth;
      return 0;
    }
  }
  const int32_t planes = atDepth ? ZRImageGetNumPlanes(atDepth) : ZRDocGetImagePlanes(doc);
  const ZRColorSpaceType space = atDepth ? ZRImageGetColorSpaceType(atDepth) : ZRDocGetColorSpaceType(doc);
  const int32_t transparency = atDepth ? ZRImageGetTransparency(atDepth) : 1;
  result = ZRImageCreateWithParams2(size, depth, planes > 0 ? planes : 1, space, transparency,
                                    kZRImageDataSourceTiledDefault, &out);
  if (result == 0) result = ZRImageFill(out, 0);
  if (result == 0 && atDepth) {
    // The part of the source that lies on the canvas, at its place.
    const ZRRect from = ZRImageGetBounds(atDepth);
    const int64_t left = std::max<int64_t>(0, offset.x);
    const int64_t top = std::max<int64_t>(0, offset.y);
    const int64_t right = std::min<int64_t>(size.width, int64_t{offset.x} + from.width);
    const int64_t bottom = std::min<int64_t>(size.height, int64_t{offset.y} + from.height);
    if (right > left && bottom > top) {
      const ZRRect target{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                          static_cast<int32_t>(bottom - top)};
      const ZRRect origin{from.x + target.x - offset.x, from.y + target.y - offset.y, target.width, target.height};
      result = ZRImageBlit(atDepth, origin, out, target, kZRBlitModeNearest);
    }
  }
  if (atDepth) ZRImageRelease(atDepth);
  if (result != 0 && out) {
    ZRImageRelease(out);
    out = nullptr;
  }
  return result;
}

// The document mode an indexed file is read into (colour space 5).
constexpr int16_t kIndexedImageMode = 5;

}  // namespace

int32_t PSDDoc::CalcBaseImageChannels(bool& hasTransparency) const {
  const CFIndex names = mAlphaNames ? CFArrayGetCount(mAlphaNames) : 0;
  if (names == 0) {
    hasTransparency = GetHasTransparency();
    return mChannelCount;
  }
  int32_t base = mChannelCount - static_cast<int32_t>(names);
  hasTransparency = false;
  for (CFIndex i = 0; i < names; ++i) {
    auto name = static_cast<CFStringRef>(CFArrayGetValueAtIndex(mAlphaNames, i));
    if (CFStringCompare(name, CFSTR("Transparency"), kCFCompareCaseInsensitive) == kCFCompareEqualTo) {
      hasTransparency = true;
      ++base;
      break;
    }
  }
  return base < 0 ? 0 : base;
}

int32_t PSDDoc::ReadComposite(__ZRStream* stream) {
  bool hasTransparency = false;
  const int32_t base = CalcBaseImageChannels(hasTransparency);
  // Alpha channels beyond colour and transparency cannot be held: composite only.
  if (base != mChannelCount) ZRDocSetStatus(mDoc, 1);
  ZRProgressDoProgressBeginStage(mProgress, psd::kStageComposite, PSDStrings::Composite(), base);
  psd::PSDCompressionType compression = 0;
  int32_t result = PSDSupport::ReadCompression(stream, compression);
  if (result != 0) return result;
  if (compression != psd::kCompressionRaw && compression != psd::kCompressionRLE) return PSDSupport::Invalid();
  const int32_t rows = mRect.height;
  std::vector<uint32_t> counts;
  if (compression == psd::kCompressionRLE) {
    const uint64_t entries = static_cast<uint64_t>(mChannelCount) * static_cast<uint64_t>(rows);
    const uint64_t tableBytes = entries * PSDSupport::GetPSDRowByteCountLength(mVersion);
    if ((result = PSDSupport::RequireBytes(stream, tableBytes)) != 0) return result;
    std::vector<uint8_t> table;
    try {
      table.resize(static_cast<size_t>(tableBytes));
      counts.resize(static_cast<size_t>(entries));
    } catch (const std::bad_alloc&) {
      return kZRNoMemoryErr;
    }
    size_t got = 0;
    if ((result = ZRStreamRead(stream, table.data(), table.size(), &got)) != 0) return result;
    if (got != table.size()) return kZRStreamEndOfDataErr;
    PSDSupport::DecodeRowByteCounts(table.data(), counts.size(), mVersion, counts.data());
  }
  const bool add = mOptions && ZRImageFormatOptionsGetAddTransparency(mOptions) && !hasTransparency;
  const int32_t planes = base + (add ? 1 : 0);
  if (planes < 1) return PSDSupport::Invalid();
  __ZRImage* image = nullptr;
  result = ZRImageCreateWithParams2(mRect, mWorkingDepth, planes, CompositeColorSpace(mColorMode),
                                    (hasTransparency || add) ? 1 : 0, kZRImageDataSourceTiledDefault, &image);
  PSDPixelStorage storage(mPromote);
  for (int32_t c = 0; c < base && result == 0; ++c) {
    int64_t left = 0;
    if ((result = PSDSupport::BytesLeft(stream, left)) != 0) break;
    result = storage.ReadChannelPixels(stream, image, compression, c, static_cast<uint64_t>(left),
                                       counts.empty() ? nullptr : counts.data() + static_cast<size_t>(c) * rows);
    if (result == 0) result = ZRProgressDoProgressUpdateStage(mProgress, c + 1);
  }
  if (result == 0 && add) {
    const float opaque = 1.0f;
    result = ZRImageFillColor(image, &opaque, planes - 1, planes - 1);
  }
  if (result == 0) ZRDocSetCompositeImage(mDoc, image);
  if (image) ZRImageRelease(image);
  if (result != 0) return result;
  return ZRProgressDoProgressEndStage(mProgress);
}

int32_t PSDDoc::PrepareWrite(ZRImageFormatType type) {
  mVersion = type == kZRImageFormatPSB ? psd::kVersionPSB : psd::kVersionPSD;
  const int32_t docDepth = ZRDocGetDepth(mDoc);
  // An 8-bit file handled at 16 bits goes back as 8 bits.
  mDepth = (ZRDocGetOriginalDepth(mDoc) == 8 && docDepth == 16) ? 8 : docDepth;
  mPromote = mDepth == 8 && docDepth == 16;
  if (mDepth != 8 && mDepth != 16 && mDepth != 32) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  const ZRRect bounds = ZRDocGetBounds(mDoc);
  const int64_t maxSide = mVersion == psd::kVersionPSB ? psd::kMaxPSBDimension : psd::kMaxPSDDimension;
  if (bounds.width < 1 || bounds.height < 1 || bounds.width > maxSide || bounds.height > maxSide) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mRect = ZRRect{0, 0, bounds.width, bounds.height};
  mCompositeCompression = mDepth == 8 ? psd::kCompressionRLE : mDepth == 16 ? psd::kCompressionZip : psd::kCompressionRaw;

  if (mCompositeImage) ZRImageRelease(mCompositeImage);
  int32_t result = MakeComposite(mDoc, docDepth, mCompositeImage);
  if (result != 0) return result;
  mChannelCount = ZRImageGetNumPlanes(mCompositeImage);
  if (mChannelCount < 1 || mChannelCount > psd::kMaxChannels) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRColorSpaceType space = ZRDocGetColorSpaceType(mDoc);
  mColorMode = space == kZRColorSpaceCMYK ? psd::kModeCMYK : space == kZRColorSpaceGray ? psd::kModeGrayscale : psd::kModeRGB;
  // An indexed document is its index plane alone: the reader takes no colour table, so
  // none can be written, and its indices written as colour would be another picture. A
  // header whose mode names more colour channels than the file holds is a file no reader
  // takes, ours included. Either is refused before a byte is written.
  const int32_t colourChannels = mColorMode == psd::kModeCMYK ? 4 : mColorMode == psd::kModeRGB ? 3 : 1;
  if (ZRDocGetImageMode(mDoc) == kIndexedImageMode || mChannelCount < colourChannels) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }

  const int32_t count = ZRDocGetLayerCount(mDoc);
  for (int32_t i = count - 1; i >= 0; --i) {
    auto* record = new (std::nothrow) PSDLayerRec(mVersion);
    if (!record) return kZRNoMemoryErr;
    record->mPromote = mPromote;
    record->mColorMode = mColorMode;
    record->mDepth = mDepth;
    // Layer positions are written relative to the canvas.
    result = record->SetFromLayer(ZRDocGetLayerAtIndex(mDoc, i), mCompositeCompression, space, docDepth);
    record->mBounds.x -= bounds.x;
    record->mBounds.y -= bounds.y;
    record->mMaskBounds.x -= bounds.x;
    record->mMaskBounds.y -= bounds.y;
    if (result == 0) AddLayer(record);
    record->Release();
    if (result != 0) return result;
  }
  return 0;
}

int32_t PSDDoc::WriteComposite(__ZRStream* stream) {
  // The composite of 16-bit documents is stored uncompressed.
  PSDImage composite;
  composite.Init(stream, mCompositeCompression == psd::kCompressionRLE ? psd::kCompressionRLE : psd::kCompressionRaw,
                 mVersion, mPromote, mProgress);
  return composite.Write(mCompositeImage);
}
